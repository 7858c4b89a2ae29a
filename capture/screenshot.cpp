// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/screenshot.h"

#include "converter/imagefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace Capture {

namespace {
const QString ConverterName = QStringLiteral("nconvert");
} // namespace

QString BmpPath(const QString &imagePath, QDate date)
{
    return imagePath + QStringLiteral("varnok_") + date.toString(QStringLiteral("ddMMyyyy")) +
           QStringLiteral(".bmp");
}

QString PngPath(const QString &bmpPath)
{
    const QString extension = QStringLiteral(".bmp");
    if (!bmpPath.endsWith(extension))
        return bmpPath;
    return bmpPath.left(bmpPath.size() - extension.size()) + QStringLiteral(".png");
}

QStringList ConverterArguments(const QString &bmpPath)
{
    QStringList arguments =
        QStringLiteral("-out png -transpcolor 240 240 240 -colors 256 -quiet -D").split(u' ');
    // A relative path that starts with "-" would read as an option; "./" names the same file.
    arguments << (bmpPath.startsWith(u'-') ? QStringLiteral("./") + bmpPath : bmpPath);
    return arguments;
}

QString BundledConverter()
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(VARNOK_CONVERTER_FROM_BIN)));
}

QString FindConverter(const QString &bundled)
{
    const QString beside =
        QStandardPaths::findExecutable(ConverterName, {QCoreApplication::applicationDirPath()});
    if (!beside.isEmpty())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(ConverterName);
    if (!onPath.isEmpty())
        return onPath;
    const QFileInfo shipped(bundled);
    if (!bundled.isEmpty() && shipped.isFile() && shipped.isExecutable())
        return shipped.filePath();
    return {};
}

QImage PrepareCanvas(QSize clientArea)
{
    QImage canvas(clientArea, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    return canvas;
}

Seams::Seams()
    : Today([] { return QDate::currentDate(); }),
      ShowMessage([](QWidget *parent, const QString &text, const QString &title) {
          QMessageBox::information(parent, title, text);
      }),
      StartProgram([](const QString &program, const QStringList &arguments) {
          // Started directly, never through a shell: nothing in the path is interpreted.
          return QProcess::startDetached(program, arguments);
      }),
      Bundled(BundledConverter())
{
}

void Screenshot::TakeScreenshot(const Controls &controls, QImage &canvas,
                                const QString &imagePath) const
{
    // Hidden children are left out of a render, so the button is not in the picture.
    controls.Button->hide();
    controls.ClientArea->render(&canvas);
    controls.Button->show();

    const QString bmpPath = BmpPath(imagePath, seams_.Today());
    if (!Converter::WriteImageFile(canvas, bmpPath, "BMP").Ok) {
        // Missing folder, no permission, full disk, a directory or a pipe at the name: without a
        // word the operator would believe there is a picture.
        controls.Status->setText(bmpPath + QStringLiteral(" could not be saved"));
        return;
    }
    controls.Status->setText(bmpPath + QStringLiteral(" saved"));

    const QString converter = FindConverter(seams_.Bundled);
    if (converter.isEmpty() || !seams_.StartProgram(converter, ConverterArguments(bmpPath))) {
        seams_.ShowMessage(controls.ClientArea->window(), QStringLiteral("nconvert.exe not found"),
                           QStringLiteral("Error"));
        return;
    }
    controls.Status->setText(PngPath(bmpPath) + QStringLiteral(" converted and saved"));
}

} // namespace Capture
