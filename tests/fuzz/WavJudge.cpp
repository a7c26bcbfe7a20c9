/*
 * Judges a WAV run in stages and returns the first outcome that is not kept: the decoded samples,
 * then the played renders, then the project's save round trip. verdict words the load for a seed's
 * expected result.
 */
#include "WavJudge.h"

#include "OutputJudge.h"

namespace WavJudge
{
Outcome judge (const WavRun& run, float sampleLimit, double bound)
{
    if (! run.loaded)
        return {};

    if (auto decoded = OutputJudge::judgeRender (run.decoded, sampleLimit); ! decoded.kept())
        return decoded;

    // A file never played in the processor has no renders or round trip to check.
    if (! run.inProcessor)
        return {};

    if (auto played = OutputJudge::judgeRenders (run.played, bound); ! played.kept())
        return played;

    return OutputJudge::judgeRoundTrip (run.first, run.second, "of a project that names the file: ");
}

std::string verdict (const WavRun& run)
{
    if (! run.loaded)
        return "refused: " + run.refusal;
    // One frame gives "loads 1 frame", and 441 gives "loads 441 frames".
    return "loads " + std::to_string (run.decoded.frames) + (run.decoded.frames == 1 ? " frame" : " frames");
}
} // namespace WavJudge
