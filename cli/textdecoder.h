// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the bytes of a log into text, a piece at a time, with the same result wherever the pieces
// are cut.
#pragma once

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace Cli {

// UTF-8, or UTF-16 when the input starts with a UTF-16 byte-order mark (little or big endian), as
// editors on Windows write files saved as "Unicode". A byte-order mark at the start is dropped.
// Every broken sequence becomes one U+FFFD, wherever it stands: a UTF-8 sequence cut short or
// never valid (the longest start of a valid sequence counts as one), a byte that cannot start
// one, an unpaired UTF-16 surrogate, an odd byte at the end of UTF-16.
//
// Qt's incremental decoder is not used: it carries state from one piece to the next, and in Qt 6.4
// it swallows the first byte of the next piece after an invalid byte at the end of a piece.
class TextDecoder
{
public:
    // The text of the next piece of the input. An incomplete sequence at its end (at most three
    // bytes) is held back and put in front of the next piece. The view stays valid until the next
    // call.
    QStringView Feed(QByteArrayView bytes);
    // The text of what was held back at the end of the input: nothing, or one U+FFFD.
    QStringView Finish();

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };

    QStringView Decode(const std::uint8_t *p, const std::uint8_t *end, bool final);
    // Decodes as much as it can; returns where it stopped: at end, or at an incomplete sequence
    // that the next piece may finish.
    const std::uint8_t *DecodeUtf8(const std::uint8_t *p, const std::uint8_t *end, bool final,
                                   char16_t *&out);
    const std::uint8_t *DecodeUtf16(const std::uint8_t *p, const std::uint8_t *end, bool final,
                                    char16_t *&out);

    Encoding encoding_ = Encoding::Unknown;
    std::uint8_t held_[3] = {};
    int heldCount_ = 0;
    std::vector<std::uint8_t> joined_; // held bytes and the next piece, when bytes were held
    std::vector<char16_t> text_;
    QStringDecoder ascii_{QStringDecoder::Latin1};
};

} // namespace Cli
