#pragma once

#include <cmath>

/** A voice's clock is a double that has a fixed step added once per sample. Its value after n steps is what n
    additions in a row give, with their roundings, and the envelopes test it sample by sample; so it cannot be
    replaced by start + n x step. Stepping it one addition at a time costs the latency of an add per sample.

    Inside one binade, though, the additions are an exact arithmetic series: every double there is a multiple of
    the same unit, so adding the step to one of them gives it plus the step rounded to that unit, the same
    amount each time (unless the step lies exactly halfway between two multiples, when the rounding would depend
    on the value). Whole stretches of a binade can therefore be jumped over in a few operations, landing on
    exactly the value the additions reach. */
namespace SteppedTime
{
/** The sample-by-sample test: the clock is still below `below` and not above `atMost`. */
inline bool inside (double time, double below, double atMost) noexcept { return time < below && time <= atMost; }

/** Jumps as many steps as the series rule allows from `time` (a positive double): at most `maxSteps`, staying
    below the top of the binade, and only while the clock is inside the bounds at each step's start. Returns the
    number of steps taken (0 when no jump is possible), with `time` moved on accordingly. */
inline int jumpWithinBinade (double& time, double step, int maxSteps, double below, double atMost) noexcept
{
    if (! (time > 0.0) || ! std::isfinite (time) || ! (step > 0.0) || maxSteps < 1)
        return 0;

    int exponent = 0;
    std::frexp (time, &exponent);                     // time in [2^(exponent - 1), 2^exponent)
    const auto unit = std::ldexp (1.0, exponent - 53);
    const auto units = step / unit;                   // exact: a power-of-two scaling
    const auto whole = std::floor (units);
    if (units - whole == 0.5)
        return 0;                                     // a tie: the rounding would depend on the value

    const auto stride = units - whole > 0.5 ? whole + 1.0 : whole;
    if (stride < 1.0)
        return 0;

    // Each landing must stay strictly below the binade's top: time + n x stride x unit < 2^exponent.
    const auto room = (std::ldexp (1.0, exponent) - time) / unit;   // whole units, exact
    auto steps = (double) maxSteps;
    if (steps * stride > room - 1.0)
        steps = std::floor ((room - 1.0) / stride);
    while (steps > 0.0 && steps * stride > room - 1.0)
        steps -= 1.0;                                 // the division above may round up
    if (steps < 1.0)
        return 0;

    // Below the top every multiple lands exactly. The clock passes the test at the first step's start (the
    // caller checked); find the last step whose start still passes.
    const auto delta = stride * unit;
    auto lo = 1.0, hi = steps;
    while (lo < hi)
    {
        const auto mid = std::floor ((lo + hi + 1.0) * 0.5);
        if (inside (time + (mid - 1.0) * delta, below, atMost))
            lo = mid;
        else
            hi = mid - 1.0;
    }

    time += lo * delta;
    return (int) lo;
}

/** Exactly `while (count < limit && inside (time, below, atMost)) { time += step; ++count; }`, returning the
    count, for a finite non-negative `time` and a positive `step`; most of the steps are jumped over. */
inline int advanceWhile (double& time, double step, int limit, double below, double atMost) noexcept
{
    auto t = time;
    int count = 0;

    while (count < limit && inside (t, below, atMost))
    {
        if (const auto jumped = jumpWithinBinade (t, step, limit - count, below, atMost); jumped > 0)
        {
            count += jumped;
            continue;
        }

        t += step; // a binade's edge, a tie or the clock at 0: one plain addition
        ++count;
    }

    time = t;
    return count;
}
} // namespace SteppedTime
