// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/pictures.h"
#include "app/version.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Without any display the toolkit would abort with a cryptic message; say what to do instead.
bool HasDisplay()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!HasDisplay()) {
        std::fputs("varnok: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or without one under a virtual display:\n"
                   "  xvfb-run -s '-screen 0 1024x768x24' varnok\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnok"));
    QApplication::setApplicationVersion(QLatin1String(VersionText));
    QApplication::setDesktopFileName(QStringLiteral("org.example.varnok"));
    QApplication::setWindowIcon(Pictures::AppIcon());
    Form1 window;
    window.show();
    return QApplication::exec();
}
