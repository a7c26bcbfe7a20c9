/*
 * Builds the parameter layout that the processor's value tree is made from. Small helpers wrap the
 * JUCE float, choice and bool parameter types and attach a version hint to each ID.
 * createParameterLayout adds the globals, then twelve parameters per lane in lane order, then each
 * lane's audio output, in the orders ParamIds::kGlobals and LaneSuffix::kPerLane list. outputText
 * and outputFromText let a host show and type bus numbers 1-based while the stored value stays
 * 0-based.
 */
#include "engine/processor/FaderTaper.h"
#include "engine/processor/PluginProcessor.h"

namespace
{
// The stored value is an index into these texts, so the default index 1 below picks "1/16".
const juce::StringArray kRateChoices { "1/32", "1/16", "1/8", "1/4" };

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Range = juce::NormalisableRange<float>;

// `version` becomes the ParameterID's version hint, stored next to the permanent ID string; this
// layout uses 1, 2 or 3.
void addFloat (Layout& layout, const juce::String& id, const juce::String& name, Range range, float defaultValue, int version)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, version }, name, range, defaultValue));
}

/** Range 0 .. 1 in steps of 0.01, the most common shape. */
void addUnit (Layout& layout, const juce::String& id, const juce::String& name, float defaultValue, int version)
{
    addFloat (layout, id, name, Range (0.0f, 1.0f, 0.01f), defaultValue, version);
}

// defaultIndex counts into `choices`; it is not a normalised value.
void addChoice (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex, int version)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, version }, name, choices, defaultIndex));
}

void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue, int version)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, version }, name, defaultValue));
}

// The unnamed argument is the maximum text length, which is ignored. Channel 0 reads "Off", and
// sendMidiOutput skips a lane whose channel is 0 or less, so only 1 to 16 send notes.
juce::String midiChannelText (int channel, int)
{
    return channel == 0 ? juce::String ("Off") : juce::String (channel);
}

// Shows the 0-based bus as a 1-based number, so 0 reads "1 (Main)" like the main bus's own name
// and 8 reads "9".
juce::String outputText (int output, int)
{
    return output == 0 ? juce::String ("1 (Main)") : juce::String (output + 1);
}
} // namespace

// This is the inverse of outputText, and hosts call it for typed values. Any text naming Main, and
// any text without a leading number, gives output 0 rather than failing.
int TinkerbeatAudioProcessor::outputFromText (const juce::String& text)
{
    if (text.containsIgnoreCase ("Main"))
        return 0;

    // Only a leading number counts ("Out 4" is not output 4); a sign is not a number either.
    const auto digits = text.trimStart().initialSectionContainingOnly ("0123456789");
    if (digits.isEmpty())
        return 0;

    // A number of more than three digits counts as kNumOutputBuses. Otherwise the 1-based number
    // becomes 0-based and is clamped: "3" gives 2, "0" gives -1 and then 0, "12" gives 11 and then
    // 8, and "12345" gives 8.
    const auto busNumber = digits.length() > 3 ? kNumOutputBuses : digits.getIntValue();
    return juce::jlimit (0, kNumOutputBuses - 1, busNumber - 1);
}

juce::AudioProcessorValueTreeState::ParameterLayout TinkerbeatAudioProcessor::createParameterLayout()
{
    Layout layout;

    addChoice (layout, ParamIds::rate, "Drum Rate", kRateChoices, 1, 1);
    addUnit (layout, ParamIds::swing, "Swing", 0.0f, 1);
    // Master volume runs 0 to 2. Its skew below 1 gives the lower values more of the control's
    // travel; for example, a quarter of the range sits at about a half of the travel.
    addFloat (layout, ParamIds::masterVolume, "Master Vol", Range (0.0f, 2.0f, 0.01f, 0.5145732f), FaderTaper::kMasterDefaultPos, 1);
    addUnit (layout, ParamIds::masterComp, "Master Comp", 0.0f, 1);
    addFloat (layout, ParamIds::masterEqLow, "Master EQ Low", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);
    addFloat (layout, ParamIds::masterEqMid, "Master EQ Mid", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);
    addFloat (layout, ParamIds::masterEqHigh, "Master EQ High", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);

    // From the delay on, the global parameters and the per-lane sends and drive carry version hint
    // 2.
    addChoice (layout, ParamIds::delayMode, "Delay Mode", FxSection::delayModeChoices(), 0, 2);
    addChoice (layout, ParamIds::delayTime, "Delay Time", FxSection::delayTimeChoices(), FxSection::kDelayTimeDefault, 2);
    // A skew of 0.35 on a 5 to 2000 range in steps of 1 gives the short end most of the travel.
    addFloat (layout, ParamIds::delayFree, "Delay Time Free", Range (5.0f, 2000.0f, 1.0f, 0.35f), FxSection::kDelayFreeDefMs, 2);
    addUnit (layout, ParamIds::delayFeedback, "Delay Feedback", 0.4f, 2);
    addUnit (layout, ParamIds::delayTone, "Delay Tone", 0.5f, 2);
    addUnit (layout, ParamIds::delayReturn, "Delay Return", 1.0f, 2);

    addChoice (layout, ParamIds::verbMode, "Reverb Mode", FxSection::verbModeChoices(), 0, 2);
    addUnit (layout, ParamIds::verbSize, "Reverb Size", 0.5f, 2);
    addUnit (layout, ParamIds::verbDecay, "Reverb Decay", 0.5f, 2);
    addFloat (layout, ParamIds::verbPreDelay, "Reverb Pre-delay", Range (0.0f, 200.0f, 1.0f), 0.0f, 2);
    addUnit (layout, ParamIds::verbWidth, "Reverb Width", 1.0f, 2);
    addUnit (layout, ParamIds::verbShimmer, "Reverb Shimmer", 0.5f, 2);
    addUnit (layout, ParamIds::verbDucking, "Reverb Ducking", 0.5f, 2);
    addFloat (layout, ParamIds::verbGateHold, "Reverb Gate Hold", Range (20.0f, 500.0f, 1.0f), FxSection::kVerbGateDefMs, 2);
    addUnit (layout, ParamIds::verbReturn, "Reverb Return", 1.0f, 2);

    addChoice (layout, ParamIds::driveCharacter, "Drive Character", FxSection::driveCharChoices(), 0, 2);
    addUnit (layout, ParamIds::driveCrush, "Drive Crush", 0.0f, 2);
    addUnit (layout, ParamIds::driveTone, "Drive Tone", 1.0f, 2);
    addUnit (layout, ParamIds::driveMix, "Drive Mix", 0.8f, 2);
    addUnit (layout, ParamIds::masterDelaySend, "Master Delay Send", 0.0f, 2);
    addUnit (layout, ParamIds::masterVerbSend, "Master Reverb Send", 0.0f, 2);
    addUnit (layout, ParamIds::masterDrive, "Master Drive", 0.0f, 2);
    // Attack, release and ratio use skewed ranges that favour their low ends; their defaults come
    // from FxSection.
    addFloat (layout, ParamIds::compAttack, "Comp Attack", Range (0.5f, 100.0f, 0.1f, 0.2950987f), FxSection::kCompAttackDefMs, 2);
    addFloat (layout, ParamIds::compRelease, "Comp Release", Range (20.0f, 1000.0f, 1.0f, 0.2766474f), FxSection::kCompReleaseDefMs, 2);
    addFloat (layout, ParamIds::compRatio, "Comp Ratio", Range (1.5f, 20.0f, 0.1f, 0.3463173f), FxSection::kCompRatioDef, 2);
    addUnit (layout, ParamIds::compMix, "Comp Mix", 1.0f, 2);
    addUnit (layout, ParamIds::driveAmount, "Drive Amount", 1.0f, 2);

    addBool (layout, ParamIds::arrangerOn, "Arranger", false, 1);
    // Scene is an integer from 1 to NUM_DRUM_PATTERNS, defaulting to 1. parameterChanged turns it
    // into the drum processor's 0-based host scene.
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { ParamIds::scene, 1 }, "Scene",
                                                           1, DrumProcessor::NUM_DRUM_PATTERNS, 1));
    addBool (layout, ParamIds::midiIn, "MIDI In", true, 1);
    addBool (layout, ParamIds::midiOut, "MIDI Out", true, 1);
    addBool (layout, ParamIds::soundOut, "Audio Out", true, 1);

    // Lanes are added in DrumLanes::kLanes order, and the same index picks the lane's default note
    // from kDefaultMidiNotes, so the two tables must stay in step.
    for (size_t lane = 0; lane < DrumLanes::kLanes.size(); ++lane)
    {
        const auto& info = DrumLanes::kLanes[lane];
        const juce::String name (info.displayName);

        addFloat (layout, DrumLanes::paramId (info, LaneSuffix::volume), name + " Vol", Range (0.0f, 1.0f, 0.01f), 0.7f, 1);
        addFloat (layout, DrumLanes::paramId (info, LaneSuffix::pan), name + " Pan", Range (-1.0f, 1.0f, 0.01f), 0.0f, 1);
        addBool (layout, DrumLanes::paramId (info, LaneSuffix::mute), name + " Mute", false, 1);
        addBool (layout, DrumLanes::paramId (info, LaneSuffix::solo), name + " Solo", false, 1);
        addFloat (layout, DrumLanes::paramId (info, LaneSuffix::eqLow), name + " EQ Low", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);
        addFloat (layout, DrumLanes::paramId (info, LaneSuffix::eqMid), name + " EQ Mid", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);
        addFloat (layout, DrumLanes::paramId (info, LaneSuffix::eqHigh), name + " EQ High", Range (-12.0f, 12.0f, 0.1f), 0.0f, 1);
        addUnit (layout, DrumLanes::paramId (info, LaneSuffix::delaySend), name + " Delay Send", 0.0f, 2);
        addUnit (layout, DrumLanes::paramId (info, LaneSuffix::verbSend), name + " Reverb Send", 0.0f, 2);
        addUnit (layout, DrumLanes::paramId (info, LaneSuffix::drive), name + " Drive", 0.0f, 2);
        // Channel range 0 to 16, defaulting to 10; only the display text is customised.
        layout.add (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID { DrumLanes::paramId (info, LaneSuffix::midiChannel), 1 }, name + " MIDI Ch", 0, 16, 10,
            juce::AudioParameterIntAttributes().withStringFromValueFunction (midiChannelText)));
        // The note numbers cover the full MIDI range of 0 to 127. playIncomingNotes and
        // sendMidiOutput compare and send this value directly.
        layout.add (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID { DrumLanes::paramId (info, LaneSuffix::midiNote), 1 }, name + " MIDI Note", 0, 127, kDefaultMidiNotes[lane]));
    }

    // Audio outputs come in a second pass, after every lane's other parameters, with version hint
    // 3. They are not automatable, and both text functions are set so that a host can show and
    // accept bus names. The range 0 to 8 covers the nine buses of createOutputBuses.
    for (const auto& info : DrumLanes::kLanes)
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID { DrumLanes::paramId (info, LaneSuffix::audioOut), 3 }, juce::String (info.displayName) + " Audio Out", 0, 8, 0,
            juce::AudioParameterIntAttributes()
                .withAutomatable (false)
                .withStringFromValueFunction (outputText)
                .withValueFromStringFunction ([] (const juce::String& text) { return outputFromText (text); })));
    }

    return layout;
}
