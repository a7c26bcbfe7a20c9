#pragma once

#include "dsp.h"

namespace samplegen
{
/** A rendered drum sound and how its start is to be finished. The render must last until the sound has
    died away by itself; the finishing then trims it and closes it with a short fade. */
struct Voice
{
    Stereo audio;
    /** Samples of opening ramp; 0 for sounds whose own envelope already starts from silence. */
    int fadeInSamples = 0;
};

// Each lane renders variants 0 .. 3; anything else falls back to variant 0.
Voice renderKick (int variant);
Voice renderAcousticKick();
Voice renderSnare (int variant);
Voice renderClap (int variant);
Voice renderClosedHat (int variant);
Voice renderOpenHat (int variant);
Voice renderTom (int variant);
Voice renderPercussion (int variant);
Voice renderCymbal (int variant);

/** Noise seed of one variant of a lane: fixed, so every run renders the same bytes. */
inline std::uint64_t seedOf (std::uint64_t lane, int variant) { return lane * 16u + static_cast<unsigned> (variant & 15); }

/** Mixes in `level` of a small room fed with the mid of `audio`. */
void addRoom (Stereo& audio, double level, double decaySeconds, double dampHz);
} // namespace samplegen
