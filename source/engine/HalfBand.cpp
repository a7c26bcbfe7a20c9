#include "engine/HalfBand.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
/** Copies the allpass coefficients of a designed structure. The delayed path starts with a plain one-sample
    delay, which the polyphase arrangement supplies itself, so that element is skipped. */
void copyChains (float normalisedTransitionWidth, float stopbandDb, float* direct, int& numDirect, float* delayed,
                 int& numDelayed)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        normalisedTransitionWidth, stopbandDb);

    numDirect = juce::jmin (HalfBand::kMaxStages, structure.directPath.size());
    for (int i = 0; i < numDirect; ++i)
        direct[i] = structure.directPath.getObjectPointer (i)->coefficients[0];

    numDelayed = juce::jlimit (0, HalfBand::kMaxStages, structure.delayedPath.size() - 1);
    for (int i = 0; i < numDelayed; ++i)
        delayed[i] = structure.delayedPath.getObjectPointer (i + 1)->coefficients[0];

    jassert (structure.directPath.size() <= HalfBand::kMaxStages && structure.delayedPath.size() <= HalfBand::kMaxStages + 1);
}

HalfBand::Design makeDesign()
{
    HalfBand::Design d;
    copyChains (0.06f, -70.0f, d.upDirect, d.numUpDirect, d.upDelayed, d.numUpDelayed);
    copyChains (0.075f, -60.0f, d.downDirect, d.numDownDirect, d.downDelayed, d.numDownDelayed);
    return d;
}
} // namespace

const HalfBand::Design& HalfBand::design()
{
    static const Design d = makeDesign();
    return d;
}
