#pragma once

/** Small sample helpers shared by the effects. Non-finite samples are turned into silence where they would
    otherwise enter a filter or feedback loop and stay there for good. */
namespace FxSignal
{
/** x when finite, else 0. Branch-free (x - x is 0 only for finite x), so loops using it still vectorise;
    the build keeps IEEE semantics (no finite-math flags), which this relies on. */
inline float finiteOrZero (float x) noexcept
{
    return (x - x == 0.0f) ? x : 0.0f;
}

/** dest += src * gain, where a product that is not finite counts as silence. */
inline void addSanitised (float* dest, const float* src, float gain, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        dest[i] += finiteOrZero (src[i] * gain);
}
} // namespace FxSignal
