/*
 * Gives each input a processor that is as new, either by building a fresh one or by resetting a
 * kept one. The constructor builds the first processor and records what it saves. fresh() then
 * replaces that processor, or writes the recorded state back into it and, for one that plays,
 * prepares it again. A reference returned by an earlier fresh() must therefore not be used after
 * the next call.
 */
#include "FreshProcessor.h"

#include "engine/processor/PluginProcessor.h"

std::string FreshProcessor::savedState (TinkerbeatAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

FreshProcessor::FreshProcessor (Kind kindToUse, bool prepareToPlay) : kind (kindToUse), toPlay (prepareToPlay)
{
    processor = make();
    newStateBytes = savedState (*processor);
}

FreshProcessor::~FreshProcessor() = default;

std::unique_ptr<TinkerbeatAudioProcessor> FreshProcessor::make() const
{
    auto made = std::make_unique<TinkerbeatAudioProcessor>();
    auto layout = made->getBusesLayout();
    // Every output bus is set to stereo, so a render covers all of the buses.
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    made->setBusesLayout (layout);

    // Only a processor that plays gets a rate and a block size.
    if (toPlay)
    {
        made->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
        made->prepareToPlay (kSampleRate, kBlockSize);
    }
    return made;
}

TinkerbeatAudioProcessor& FreshProcessor::fresh()
{
    if (kind == Kind::madeNew)
    {
        processor.reset();
        processor = make();
        return *processor;
    }

    // Everything a project holds, as a new processor holds it; then what a host's prepare resets: voices, effect
    // memory, meters and the step clock.
    processor->setStateInformation (newStateBytes.data(), (int) newStateBytes.size());
    // Set back to false after the restore, so that this flag also matches the new state.
    processor->hostStateRestored = false;
    if (toPlay)
        processor->prepareToPlay (kSampleRate, kBlockSize);
    return *processor;
}
