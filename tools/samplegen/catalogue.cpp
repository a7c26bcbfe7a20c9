#include "catalogue.h"

namespace samplegen
{
const std::vector<SampleEntry>& catalogue()
{
    constexpr auto pcm = WavFormat::pcm16;
    constexpr auto ext = WavFormat::extensible24;
    static const std::vector<SampleEntry> entries {
        { "Kick_1.wav", 2, pcm, renderKick, 0 },
        { "Kick_2.wav", 2, pcm, renderKick, 1 },
        { "Kick_3.wav", 1, pcm, renderKick, 2 },
        { "Kick_4.wav", 2, pcm, renderKick, 3 },
        { "Snare_1.wav", 2, ext, renderSnare, 0 },
        { "Snare_2.wav", 1, pcm, renderSnare, 1 },
        { "Snare_3.wav", 2, pcm, renderSnare, 2 },
        { "Snare_4.wav", 1, pcm, renderSnare, 3 },
        { "Hat_Closed_1.wav", 1, pcm, renderClosedHat, 0 },
        { "Hat_Closed_2.wav", 2, ext, renderClosedHat, 1 },
        { "Hat_Closed_3.wav", 2, ext, renderClosedHat, 2 },
        { "Hat_Closed_4.wav", 2, pcm, renderClosedHat, 3 },
        { "Hat_Open_1.wav", 2, pcm, renderOpenHat, 0 },
        { "Hat_Open_2.wav", 2, pcm, renderOpenHat, 1 },
        { "Hat_Open_3.wav", 1, pcm, renderOpenHat, 2 },
        { "Hat_Open_4.wav", 2, pcm, renderOpenHat, 3 },
        { "Clap_1.wav", 2, pcm, renderClap, 0 },
        { "Clap_2.wav", 2, pcm, renderClap, 1 },
        { "Clap_3.wav", 2, pcm, renderClap, 2 },
        { "Clap_4.wav", 2, pcm, renderClap, 3 },
        { "Perc_1.wav", 2, pcm, renderPercussion, 0 },
        { "Perc_2.wav", 2, pcm, renderPercussion, 1 },
        { "Perc_3.wav", 2, pcm, renderPercussion, 2 },
        { "Perc_4.wav", 2, pcm, renderPercussion, 3 },
        { "Cymbal_1.wav", 2, pcm, renderCymbal, 0 },
        { "Cymbal_2.wav", 2, pcm, renderCymbal, 1 },
        { "Cymbal_3.wav", 1, pcm, renderCymbal, 2 },
        { "Cymbal_4.wav", 1, pcm, renderCymbal, 3 },
        { "Tom_1.wav", 2, pcm, renderTom, 0 },
        { "Tom_2.wav", 2, pcm, renderTom, 1 },
        { "Tom_3.wav", 2, pcm, renderTom, 2 },
        { "Tom_4.wav", 2, pcm, renderTom, 3 },
    };
    return entries;
}
} // namespace samplegen
