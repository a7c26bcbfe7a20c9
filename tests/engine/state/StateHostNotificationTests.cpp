// What a host hears while a state or preset is applied: every changed value, but no change gesture. A host in
// touch or latch automation mode records automation for a gesture, so a gesture here would write the loaded
// values into the project's automation.

#include "StateTestsCommon.h"

#include <set>

using namespace statetest;

namespace
{
/** Stands in for the host: records the parameters it is told about and the gestures around them. */
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    bool heard (TinkerbeatAudioProcessor& p, const juce::String& id) const
    {
        auto* parameter = p.parameters.getParameter (id);
        return parameter != nullptr && changed.count (parameter->getParameterIndex()) > 0;
    }

    juce::AudioProcessor& processor;
    std::set<int> changed;
    int gestureBegins = 0;
    int gestureEnds = 0;
};

/** A user's edit as the editor's attachments make it: one gesture around the new value. */
void editAsUser (TinkerbeatAudioProcessor& processor, const juce::String& id, float normalised)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}
} // namespace

TEST (StateHostNotification, HostRestoreTellsTheHostEveryValueWithoutAGesture)
{
    const auto kickVolume = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume);
    const auto closedHatAudioOut = DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::audioOut);

    ScopedFreshHome home;

    TinkerbeatAudioProcessor source;
    set (source, ParamIds::swing, 0.4f);
    set (source, ParamIds::arrangerOn, 1.0f);
    set (source, ParamIds::delayFeedback, 0.2f);
    set (source, kickVolume, 0.3f);
    set (source, closedHatAudioOut, 5.0f);
    const auto saved = hostState (source);

    TinkerbeatAudioProcessor processor;
    HostRecorder host (processor);
    restoreHostState (processor, saved);

    for (const auto& id : juce::StringArray { ParamIds::swing, ParamIds::arrangerOn, ParamIds::delayFeedback, kickVolume,
                                              closedHatAudioOut })
        EXPECT_TRUE (host.heard (processor, id)) << id;
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (host.gestureEnds, 0);

    // The recorder does hear gestures: a user's edit after the restore is one.
    editAsUser (processor, ParamIds::swing, 0.1f);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);
}

TEST (StateHostNotification, PresetLoadTellsTheHostEveryValueWithoutAGesture)
{
    const auto kickVolume = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume);

    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    for (int i = 0; i < manager.numSystemPresets; ++i)
    {
        SCOPED_TRACE (manager.allPresets[(size_t) i].name);

        // Values no preset holds, so that the load changes them and has to report them.
        editAsUser (processor, ParamIds::delayFeedback, 0.97f);
        editAsUser (processor, kickVolume, 0.01f);

        HostRecorder host (processor);
        ASSERT_TRUE (manager.applyByIndex (i));

        EXPECT_TRUE (host.heard (processor, ParamIds::delayFeedback));
        EXPECT_TRUE (host.heard (processor, kickVolume));
        EXPECT_EQ (host.gestureBegins, 0);
        EXPECT_EQ (host.gestureEnds, 0);
    }
}
