// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as pasted text: the decoder stores exactly the frames that the plain reference
// rule finds, the first 100 in order, every value lies within its channel's range, and cutting
// the text into two pieces finds the same frames.
#include "fuzzcheck.h"
#include "telemetry/decoder.h"
#include "tests/support/framerule.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

double Highest(const Telemetry::ChannelInfo &channel)
{
    return (255.0 * channel.Factor) * channel.PostFactor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Telemetry::FrameStore store;
    const int count = Telemetry::DecodeFrames(text, store);
    FUZZ_CHECK(count >= 0 && count <= Telemetry::FrameStore::SlotCount);
    FUZZ_CHECK(count == store.FrameCount());

    for (int n = 1; n <= count; ++n) {
        const Telemetry::TelemetryFrame *frame = store.Frame(n);
        FUZZ_CHECK(frame);
        FUZZ_CHECK(frame->Raw.size() == Telemetry::FrameLength);
        FUZZ_CHECK(frame->Raw.startsWith(QLatin1String("M3")));
        FUZZ_CHECK(frame->Raw.mid(10, 2) == QLatin1String("M5"));
        for (std::size_t c = 0; c < Telemetry::Channels.size(); ++c) {
            const double value = frame->Value[c];
            FUZZ_CHECK(value >= 0.0 && value <= Highest(Telemetry::Channels[c]));
            if (Telemetry::Channels[c].Source == 0)
                FUZZ_CHECK(value == 0.0);
        }
    }

    // The same text in two pieces, as the batch decoder reads it.
    QStringList whole, pieces;
    const auto collectInto = [](QStringList &list) {
        return [&list](QStringView cleaned) {
            list << cleaned.toString();
            return list.size() < Telemetry::FrameStore::SlotCount;
        };
    };
    Telemetry::FrameScanner one;
    if (one.Feed(text, collectInto(whole)))
        one.Finish(collectInto(whole));
    const qsizetype cut = size ? data[0] % (text.size() + 1) : 0;
    Telemetry::FrameScanner two;
    if (two.Feed(QStringView(text).left(cut), collectInto(pieces)) &&
        two.Feed(QStringView(text).mid(cut), collectInto(pieces)))
        two.Finish(collectInto(pieces));
    FUZZ_CHECK(whole == pieces);
    FUZZ_CHECK(whole.size() == count);
    for (int n = 1; n <= count; ++n)
        FUZZ_CHECK(whole[n - 1] == store.Frame(n)->Raw);

    // Right frames, not only well-formed ones: the same as the reference rule's.
    const QStringList expected = TestSupport::FramesByTheRule(text, Telemetry::BeaconCallSign)
                                     .mid(0, Telemetry::FrameStore::SlotCount);
    FUZZ_CHECK(whole == expected);
    for (int n = 1; n <= count; ++n) {
        std::array<double, Telemetry::ChannelCount> values{};
        for (std::size_t c = 0; c < Telemetry::Channels.size(); ++c) {
            const int source = Telemetry::Channels[c].Source;
            if (source != 0)
                values[c] = (Telemetry::HexToLong(expected[n - 1].mid(source - 1, 2)) *
                             Telemetry::Channels[c].Factor) *
                            Telemetry::Channels[c].PostFactor;
        }
        FUZZ_CHECK(values == store.Frame(n)->Value);
    }
    return 0;
}
