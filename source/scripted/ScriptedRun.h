#pragma once

#include <juce_events/juce_events.h>

class TinkerbeatAudioProcessorEditor;

/** A tool that drives the standalone application by itself for a planned stretch of time: it sets the tempo,
    loads presets, switches tabs and themes at planned beats of the standalone transport, and stops at the end.
    All planned times are beats from the transport start, 4 to a bar, so the run stays in time with the music.

    Started only by the auto-run harness, which first asks for the planned length. Message thread only; it
    talks to the audio thread through the processor's atomics. */
class ScriptedRun : private juce::Timer
{
public:
    ScriptedRun (TinkerbeatAudioProcessorEditor& editorToDrive, juce::String refusal, juce::String stopped);

    /** Stops the timer: the window closing ends a run. The editor first calls stop(), so that each tool puts
        back what it changed. */
    ~ScriptedRun() override;

    /** The planned length in seconds, or -1 with `error` filled when the run cannot be planned. */
    double estimateSeconds (juce::String& error);

    /** Plans the run, sets the tempo, and starts the transport after a short pre-roll. Outside the standalone
        application, or when the plan fails, only shows why. */
    void start();

    /** Ends the run: the tool puts back what it changed, then `message` is shown unless empty. With
        `stopTheTransport` the standalone transport stops too. */
    void stop (const juce::String& message, bool stopTheTransport);

    bool isRunning() const noexcept { return running; }

    /** Empty when the last run did what it planned; otherwise what it fell short of. A user stop of the
        transport is not a shortfall of itself. */
    const juce::String& shortfall() const noexcept { return runShortfall; }

    /** One 60 Hz tick: the pre-roll, then the tool's tick while the transport plays; a transport stopped by the
        user ends the run. */
    void timerCallback() override;

protected:
    static constexpr int kBeatsPerBar = 4;

    /** `text` in double quotes, as error messages name a preset or tab. */
    static juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    /** The index of the first preset library entry named `name`, case ignored; -1 when none is. */
    int findPreset (const juce::String& name) const;

    /** Prepares everything the run needs; false with a message in `error` when it cannot run. */
    virtual bool plan (juce::String& error) = 0;

    /** The run's tempo. */
    virtual double planBpm() const = 0;

    /** The planned length in seconds; valid after a successful plan. */
    virtual double planSeconds() const = 0;

    /** The first step of the run, before the transport starts. */
    virtual void runStarting() = 0;

    /** Called on every tick while the transport plays, with the transport's beat. */
    virtual void tick (double beat) = 0;

    /** Called before the transport check on every tick after the pre-roll; true consumes the tick. */
    virtual bool tickHoldingTransport() { return false; }

    /** Called once when the run ends, however it ends. */
    virtual void runStopped() {}

    void stopTransport();
    void startTransport();

    /** Loads entry `index` of the preset library through the preset row, as a user choosing it would, with the
        preset's arranger chain starting at `beat`. A preset already selected is loaded again. */
    void loadPreset (int index, double beat);

    void setShortfall (const juce::String& text) { runShortfall = text; }

    TinkerbeatAudioProcessorEditor& editor;

private:
    void endRun();

    const juce::String refusalMessage; // shown when a start is attempted outside the standalone application
    const juce::String stopMessage;    // shown when the user stops the transport during a run
    bool running = false;
    int preRollTicks = 0; // ticks still to wait before the transport starts
    juce::String runShortfall;

    JUCE_DECLARE_NON_COPYABLE (ScriptedRun)
};
