/*
 * Checks what an entry point played and saved. Every sample of each render must be finite and
 * within a bound, and a state saved, restored and saved again must match byte for byte. Each check
 * returns an empty Outcome when the promise held, else the first breach with a message saying
 * where. judgeRenders stops at the first render that fails.
 */
#include "OutputJudge.h"

#include <cmath>
#include <cstdio>

namespace OutputJudge
{
Outcome judgeRender (const Render& render, double bound)
{
    // Channels are scanned in the outer loop, so the sample reported is the earliest bad frame of
    // the lowest bad channel.
    for (int channel = 0; channel < render.channels; ++channel)
        for (int frame = 0; frame < render.frames; ++frame)
            if (const auto sample = render.at (channel, frame); ! std::isfinite (sample) || std::abs (sample) > bound)
            {
                char where[160];
                // Channels pair into buses: channel 3 gives bus 3 / 2 + 1 = 2.
                std::snprintf (where, sizeof (where), "%g at sample %d of channel %d (bus %d)", (double) sample, frame,
                               channel, channel / 2 + 1);
                // A NaN or infinity fails isfinite; a finite sample can only have failed by
                // exceeding the bound.
                return { std::isfinite (sample) ? kBeyondBound : kNotFinite, render.what + ": " + where };
            }

    return {};
}

Outcome judgeRenders (const std::vector<Render>& renders, double bound)
{
    for (const auto& render : renders)
        if (auto problem = judgeRender (render, bound); ! problem.kept())
            return problem;

    return {};
}

Outcome judgeRoundTrip (const std::string& first, const std::string& second, const std::string& context)
{
    if (second == first)
        return {};

    size_t at = 0;
    // Stops at the first differing byte, or at the shorter length when one text is a prefix of the
    // other.
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;

    const auto around = [at] (const std::string& text)
    {
        std::string shown;
        // Up to 80 bytes starting 40 before the difference: at = 100 shows bytes 60 to 139. CR and
        // LF are escaped to keep the message on one line.
        for (const auto c : text.substr (at > 40 ? at - 40 : 0, 80))
            shown += c == '\n' ? std::string ("\\n") : c == '\r' ? std::string ("\\r") : std::string (1, c);
        return shown;
    };
    return { kRoundTrip, context + "saved " + std::to_string (first.size()) + " bytes, then " + std::to_string (second.size())
                             + "; first difference at byte " + std::to_string (at) + ": \"" + around (first)
                             + "\" became \"" + around (second) + "\"" };
}
} // namespace OutputJudge
