#include "engine/dsp/HalfBand.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
/** Copies the allpass coefficients of a designed structure. The delayed path starts with a plain one-sample
    delay, which the polyphase arrangement supplies itself, so that element is skipped. */
template <std::size_t NumDirect, std::size_t NumDelayed>
void copyChains (float normalisedTransitionWidth, float stopbandDb, float (&direct)[NumDirect],
                 float (&delayed)[NumDelayed])
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        normalisedTransitionWidth, stopbandDb);

    // The chain lengths are fixed at compile time; the design for these settings has exactly these lengths.
    constexpr auto numDirect = (int) NumDirect, numDelayed = (int) NumDelayed;
    jassert (structure.directPath.size() == numDirect && structure.delayedPath.size() == numDelayed + 1);

    for (int i = 0; i < juce::jmin (numDirect, structure.directPath.size()); ++i)
        direct[i] = structure.directPath.getObjectPointer (i)->coefficients[0];

    for (int i = 0; i < juce::jmin (numDelayed, structure.delayedPath.size() - 1); ++i)
        delayed[i] = structure.delayedPath.getObjectPointer (i + 1)->coefficients[0];
}

HalfBand::Design makeDesign()
{
    HalfBand::Design d;
    copyChains (0.06f, -70.0f, d.upDirect, d.upDelayed);
    copyChains (0.075f, -60.0f, d.downDirect, d.downDelayed);
    return d;
}
} // namespace

const HalfBand::Design& HalfBand::design()
{
    static const Design d = makeDesign();
    return d;
}
