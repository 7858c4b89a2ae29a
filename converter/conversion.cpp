// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/conversion.h"

#include "converter/imagefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <vector>

namespace Converter {

namespace {

// Printed under every command-line error, whose outcome carries exit status 2.
const QString Usage =
    QStringLiteral("usage: nconvert -out png [-transpcolor R G B] [-colors N] [-quiet] [-D] FILE");

// A number within [low, high] or nothing.
std::optional<int> Number(const QString &text, int low, int high)
{
    // toInt fails on anything but a whole number that fits an int, so "12a", "" and "99999999999"
    // all give nothing, as does "256" against a high of 255.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// A BMP whose pixel rows stop before their end: the image reader would take it and fill the rest
// with whatever, and the source would then be deleted for a picture that is not the picture.
bool CutShort(const QByteArray &bytes)
{
    // The fields read below end at byte 34 (the compression at 30 to 33), so a shorter file cannot
    // be judged here and is left to the reader.
    if (!bytes.startsWith("BM") || bytes.size() < 34)
        return false;
    const char *data = bytes.constData();
    const quint32 offset = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    if (headerSize < 40)
        return false; // the old OS/2 header; the reader judges it alone
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    // A negative height marks rows stored top-down; the number of rows is the same either way.
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    // Only for these compressions are the rows stored at their full length, so only for them can
    // the size the pixels need be worked out.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return false;
    // Each row is padded to a multiple of four bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4
    // = 12 bytes, 9 of pixels and 3 of padding.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // In 64 bits the product cannot overflow even at the largest width, height and depth the
    // header allows.
    return qint64(offset) + rowBytes * height > bytes.size();
}

// One distinct colour of the picture and the number of its pixels.
struct Bin
{
    QRgb Rgb;
    quint32 Count;
};

// Axis 0 is red, 1 green and any other value blue.
int Channel(QRgb colour, int axis)
{
    return axis == 0 ? qRed(colour) : axis == 1 ? qGreen(colour) : qBlue(colour);
}

// Median cut: the box of colours with the widest spread along one channel is split at its
// pixel-weighted median, until there are as many boxes as colours may be used; each box then
// stands for the weighted mean of its colours.
QList<QRgb> MedianCut(std::vector<Bin> bins, int budget)
{
    struct Box
    {
        std::size_t Begin, End;
    };
    // A box is the range [Begin, End) of bins; the first holds them all, and MedianCut is only
    // called with more bins than the budget, so it is not empty.
    std::vector<Box> boxes{{0, bins.size()}};
    // Sets axis only when a channel spreads wider than 0; a box of one colour gives 0 and leaves
    // axis as it was.
    const auto spread = [&bins](const Box &box, int &axis) {
        int widest = 0;
        for (int channel = 0; channel < 3; ++channel) {
            int low = 255, high = 0;
            for (std::size_t i = box.Begin; i < box.End; ++i) {
                low = std::min(low, Channel(bins[i].Rgb, channel));
                high = std::max(high, Channel(bins[i].Rgb, channel));
            }
            if (high - low > widest) {
                widest = high - low;
                axis = channel;
            }
        }
        return widest;
    };
    while (static_cast<int>(boxes.size()) < budget) {
        // Only a box with a spread above 0, which holds at least two bins, can be chosen, so a box
        // is never split into nothing.
        int chosen = -1, chosenAxis = 0, chosenSpread = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int axis = 0;
            const int width = spread(boxes[i], axis);
            if (width > chosenSpread) {
                chosen = static_cast<int>(i);
                chosenAxis = axis;
                chosenSpread = width;
            }
        }
        if (chosen < 0) // every box holds a single colour
            break;
        const Box box = boxes[chosen];
        // Sorting only the chosen range keeps the bins of every other box where their ranges say.
        std::sort(bins.begin() + box.Begin, bins.begin() + box.End,
                  [chosenAxis](const Bin &a, const Bin &b) {
                      return Channel(a.Rgb, chosenAxis) < Channel(b.Rgb, chosenAxis);
                  });
        quint64 total = 0;
        for (std::size_t i = box.Begin; i < box.End; ++i)
            total += bins[i].Count;
        // The first half ends at split, the second starts after it; neither may be empty.
        std::size_t split = box.Begin;
        // The split stops at End - 2 at the latest, so the second half keeps at least one bin.
        // Counts 1, 1, 10 (total 12) never reach half before then, so split lands on the second
        // bin and the heavy colour is left alone in its own box.
        for (quint64 running = 0; split + 2 < box.End; ++split) {
            running += bins[split].Count;
            if (2 * running >= total)
                break;
        }
        boxes[chosen] = {box.Begin, split + 1};
        boxes.push_back({split + 1, box.End});
    }
    QList<QRgb> palette;
    for (const Box &box : boxes) {
        quint64 r = 0, g = 0, b = 0, total = 0;
        for (std::size_t i = box.Begin; i < box.End; ++i) {
            r += quint64(qRed(bins[i].Rgb)) * bins[i].Count;
            g += quint64(qGreen(bins[i].Rgb)) * bins[i].Count;
            b += quint64(qBlue(bins[i].Rgb)) * bins[i].Count;
            total += bins[i].Count;
        }
        // Adding total / 2 rounds the mean to the nearest integer; total is above 0 because every
        // box holds a bin counted at least once.
        palette << qRgb(int((r + total / 2) / total), int((g + total / 2) / total),
                        int((b + total / 2) / total));
    }
    return palette;
}

// Squared distance in RGB over the first count entries only, so an entry put after them, the
// transparent one, is never chosen; on a tie the lower index wins.
int Nearest(const QList<QRgb> &palette, qsizetype count, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (qsizetype i = 0; i < count; ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

ParsedArguments ParseArguments(const QStringList &arguments)
{
    ParsedArguments parsed;
    Request &request = parsed.Request;
    QStringList seen;
    bool haveSource = false;
    // Stores the error and returns the result at once, so the first problem found is the one
    // reported.
    const auto fail = [&parsed](const QString &error) {
        parsed.Error = error;
        return parsed;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" is not an option and is taken as the file name.
        const bool option = argument.size() > 1 && argument.startsWith(u'-');
        if (!option) {
            if (haveSource)
                return fail(QStringLiteral("only one FILE can be converted"));
            if (argument.isEmpty())
                return fail(QStringLiteral("the FILE name is empty"));
            request.Source = argument;
            haveSource = true;
            continue;
        }
        // Options are compared as written, so "-out" given twice fails, while "-OUT" is reported
        // as unknown.
        if (seen.contains(argument))
            return fail(QStringLiteral("%1 is given twice").arg(argument));
        seen << argument;
        // The values that follow the option.
        const auto values = [&](int count) {
            // At the end of the list mid returns fewer values than asked, and the loop moves past
            // only those taken, so a missing value shows as a short list; a following option can
            // be taken as a value and then fails as a number.
            QStringList taken = arguments.mid(i + 1, count);
            i += taken.size();
            return taken;
        };
        if (argument == u"-out") {
            const QStringList format = values(1);
            if (format != QStringList{QStringLiteral("png")})
                return fail(QStringLiteral("-out needs the format png, the only one written"));
        } else if (argument == u"-transpcolor") {
            const QStringList rgb = values(3);
            std::optional<int> red, green, blue;
            if (rgb.size() == 3) {
                red = Number(rgb[0], 0, 255);
                green = Number(rgb[1], 0, 255);
                blue = Number(rgb[2], 0, 255);
            }
            if (!red || !green || !blue)
                return fail(QStringLiteral("-transpcolor needs three numbers from 0 to 255"));
            request.Transparent = qRgb(*red, *green, *blue);
        } else if (argument == u"-colors") {
            const QStringList count = values(1);
            const std::optional<int> colors =
                count.isEmpty() ? std::nullopt : Number(count.front(), 1, 256);
            if (!colors)
                return fail(QStringLiteral("-colors needs a number from 1 to 256"));
            request.Colors = *colors;
        } else if (argument == u"-quiet") {
            request.Quiet = true;
        } else if (argument == u"-D") {
            request.DeleteSource = true;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    // The format is required even though png is the only one accepted.
    if (!seen.contains(QStringLiteral("-out")))
        return fail(QStringLiteral("-out png is missing"));
    if (!haveSource)
        return fail(QStringLiteral("no FILE given"));
    return parsed;
}

QString OutputPath(const QString &source)
{
    // With no slash lastIndexOf gives -1, so the name starts at 0: "a.bmp" becomes "a.png",
    // ".hidden" becomes ".hidden.png" and "dir.d/file" becomes "dir.d/file.png".
    const qsizetype nameStart = source.lastIndexOf(u'/') + 1;
    const qsizetype dot = source.lastIndexOf(u'.');
    // A dot that starts the name belongs to a hidden file's name, not to an extension.
    if (dot > nameStart)
        return source.left(dot) + QStringLiteral(".png");
    return source + QStringLiteral(".png");
}

QImage Convert(const QImage &picture, int colors, std::optional<QRgb> transparent)
{
    // RGB32 holds every pixel with alpha 0xff, which is why the key is made opaque before it is
    // compared.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent ? (*transparent | 0xff000000u) : 0;

    if (colors == 0) {
        if (!transparent)
            return rgb;
        QImage out = rgb.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                if (line[x] == key)
                    line[x] = qRgba(qRed(key), qGreen(key), qBlue(key), 0);
            }
        }
        return out;
    }

    QHash<QRgb, quint32> histogram;
    quint32 keyCount = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The key's pixels are counted apart so that they can take their own entry instead of
            // being merged with neighbouring colours.
            if (transparent && line[x] == key)
                ++keyCount;
            else
                ++histogram[line[x]];
        }
    }
    // The transparent colour takes one palette entry of its own, so that no other colour becomes
    // transparent with it; with a single colour allowed that only works if it is the only one.
    const bool reserve = keyCount > 0 && (colors >= 2 || histogram.isEmpty());
    if (keyCount > 0 && !reserve)
        histogram[key] += keyCount;
    const int budget = colors - (reserve ? 1 : 0);

    QList<QRgb> palette;
    // Few enough colours are kept exactly, in the hash's order.
    if (histogram.size() <= budget) {
        palette = histogram.keys();
    } else {
        std::vector<Bin> bins;
        bins.reserve(histogram.size());
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
            bins.push_back({it.key(), it.value()});
        palette = MedianCut(std::move(bins), budget);
    }
    // The number of entries Nearest may choose; the transparent entry, when present, sits at this
    // index.
    const qsizetype opaque = palette.size();
    if (reserve)
        palette << qRgba(qRed(key), qGreen(key), qBlue(key), 0);

    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Each distinct colour searches the palette once, later pixels of it reuse the stored index.
    QHash<QRgb, uchar> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            if (reserve && in[x] == key) {
                // opaque is at most colors - 1, that is 255, so it fits a byte.
                line[x] = uchar(opaque);
                continue;
            }
            auto found = index.constFind(in[x]);
            if (found == index.cend())
                found = index.insert(in[x], uchar(Nearest(palette, opaque, in[x])));
            line[x] = *found;
        }
    }
    return out;
}

Outcome Run(const QStringList &arguments)
{
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.Error.isEmpty())
        return {2, parsed.Error + u'\n' + Usage, {}};
    const Request &request = parsed.Request;

    // A pipe or a device would hold the converter up for ever or never end.
    const QFileInfo source(request.Source);
    // The checks are made before opening, since opening a pipe or device could block.
    if (!source.isFile())
        return {1,
                QStringLiteral("cannot read %1: %2")
                    .arg(request.Source, source.exists() ? QStringLiteral("not a regular file")
                                                         : QStringLiteral("no such file")),
                {}};
    QFile file(request.Source);
    if (!file.open(QIODevice::ReadOnly))
        return {
            1, QStringLiteral("cannot read %1: %2").arg(request.Source, file.errorString()), {}};
    QByteArray bytes = file.readAll();
    // readAll reports no error itself, so the file's error state shows a read that failed halfway.
    if (file.error() != QFileDevice::NoError)
        return {
            1, QStringLiteral("cannot read %1: %2").arg(request.Source, file.errorString()), {}};
    file.close();
    // Judged before decoding, so a short BMP never becomes a PNG that replaces it.
    if (CutShort(bytes))
        return {1, QStringLiteral("cannot read %1: the file is cut short").arg(request.Source), {}};
    // The image is decoded from the bytes already read, its format found from their content, so
    // the file is opened only once.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {
            1, QStringLiteral("cannot read %1: %2").arg(request.Source, reader.errorString()), {}};

    const QString output = OutputPath(request.Source);
    const WriteResult written =
        WriteImageFile(Convert(picture, request.Colors, request.Transparent), output, "PNG");
    if (!written.Ok)
        return {1, QStringLiteral("cannot write %1: %2").arg(output, written.Error), {}};

    // Only now, with the PNG complete under its name, may the source go.
    if (request.DeleteSource && output != request.Source) {
        // The QFile still holds the source's name after close(), so this removes the source.
        if (!file.remove())
            return {1,
                    QStringLiteral("%1 written, but %2 could not be deleted: %3")
                        .arg(output, request.Source, file.errorString()),
                    {}};
    }
    // The default outcome: status 0, no message and no report.
    if (request.Quiet)
        return {};
    return {0, {}, QStringLiteral("Conversion of %1 into %2...OK").arg(request.Source, output)};
}

} // namespace Converter
