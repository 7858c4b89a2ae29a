// SPDX-License-Identifier: GPL-3.0-or-later
// The screenshot button: a picture of the main window's client area saved as a BMP named after
// the day, then handed to the outside converter nconvert, which makes a PNG of it.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QLineEdit;
class QWidget;

namespace Capture {

// ImagePath, "varnok_", the date as DDMMYYYY and ".bmp"; no separator is added.
QString BmpPath(const QString &imagePath, QDate date);
// Only the final ".bmp" becomes ".png": the folder may hold those letters too.
QString PngPath(const QString &bmpPath);
// The converter's arguments; the BMP path stays one argument whatever it holds, and never
// passes for an option.
QStringList ConverterArguments(const QString &bmpPath);
// The converter that ships with the program, below libexec (in a build, where the build puts it).
QString BundledConverter();
// nconvert in the program's own folder, else on PATH, else bundled when that one is there; empty
// when there is none. An operator's own converter is preferred to the one that ships with us.
QString FindConverter(const QString &bundled);

// The off-screen canvas: a 24-bit image the size of the client area.
QImage PrepareCanvas(QSize clientArea);

// The parts of the main window a capture works on.
struct Controls
{
    QWidget *ClientArea; // what is pictured
    QWidget *Button;     // kept out of the picture
    QLineEdit *Status;   // tells the operator what became of the picture
};

// What a capture needs from outside. A default Seams holds the local date, a modal information
// box, a detached process and the converter that ships with the program; a test hands in its own.
struct Seams
{
    Seams();

    std::function<QDate()> Today;
    std::function<void(QWidget *parent, const QString &text, const QString &title)> ShowMessage;
    std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
    // The converter to use when neither the program's folder nor PATH has one; empty for none.
    QString Bundled;
};

class Screenshot
{
public:
    explicit Screenshot(Seams seams = Seams()) : seams_(std::move(seams)) {}

    // Hides the button, renders the client area into the canvas, shows the button again, saves
    // the canvas as the day's BMP and starts the converter on it without waiting. The BMP is
    // written under another name and renamed when complete: whatever stood at its name before
    // is replaced, never written through, and a failed write leaves nothing behind.
    void TakeScreenshot(const Controls &controls, QImage &canvas, const QString &imagePath) const;

private:
    Seams seams_;
};

} // namespace Capture
