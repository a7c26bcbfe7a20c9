// Saves and restores the plug-in's state through the built VST3 module, as a host does with a project.

#include "host/HostSupport.h"

#include <gtest/gtest.h>

namespace
{
using HostSupport::parameterNamed;
using HostSupport::pluginStateText;

// Wraps HostSupport's loader and prepares the instance at 44.1 kHz with 512-sample blocks, so that
// processOneBlock can call processBlock on it; a null result is passed on unchanged and each test
// asserts on it.
std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    auto instance = HostSupport::loadInstance();
    if (instance != nullptr)
        instance->prepareToPlay (44100.0, 512);
    return instance;
}

/** One block, so that parameter changes reach the plug-in's processing side as they would while a host plays. */
void processOneBlock (juce::AudioPluginInstance& instance)
{
    // At least two channels even if the instance reports fewer outputs, and 512 samples to match
    // the block size given to prepareToPlay; clearing feeds the plug-in silence.
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // Reserves 4096 bytes so that MIDI events the plug-in writes during the block have room.
    midi.ensureSize (4096);
    instance.processBlock (buffer, midi);
}

} // namespace

TEST (StateHost, ParametersSurviveASaveAndARestoreIntoANewInstance)
{
    auto original = loadInstance();
    ASSERT_NE (original, nullptr);

    // Normalised values in 0..1. Under the audioOutputs check below, 0.375 on a nine-choice output
    // parameter is choice 3 (0.375 × 8 = 3).
    const struct { const char* name; float normalised; } changes[] = {
        { "Swing", 0.37f }, { "Drum Rate", 1.0f }, { "Kick Vol", 0.42f }, { "Snare Mute", 1.0f },
        { "Master EQ Low", 0.25f }, { "Reverb Size", 0.8f }, { "Tom MIDI Note", 50.0f / 127.0f }, { "Closed Hat Audio Out", 0.375f },
    };

    for (const auto& change : changes)
    {
        auto* parameter = parameterNamed (*original, change.name);
        ASSERT_NE (parameter, nullptr) << change.name;
        // The begin/end gesture brackets each change the way a host records automation.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (change.normalised);
        parameter->endChangeGesture();
    }
    processOneBlock (*original);

    juce::MemoryBlock saved;
    original->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    // If the text is not a JSON object, getDynamicObject is null and the first 200 characters are
    // printed to show what arrived instead.
    const auto text = pluginStateText (saved);
    const auto state = juce::JSON::parse (text);
    ASSERT_NE (state.getDynamicObject(), nullptr) << text.substring (0, 200);
    EXPECT_EQ ((int) state["version"], 1);
    // Pins the stored key: the parameter shown as "Swing" is saved under "drumswing".
    EXPECT_NEAR ((double) state["params"]["drumswing"], 0.37, 1.0e-6);
    EXPECT_EQ ((int) state["audioOutputs"][3], 3);

    auto restored = loadInstance();
    ASSERT_NE (restored, nullptr);
    // A fresh instance gets the bytes exactly as a host would hand them back, and then one block
    // so the restored values reach processing.
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    processOneBlock (*restored);

    const auto& before = original->getParameters();
    const auto& after = restored->getParameters();
    // The index-by-index comparison below only holds if both instances list the same parameters in
    // the same order.
    ASSERT_EQ (before.size(), after.size());

    // Covers every parameter, including the ones left untouched, so defaults must survive the
    // round trip as well.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_NEAR (after[i]->getValue(), before[i]->getValue(), 1.0e-5f) << before[i]->getName (100);

    // Also checked against the values requested, with a looser 0.01 allowance.
    for (const auto& change : changes)
        EXPECT_NEAR (parameterNamed (*restored, change.name)->getValue(), change.normalised, 0.01f) << change.name;

    // The restored instance saves the same state again.
    juce::MemoryBlock savedAgain;
    restored->getStateInformation (savedAgain);
    // Both sides go through parse and toString, so the comparison ignores formatting and looks
    // only at the JSON content.
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (pluginStateText (savedAgain)), true),
               juce::JSON::toString (state, true));
}

TEST (StateHost, DamagedStateFromTheHostLeavesTheInstanceAsItWas)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    auto* swing = parameterNamed (*instance, "Swing");
    ASSERT_NE (swing, nullptr);
    swing->setValueNotifyingHost (0.6f);
    processOneBlock (*instance);

    juce::MemoryBlock before;
    instance->getStateInformation (before);

    // A host block whose component state is not a JSON object.
    juce::XmlElement xml ("VST3PluginState");
    // "[1, 2, {" is 8 bytes, an unterminated JSON array. It is base64-encoded into the IComponent
    // element of a host-shaped state block.
    xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock ("[1, 2, {", 8).toBase64Encoding());
    juce::MemoryBlock damaged;
    // copyXmlToBinary wraps the XML in JUCE's binary XML form, which the hosted wrapper's
    // setStateInformation reads.
    juce::AudioProcessor::copyXmlToBinary (xml, damaged);

    instance->setStateInformation (damaged.getData(), (int) damaged.getSize());
    processOneBlock (*instance);

    EXPECT_NEAR (swing->getValue(), 0.6f, 1.0e-6f);
    juce::MemoryBlock after;
    instance->getStateInformation (after);
    // The whole saved state must be unchanged, not just Swing.
    EXPECT_EQ (pluginStateText (after), pluginStateText (before));
}
