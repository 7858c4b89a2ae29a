// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's artwork: the application icon at the sizes of the icon theme and the
// picture of the About box. Run at build time; the PNGs it writes are compiled into the program
// as resources and installed as the icon, so this file is their source.
//
// Usage: varnok-artwork OUTPUT_FOLDER SIZE...
// Writes varnok-<SIZE>.png for every icon size given and about.png (300 x 264).
//
// Only shapes are drawn, no text, so no font and no windowing system are needed.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <cstdio>
#include <vector>

namespace {

const QColor Night(0x1b, 0x2d, 0x4f);
const QColor NightLight(0x2f, 0x55, 0x8c);
const QColor Gold(0xe8, 0xb3, 0x3a);
const QColor GoldDark(0x9c, 0x6d, 0x12);
const QColor Panel(0x3a, 0x7b, 0xd5);
const QColor PanelDark(0x1d, 0x4a, 0x8f);
const QColor Signal(0xff, 0x9f, 0x1c);
const QColor Metal(0xd9, 0xde, 0xe6);

// A Morse text as marks: true for a dash, false for a dot; a space separates letters.
struct Mark
{
    double Start, Length; // in Morse units
};

std::vector<Mark> MorseMarks(const char *code, double *totalUnits)
{
    std::vector<Mark> marks;
    double at = 0;
    for (const char *c = code; *c; ++c) {
        if (*c == ' ') {
            at += 2; // a letter gap is three units, one of them already counted
            continue;
        }
        const double length = *c == '-' ? 3 : 1;
        marks.push_back({at, length});
        at += length + 1;
    }
    *totalUnits = at - 1;
    return marks;
}

// Draws a row of Morse marks from left to right, filling the given width, centred on y.
void DrawMorse(QPainter &p, const char *code, double left, double width, double y, double thickness,
               const QColor &colour)
{
    double units = 0;
    const std::vector<Mark> marks = MorseMarks(code, &units);
    const double unit = width / units;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (const Mark &mark : marks) {
        const QRectF box(left + mark.Start * unit, y - thickness / 2, mark.Length * unit,
                         thickness);
        p.drawRoundedRect(box, thickness / 2, thickness / 2);
    }
}

// The satellite in a 100 x 100 box centred on the origin: a gold body, two blue solar wings on
// booms, and a whip antenna. Fewer details when it is drawn small.
void DrawSatellite(QPainter &p, bool detailed)
{
    p.setPen(Qt::NoPen);

    // Booms.
    p.setBrush(Metal);
    p.drawRect(QRectF(-34, -2.5, 68, 5));

    // Solar wings with cells.
    for (const double side : {-1.0, 1.0}) {
        const QRectF wing(side < 0 ? -50 : 26, -15, 24, 30);
        p.setBrush(Panel);
        p.setPen(QPen(PanelDark, detailed ? 1.6 : 3));
        p.drawRect(wing);
        if (detailed) {
            p.setPen(QPen(PanelDark, 1.2));
            for (int i = 1; i < 3; ++i) {
                const double x = wing.left() + wing.width() * i / 3;
                p.drawLine(QPointF(x, wing.top()), QPointF(x, wing.bottom()));
            }
            for (int i = 1; i < 4; ++i) {
                const double y = wing.top() + wing.height() * i / 4;
                p.drawLine(QPointF(wing.left(), y), QPointF(wing.right(), y));
            }
        }
        p.setPen(Qt::NoPen);
    }

    // Antenna.
    p.setPen(QPen(Metal, detailed ? 2.5 : 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -12), QPointF(0, -34));
    if (detailed) {
        p.setPen(Qt::NoPen);
        p.setBrush(Signal);
        p.drawEllipse(QPointF(0, -35), 3.2, 3.2);
    }

    // Body.
    QLinearGradient body(QPointF(-14, -14), QPointF(14, 14));
    body.setColorAt(0, Gold.lighter(125));
    body.setColorAt(1, GoldDark);
    p.setBrush(body);
    p.setPen(detailed ? QPen(GoldDark.darker(130), 1.2) : Qt::NoPen);
    p.drawRoundedRect(QRectF(-14, -14, 28, 28), 3, 3);
    if (detailed) {
        p.setPen(QPen(GoldDark.darker(130), 1));
        p.drawLine(QPointF(-14, 0), QPointF(14, 0));
    }
}

// Radio waves leaving the satellite: arcs opening towards the lower left.
void DrawWaves(QPainter &p, const QPointF &centre, double firstRadius, double step, int count,
               double width, const QColor &colour)
{
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        QColor c = colour;
        c.setAlphaF(1.0 - 0.25 * i);
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        const double r = firstRadius + step * i;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 200 * 16, 50 * 16);
    }
}

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const bool small = size < 32;

    // Rounded night-sky tile.
    QLinearGradient sky(QPointF(0, 0), QPointF(0, 256));
    sky.setColorAt(0, NightLight);
    sky.setColorAt(1, Night);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    if (!small) {
        p.setBrush(QColor(255, 255, 255, 200));
        for (const QPointF &star : {QPointF(40, 50), QPointF(205, 40), QPointF(215, 120),
                                    QPointF(60, 120), QPointF(120, 30)})
            p.drawEllipse(star, 3.5, 3.5);
    }

    // Satellite, tilted, in the upper part of the tile.
    const QPointF satellite(140, 92);
    p.save();
    p.translate(satellite);
    p.rotate(25);
    p.scale(small ? 2.3 : 1.9, small ? 2.3 : 1.9);
    DrawSatellite(p, !small);
    p.restore();

    if (!small)
        DrawWaves(p, satellite, 68, 18, 2, 9, Signal);

    // A strip of Morse below it: "-.-" (K, the invitation to transmit) or more when there is
    // room for it.
    if (small)
        DrawMorse(p, "-.-", 36, 184, 206, 30, Signal);
    else
        DrawMorse(p, "-.- .-", 34, 188, 204, 20, Signal);
    return image;
}

QImage DrawAboutPicture()
{
    const int width = 300, height = 264;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A pale sky that fades into the white window towards the top-left, where the About box's
    // title and notice overlap the picture.
    QRadialGradient haze(QPointF(215, 150), 175);
    haze.setColorAt(0, QColor(0xdc, 0xea, 0xfb));
    haze.setColorAt(0.7, QColor(0xf1, 0xf6, 0xfd));
    haze.setColorAt(1, Qt::white);
    p.fillRect(QRectF(0, 0, width, height), haze);

    // The orbit, dashed.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x9d, 0xb4, 0xd3), 1.4, Qt::DashLine));
    p.save();
    p.translate(170, 175);
    p.rotate(-12);
    p.drawEllipse(QPointF(0, 0), 150, 88);
    p.restore();

    // The Earth's limb along the bottom edge.
    QRadialGradient earth(QPointF(150, 560), 330);
    earth.setColorAt(0.85, QColor(0x1f, 0x5f, 0xa8));
    earth.setColorAt(1.0, QColor(0x4f, 0x9b, 0xe0));
    p.setPen(QPen(QColor(0xa9, 0xd4, 0xf5), 4));
    p.setBrush(earth);
    p.drawEllipse(QPointF(150, 560), 330, 330);

    // A stretch of land on the limb, clipped to the Earth.
    p.save();
    QPainterPath globe;
    globe.addEllipse(QPointF(150, 560), 328, 328);
    p.setClipPath(globe);
    QPainterPath land;
    land.moveTo(20, 250);
    land.cubicTo(60, 236, 95, 238, 120, 246);
    land.cubicTo(150, 256, 170, 244, 205, 250);
    land.lineTo(205, 264);
    land.lineTo(20, 264);
    land.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0x9a, 0x5a));
    p.drawPath(land);
    p.restore();

    // A ground station: a small mast with a beam antenna on the land.
    const QPointF mastFoot(92, 242);
    p.setPen(QPen(QColor(0x44, 0x4a, 0x55), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mastFoot, mastFoot + QPointF(0, -30));
    p.save();
    p.translate(mastFoot + QPointF(0, -30));
    p.rotate(-40);
    p.drawLine(QPointF(-4, 0), QPointF(30, 0));
    p.setPen(QPen(QColor(0x44, 0x4a, 0x55), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const double x = 2 + i * 6.5;
        const double half = 9 - i * 1.2;
        p.drawLine(QPointF(x, -half), QPointF(x, half));
    }
    p.restore();

    // The satellite, high on the right.
    const QPointF satellite(214, 84);
    p.save();
    p.translate(satellite);
    p.rotate(20);
    p.scale(1.25, 1.25);
    DrawSatellite(p, true);
    p.restore();
    DrawWaves(p, satellite, 40, 13, 3, 3, Signal);

    // The beacon on its way down: "VARNOK" in Morse on a paper tape across the picture.
    const QRectF tape(18, 160, 270, 22);
    p.setPen(QPen(QColor(0xd8, 0xcf, 0xb8), 1));
    p.setBrush(QColor(0xfb, 0xf6, 0xe6));
    p.drawRect(tape);
    DrawMorse(p, "...- .- .-. -. --- -.-", tape.left() + 8, tape.width() - 16, tape.center().y(), 6,
              QColor(0x2b, 0x2b, 0x2b));
    return image;
}

bool Save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "varnok-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("usage: varnok-artwork OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "varnok-artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&number);
        if (!number || size < 1 || size > 1024) {
            std::fprintf(stderr, "varnok-artwork: not an icon size: %s\n", argv[i]);
            return 2;
        }
        ok = Save(DrawIcon(size), folder.filePath(QStringLiteral("varnok-%1.png").arg(size))) && ok;
    }
    ok = Save(DrawAboutPicture(), folder.filePath(QStringLiteral("about.png"))) && ok;
    return ok ? 0 : 1;
}
