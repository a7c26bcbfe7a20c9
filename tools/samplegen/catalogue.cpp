#include "catalogue.h"

namespace samplegen
{
namespace
{
// The balance of the kit: each lane's short-term loudness (K-weighted mean power of the loudest 50 ms). Each
// is the level the lane's variants first reached together with the peakiest of them at -1 dBFS; the levels are
// fixed since, so that reworking one variant leaves the others and the users' mixes as they are.
constexpr double kKicks = 0.093713888245477314;      // -7.96 LUFS
constexpr double kSnares = 0.077922540649185232;     // -8.76 LUFS
constexpr double kClosedHats = 0.027146707326588183; // -13.34 LUFS
constexpr double kOpenHats = 0.085785839050494389;   // -8.35 LUFS
constexpr double kClaps = 0.026458053371044187;      // -13.46 LUFS
constexpr double kPercussion = 0.050061474430510434; // -10.69 LUFS
constexpr double kCymbals = 0.10458055602755327;     // -7.49 LUFS
// A fill must not jump out of the groove: the toms sit at the kicks' loudness.
constexpr double kToms = kKicks;
} // namespace

const std::vector<SampleEntry>& catalogue()
{
    constexpr auto pcm = WavFormat::pcm16;
    constexpr auto ext = WavFormat::extensible24;
    static const std::vector<SampleEntry> entries {
        { "Kick_1.wav", 2, pcm, renderKick, 0, kKicks },
        { "Kick_2.wav", 2, pcm, renderKick, 1, kKicks },
        { "Kick_3.wav", 1, pcm, renderKick, 2, kKicks },
        { "Kick_4.wav", 2, pcm, renderKick, 3, kKicks },
        { "Snare_1.wav", 2, ext, renderSnare, 0, kSnares },
        { "Snare_2.wav", 1, pcm, renderSnare, 1, kSnares },
        { "Snare_3.wav", 2, pcm, renderSnare, 2, kSnares },
        { "Snare_4.wav", 1, pcm, renderSnare, 3, kSnares },
        { "Hat_Closed_1.wav", 1, pcm, renderClosedHat, 0, kClosedHats },
        { "Hat_Closed_2.wav", 2, ext, renderClosedHat, 1, kClosedHats },
        { "Hat_Closed_3.wav", 2, ext, renderClosedHat, 2, kClosedHats },
        { "Hat_Closed_4.wav", 2, pcm, renderClosedHat, 3, kClosedHats },
        { "Hat_Open_1.wav", 2, pcm, renderOpenHat, 0, kOpenHats },
        { "Hat_Open_2.wav", 2, pcm, renderOpenHat, 1, kOpenHats },
        { "Hat_Open_3.wav", 1, pcm, renderOpenHat, 2, kOpenHats },
        { "Hat_Open_4.wav", 2, pcm, renderOpenHat, 3, kOpenHats },
        { "Clap_1.wav", 2, pcm, renderClap, 0, kClaps },
        { "Clap_2.wav", 2, pcm, renderClap, 1, kClaps },
        { "Clap_3.wav", 2, pcm, renderClap, 2, kClaps },
        { "Clap_4.wav", 2, pcm, renderClap, 3, kClaps },
        { "Perc_1.wav", 2, pcm, renderPercussion, 0, kPercussion },
        { "Perc_2.wav", 2, pcm, renderPercussion, 1, kPercussion },
        { "Perc_3.wav", 2, pcm, renderPercussion, 2, kPercussion },
        { "Perc_4.wav", 2, pcm, renderPercussion, 3, kPercussion },
        { "Cymbal_1.wav", 2, pcm, renderCymbal, 0, kCymbals },
        { "Cymbal_2.wav", 2, pcm, renderCymbal, 1, kCymbals },
        { "Cymbal_3.wav", 1, pcm, renderCymbal, 2, kCymbals },
        { "Cymbal_4.wav", 1, pcm, renderCymbal, 3, kCymbals },
        { "Tom_1.wav", 2, pcm, renderTom, 0, kToms },
        { "Tom_2.wav", 2, pcm, renderTom, 1, kToms },
        { "Tom_3.wav", 2, pcm, renderTom, 2, kToms },
        { "Tom_4.wav", 2, pcm, renderTom, 3, kToms },
    };
    return entries;
}
} // namespace samplegen
