#pragma once

// What the host-side tests share: loading the built module as a DAW would, finding parameters by name, and
// reaching the plug-in's own state bytes inside the host's saved block, closing the editor's view, and rendering
// audio and MIDI as a host plays the plug-in.

#include "hosting/FakePlayHead.h"
#include "support/DesktopUser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace HostSupport
{
inline juce::File bundle() { return juce::File (TINKERBEAT_VST3_BUNDLE); }

/** The one plug-in description the module offers, or none when the bundle cannot be read. */
inline std::unique_ptr<juce::PluginDescription> describeModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
}

/** A new instance of the plug-in at 44.1 kHz with 512-sample blocks, not yet prepared. */
inline std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    const auto description = describeModule();
    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription (*description, 44100.0, 512, error);
}

/** Closes the host's view of the plug-in's editor, as a host closes its window. The framework's embedding of the
    plug-in's window posts calls to itself when that window moves or is resized, and does not cancel them when it
    goes: every message already posted is delivered first, while the view still exists. */
inline void closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    dispatchPendingMessages();
    editor.reset();
}

inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

/** The component entry of the host's saved block: the plug-in's bytes, base64-encoded inside the host's XML. */
inline juce::XmlElement* componentEntry (juce::XmlElement& hostXml) { return hostXml.getChildByName ("IComponent"); }

/** The plug-in's own state text inside the host's saved block, up to the framework's private data, which
    begins with zero bytes. */
inline juce::String pluginStateText (const juce::MemoryBlock& hostBlock)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    auto* component = xml != nullptr ? componentEntry (*xml) : nullptr;
    if (component == nullptr)
        return {};

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (component->getAllSubText()))
        return {};

    const auto* data = static_cast<const char*> (bytes.getData());
    size_t length = 0;
    while (length < bytes.getSize() && data[length] != 0)
        ++length;

    return juce::String::fromUTF8 (data, (int) length);
}

/** A host block like `hostBlock` whose plug-in state is replaced by `text`. */
inline juce::MemoryBlock withPluginStateText (const juce::MemoryBlock& hostBlock, const juce::String& text)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    juce::MemoryBlock changed;
    if (xml == nullptr || componentEntry (*xml) == nullptr)
        return changed;

    auto* component = componentEntry (*xml);
    component->deleteAllTextElements();
    component->addTextElement (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

/** The instance's own saved block with its plug-in state changed by `edit` (which takes the state's JSON object and
    returns false when what it would change is not there), as a hand-edited project; empty when the state is not
    a JSON object or `edit` returns false. */
template <typename Edit>
juce::MemoryBlock editedState (juce::AudioPluginInstance& instance, Edit&& edit)
{
    juce::MemoryBlock hostBlock;
    instance.getStateInformation (hostBlock);
    auto json = juce::JSON::parse (pluginStateText (hostBlock));
    if (! json.isObject() || ! edit (json))
        return {};

    return withPluginStateText (hostBlock, juce::JSON::toString (json));
}

/** What a render gave the host: the audio of every output channel, and the MIDI out with each event's sample. */
struct Rendered
{
    juce::AudioBuffer<float> audio;
    std::vector<std::pair<int, juce::MidiMessage>> midi;
};

/** Renders `numBlocks` blocks of 512 samples at 120 BPM from beat 0. */
inline Rendered render (juce::AudioPluginInstance& instance, int numBlocks)
{
    FakePlayHead playHead;
    instance.setPlayHead (&playHead);
    instance.prepareToPlay (44100.0, 512);

    const auto numChannels = instance.getTotalNumOutputChannels();
    Rendered result;
    result.audio.setSize (numChannels, numBlocks * 512);
    juce::AudioBuffer<float> block (numChannels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int b = 0; b < numBlocks; ++b)
    {
        midi.clear();
        block.clear();
        instance.processBlock (block, midi);

        for (int c = 0; c < numChannels; ++c)
            result.audio.copyFrom (c, b * 512, block, c, 0, 512);
        for (const auto metadata : midi)
            result.midi.emplace_back (b * 512 + metadata.samplePosition, metadata.getMessage());

        playHead.timeInSamples = (b + 1) * 512;
        playHead.ppq = (double) playHead.timeInSamples * 120.0 / (60.0 * 44100.0);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return result;
}
} // namespace HostSupport
