// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/textdecoder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace Cli {

namespace {

constexpr char16_t Replacement = 0xFFFD;

bool IsHighSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xD800;
}

bool IsLowSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xDC00;
}

} // namespace

QStringView TextDecoder::Feed(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::uint8_t *end = p + bytes.size();
    if (heldCount_ > 0) {
        // Rare (a read that ends inside a character), and then one copy of the piece is cheap
        // next to decoding it.
        joined_.assign(held_, held_ + heldCount_);
        joined_.insert(joined_.end(), p, end);
        heldCount_ = 0;
        p = joined_.data();
        end = p + joined_.size();
    }
    return Decode(p, end, false);
}

QStringView TextDecoder::Finish()
{
    std::uint8_t held[sizeof held_];
    const int count = std::exchange(heldCount_, 0);
    std::copy(held_, held_ + count, held);
    return Decode(held, held + count, true);
}

QStringView TextDecoder::Decode(const std::uint8_t *p, const std::uint8_t *end, bool final)
{
    if (encoding_ == Encoding::Unknown) {
        // Three bytes tell every byte-order mark apart.
        if (end - p < 3 && !final) {
            heldCount_ = static_cast<int>(end - p);
            std::copy(p, end, held_);
            return {};
        }
        const auto starts = [p, end](std::initializer_list<std::uint8_t> mark) {
            return end - p >= static_cast<std::ptrdiff_t>(mark.size()) &&
                   std::equal(mark.begin(), mark.end(), p);
        };
        if (starts({0xFF, 0xFE})) {
            encoding_ = Encoding::Utf16Le;
            p += 2;
        } else if (starts({0xFE, 0xFF})) {
            encoding_ = Encoding::Utf16Be;
            p += 2;
        } else {
            encoding_ = Encoding::Utf8;
            if (starts({0xEF, 0xBB, 0xBF}))
                p += 3;
        }
    }
    // No byte gives more than one UTF-16 unit: a four-byte sequence gives two.
    const auto size = static_cast<std::size_t>(end - p);
    if (text_.size() < size)
        text_.resize(size);
    char16_t *out = text_.data();
    const std::uint8_t *stop = encoding_ == Encoding::Utf8 ? DecodeUtf8(p, end, final, out)
                                                           : DecodeUtf16(p, end, final, out);
    heldCount_ = static_cast<int>(end - stop);
    std::copy(stop, end, held_);
    return QStringView(text_.data(), out - text_.data());
}

const std::uint8_t *TextDecoder::DecodeUtf8(const std::uint8_t *p, const std::uint8_t *end,
                                            bool final, char16_t *&out)
{
    char16_t *o = out;
    while (p != end) {
        // Logs are nearly all ASCII: the run is found eight bytes at a time and widened by Qt's
        // vectorised Latin-1 decoder, which agrees with UTF-8 on ASCII.
        const std::uint8_t *run = p;
        while (end - run >= 8) {
            std::uint64_t word;
            std::memcpy(&word, run, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            run += 8;
        }
        while (run != end && *run < 0x80)
            ++run;
        if (run != p) {
            o = reinterpret_cast<char16_t *>(
                ascii_.appendToBuffer(reinterpret_cast<QChar *>(o),
                                      QByteArrayView(reinterpret_cast<const char *>(p), run - p)));
            p = run;
        }
        if (p == end)
            break;
        const std::uint8_t lead = *p;
        // The bytes that may follow a lead byte: overlong forms, surrogates and code points
        // beyond U+10FFFF are excluded by the range of the second byte.
        int need;
        char32_t code;
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            *o++ = Replacement; // a byte that starts no sequence
            ++p;
            continue;
        }
        const std::uint8_t *q = p + 1;
        int got = 0;
        for (; got < need && q != end && *q >= low && *q <= high; ++got, ++q) {
            code = (code << 6) | (*q & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (got == need) {
            if (code >= 0x10000) {
                *o++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            } else {
                *o++ = static_cast<char16_t>(code);
            }
        } else if (q == end && !final) {
            break; // the next piece may finish it
        } else {
            *o++ = Replacement; // the valid start of a sequence that breaks off here
        }
        p = q;
    }
    out = o;
    return p;
}

const std::uint8_t *TextDecoder::DecodeUtf16(const std::uint8_t *p, const std::uint8_t *end,
                                             bool final, char16_t *&out)
{
    const bool little = encoding_ == Encoding::Utf16Le;
    const auto unitAt = [little](const std::uint8_t *q) {
        return static_cast<char16_t>(little ? q[0] | q[1] << 8 : q[0] << 8 | q[1]);
    };
    char16_t *o = out;
    while (end - p >= 2) {
        const char16_t unit = unitAt(p);
        if (IsHighSurrogate(unit)) {
            if (end - p < 4 && !final)
                break; // its partner may open the next piece
            if (end - p >= 4 && IsLowSurrogate(unitAt(p + 2))) {
                *o++ = unit;
                *o++ = unitAt(p + 2);
                p += 4;
                continue;
            }
            *o++ = Replacement;
        } else {
            *o++ = IsLowSurrogate(unit) ? Replacement : unit;
        }
        p += 2;
    }
    if (p != end && end - p < 2 && final) {
        *o++ = Replacement; // an odd byte at the end
        p = end;
    }
    out = o;
    return p;
}

} // namespace Cli
