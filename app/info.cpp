// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/info.h"

#include "app/controls.h"
#include "app/fonts.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "app/version.h"
#include "views/colours.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>

namespace App {

namespace {

// Where the controls of the About box stand, in twips like the main window's layout.
namespace InfoLayout {
inline constexpr QSize ClientArea{7605 / Layout::TwipsPerPixel, 4110 / Layout::TwipsPerPixel};
inline constexpr Layout::Place Label1{120, 240, 5295, 375};
inline constexpr Layout::Place Label3{120, 840, 3255, 255};
inline constexpr Layout::Place Label8{120, 1200, 735, 255};
inline constexpr Layout::Place Frame1{120, 1560, 3135, 615};
inline constexpr Layout::Place Label2{120, 240, 2895, 255}; // in Frame1
inline constexpr Layout::Place Label6{120, 2280, 855, 255};
inline constexpr Layout::Place Label4{1080, 2280, 1815, 255};
inline constexpr Layout::Place Label7{120, 2640, 615, 255};
inline constexpr Layout::Place Label5{1080, 2640, 1815, 255};
inline constexpr Layout::Place Image1{3240, 0, 4500, 3960};
} // namespace InfoLayout

const QColor TitleGreen(0, 64, 0);
const QColor LinkBlue(0, 0, 255);

// Plain labels only: no rich text, no links, nothing happens on a click. Fixed places, no
// layout, so that resizing the window moves and stretches nothing.
QLabel *NewLabel(QWidget *parent, const char *name, const Layout::Place &place,
                 const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place.Pixels());
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setOpenExternalLinks(false);
    return label;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    Views::SetColours(widget, {{QPalette::WindowText, colour}});
}

// Drawn like a link, but a plain label: the address is there to be read and copied by hand.
void LookLikeLink(QLabel *label)
{
    QFont font = Fonts::Sans(8.25);
    font.setUnderline(true);
    label->setFont(font);
    SetTextColour(label, LinkBlue);
}

} // namespace

Info::Info() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Fonts::Sans(8.25));

    Views::SetColours(this, {{QPalette::Window, Qt::white}, {QPalette::WindowText, Qt::black}});
    setAutoFillBackground(true);

    CreateControls();
    resize(InfoLayout::ClientArea);
    Load();

    Controls::CentreOnScreen(this);
}

void Info::CreateControls()
{
    // The picture first, so that the title and the notice, which reach into its left edge, are
    // drawn over it; the picture keeps that corner white.
    Image1 = NewLabel(this, "Image1", InfoLayout::Image1);
    Image1->setPixmap(Pictures::AboutPicture());
    Image1->setScaledContents(false);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 =
        NewLabel(this, "Label1", InfoLayout::Label1, QStringLiteral("VARNOK CW Telemetry Decoder"));
    Label1->setFont(Fonts::Sans(13.5, true));
    SetTextColour(Label1, TitleGreen);

    Label3 = NewLabel(this, "Label3", InfoLayout::Label3, QStringLiteral("© 2014–2026 QF7ZX"));

    Label8 = NewLabel(this, "Label8", InfoLayout::Label8, QStringLiteral("QF7ZX"));
    Label8->setFont(Fonts::Sans(8.25, true));
    SetTextColour(Label8, Qt::black);

    // An etched outline without a caption around the version line; inside it the window's white
    // shows through (a group box would tint its inside in some styles).
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(InfoLayout::Frame1.Pixels());
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Label2 = NewLabel(Frame1, "Label2", InfoLayout::Label2);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    Label6 = NewLabel(this, "Label6", InfoLayout::Label6, QStringLiteral("Homepage:"));
    Label4 = NewLabel(this, "Label4", InfoLayout::Label4, QStringLiteral("www.example.org"));
    LookLikeLink(Label4);

    Label7 = NewLabel(this, "Label7", InfoLayout::Label7, QStringLiteral("e-mail:"));
    Label5 = NewLabel(this, "Label5", InfoLayout::Label5, QStringLiteral("qf7zx@example.org"));
    LookLikeLink(Label5);
}

void Info::Load()
{
    Label2->setText(QStringLiteral("Version ") + QLatin1String(VersionText) +
                    QStringLiteral("    (") + QLatin1String(VersionDate) + u')');
}

} // namespace App
