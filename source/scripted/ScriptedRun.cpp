/*
 * Runs a scripted tool from a 60 Hz message-thread timer. start() refuses outside the standalone
 * wrapper, then asks the subclass to plan. It stops the transport so that beats count from 0, sets
 * the tempo and lets runStarting() do its first step. The transport starts only after a pre-roll
 * of ticks. Each later tick hands the transport's current beat to the subclass's tick(), unless
 * tickHoldingTransport() takes it first. A transport found stopped ends the run as a user stop.
 * Both stop() and that path go through endRun() and then runStopped().
 */
#include "scripted/ScriptedRun.h"

#include "editor/PluginEditor.h"

namespace
{
constexpr int kTicksPerSecond = 60;
constexpr double kMinBpm = 20.0, kMaxBpm = 300.0;
} // namespace

ScriptedRun::ScriptedRun (TinkerbeatAudioProcessorEditor& editorToDrive, juce::String refusal, juce::String stopped)
    : editor (editorToDrive), refusalMessage (std::move (refusal)), stopMessage (std::move (stopped))
{
}

ScriptedRun::~ScriptedRun() { stopTimer(); }

int ScriptedRun::findPreset (const juce::String& name) const
{
    const auto& presets = editor.audioProcessor.presetManager.allPresets;
    // A linear search, so the first of several entries with the same name wins; the index is the
    // position in allPresets.
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name.equalsIgnoreCase (name))
            return (int) i;
    return -1;
}

double ScriptedRun::estimateSeconds (juce::String& error)
{
    // Planning here fills the subclass's plan, and start() plans again from scratch, so an
    // estimate never has to come before a start.
    return plan (error) ? planSeconds() : -1.0;
}

void ScriptedRun::start()
{
    auto& processor = editor.audioProcessor;
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        editor.showFeedback (refusalMessage);
        return;
    }

    juce::String error;
    if (! plan (error))
    {
        editor.showFeedback (error);
        return;
    }

    runShortfall.clear();

    // A stopped transport stands at beat 0, so every run counts its beats from 0.
    processor.setStandalonePlaying (false);

    // The processor gets the tempo clamped to 20–300 BPM, while the stepper below is set to
    // planBpm() as it stands, without notifying its listeners.
    processor.standaloneBpm.exchange (juce::jlimit (kMinBpm, kMaxBpm, planBpm()));
    editor.bpmStepper.setValue (planBpm(), juce::dontSendNotification);
    editor.drumTab.setFollowArranger (true);

    runStarting();

    // Two audio blocks, so that the audio thread has taken the preset runStarting loaded before the transport
    // runs; never fewer than two ticks.
    const auto blockMilliseconds = processor.getBlockSize() * 1000.0 / juce::jmax (processor.getSampleRate(), 1.0);
    // With 512-sample blocks at 44100 Hz a block lasts about 11.6 ms, and 2 × 11.6 × 60 / 1000 ≈
    // 1.4 rounds to 1, raised to the floor of 2. With 4096 samples, about 92.9 ms gives 11 ticks.
    // The jmax in the line above keeps a zero sample rate from dividing by zero.
    preRollTicks = juce::jmax (2, juce::roundToInt (2.0 * blockMilliseconds * kTicksPerSecond / 1000.0));

    running = true;
    startTimerHz (kTicksPerSecond);
}

void ScriptedRun::stop (const juce::String& message, bool stopTheTransport)
{
    endRun();

    if (stopTheTransport)
        stopTransport();

    runStopped();

    if (message.isNotEmpty())
        editor.showFeedback (message);
}

void ScriptedRun::endRun()
{
    // running is cleared as well as the timer, so that any callback still arriving returns at the
    // check in timerCallback().
    stopTimer();
    running = false;
    preRollTicks = 0;
}

void ScriptedRun::timerCallback()
{
    if (! running)
        return;

    if (preRollTicks >= 1)
    {
        // The tick that brings the count to zero starts the transport and returns, so the first
        // tick() call comes one timer tick later.
        if (--preRollTicks == 0)
            startTransport();
        return;
    }

    if (tickHoldingTransport())
        return;

    if (editor.audioProcessor.standalonePlaying.load())
    {
        tick (editor.audioProcessor.currentBeat);
        return;
    }

    // The transport stopped without the tool asking: the user pressed Stop.
    endRun();
    runStopped();
    if (stopMessage.isNotEmpty())
        editor.showFeedback (stopMessage);
}

void ScriptedRun::stopTransport()
{
    editor.audioProcessor.setStandalonePlaying (false);
    editor.updatePlayButtonText();
}

void ScriptedRun::startTransport()
{
    editor.audioProcessor.setStandalonePlaying (true);
    editor.updatePlayButtonText();
}

void ScriptedRun::loadPreset (int index, double beat)
{
    // The anchor beat is stored before the combo change below, which is what runs the preset load.
    editor.audioProcessor.drumProcessor.arrangerAnchor.exchange (beat);

    // Selecting the entry already selected notifies nobody; the preset is loaded again all the same.
    auto& combo = editor.presetCombo;
    // Combo IDs are one-based, because ID 0 means no selection in a JUCE ComboBox: library entry 0
    // is ID 1.
    const auto id = index + 1;
    if (combo.getSelectedId() == id)
    {
        if (combo.onChange)
            combo.onChange();
    }
    else
    {
        combo.setSelectedId (id, juce::sendNotificationSync);
    }
}
