#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

/** How the pages' meters move: each tick takes the engine's level by exchange with 0 (so the page is its only
    reader and nothing is counted twice), holds the larger of it and the decayed previous value, and shows the
    held level on a -60 .. 0 dB scale. Message thread. */
namespace MeterBallistics
{
/** Factor the held value keeps per 30 Hz tick when nothing louder arrives: about 42 dB per second. */
inline constexpr float kFallPerTick = 0.85f;

/** Takes the level the audio thread raised since the last read and leaves 0 in its place. */
inline float take (std::atomic<float>& source) noexcept { return source.exchange (0.0f); }

/** Forgets a level and its hold: what the engine raised while no page read it is stale by the time a page shows
    again, and a bar starts from what plays now. */
inline void forget (std::atomic<float>& source, float& held) noexcept
{
    source.exchange (0.0f);
    held = 0.0f;
}

/** The new held value after a tick that read `incoming`. */
inline float hold (float held, float incoming) noexcept { return std::max (kFallPerTick * held, incoming); }

/** Bar fraction of a linear level: -60 dB (or silence) empty, 0 dB and above full, linear in dB between. */
inline float barFraction (float linearLevel) noexcept
{
    if (! (linearLevel > 0.0f))
        return 0.0f;

    const auto dB = std::max (20.0f * std::log10 (linearLevel), -60.0f);
    return std::clamp ((dB + 60.0f) / 60.0f, 0.0f, 1.0f);
}
} // namespace MeterBallistics
