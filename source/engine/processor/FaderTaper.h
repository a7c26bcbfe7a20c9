#pragma once

#include <cmath>

/** Fader-position-to-gain curves shared by the engine and the mixer page. */
namespace FaderTaper
{
/** Exponent that puts the lane default position 0.7 at unity gain and full travel at +6 dB. */
inline constexpr float kLaneExponent = 2.9433579f;   // ln 0.35 / ln 0.7

/** Exponent that puts the master default position 0.71 at -6 dB. */
inline constexpr float kMasterExponent = 2.0169199f; // ln(10^(-6/20)) / ln 0.71

/** Default position of the master fader ("drummastervol"). */
inline constexpr float kMasterDefaultPos = 0.71f;

/** Lane fader gain: 0 at the bottom, 1 at 0.7, 2 at the top. */
inline float laneGain (float pos) noexcept
{
    return pos <= 0.0f ? 0.0f : 2.0f * std::pow (pos, kLaneExponent);
}

/** Master fader gain: -6 dB at the default position, linear from 1 up to 2. */
inline float masterGain (float pos) noexcept
{
    if (pos >= 1.0f)
        return pos;
    return pos <= 0.0f ? 0.0f : std::pow (pos, kMasterExponent);
}
} // namespace FaderTaper
