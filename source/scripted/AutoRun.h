#pragma once

#include <juce_events/juce_events.h>

#include <functional>

class ScriptedRun;
class TinkerbeatAudioProcessorEditor;

/** The auto-run harness: lets an outside script run demo mode or the screenshot tool in the standalone
    application without anyone at the keyboard. The process environment names the tool:

        TKB_AUTORUN         "demo" or "screenshots" (case ignored)
        TKB_AUTORUN_STATUS  path of a JSON status file ("state", "tool", "message", "seconds", "width", "height")
        TKB_AUTORUN_GO      path of a file whose appearance starts the run (default: start once armed)
        TKB_AUTORUN_QUIT    "0" keeps the application open at the end (default: quit)

    The status goes "armed" (1.5 s after the window opened, with the planned length), "running", then "done"
    3 s after the tool stopped, or "error" with a message at any point; then the application quits, with exit
    code 0 after "done" and kFailureExitCode after "error". Message thread only. */
class AutoRunController : private juce::Timer
{
public:
    /** The application's exit code after an "error". */
    static constexpr int kFailureExitCode = 1;

    /** How long the harness waits for the go file, by the clock. */
    static constexpr double kGoTimeoutSeconds = 120.0;

    /** A steady clock in seconds. */
    using Clock = std::function<double()>;

    explicit AutoRunController (TinkerbeatAudioProcessorEditor&);

    /** Stops the timer. A run still under way when the window closes is reported as an error. */
    ~AutoRunController() override;

    /** Reads the environment and, in the standalone application, arms the harness. Called once, at the end of
        the editor's construction. */
    void begin();

    /** Writes the status file, when there is one, with the given state and message. */
    void writeStatus (const juce::String& state, const juce::String& message);

    /** Ends the harness in the error state: a tool still running is stopped first, the message is shown, and
        the application quits unless asked to stay. */
    void fail (const juce::String& message);

    /** Ends the harness in the done state and quits unless asked to stay. */
    void finish();

    /** One 20 Hz tick of the current phase: arming, waiting for the go file, running, grace. */
    void timerCallback() override;

    /** True from begin() until the harness ends, by fail() or finish(). */
    bool isActive() const noexcept { return isTimerRunning(); }

    /** Measures the wait for the go file by another clock than the system's steady one (a test's own). */
    void useClock (Clock secondsNow) { clock = std::move (secondsNow); }

private:
    enum Phase
    {
        arming,
        waitingForGo,
        runningTool,
        grace
    };

    /** Decrements `ticks`; true on the tick on which it was 1 or less before. */
    bool countedDown() { return ticks-- <= 1; }

    /** Gives the application its exit code and asks it to quit, unless asked to stay. */
    void end (bool failed);

    TinkerbeatAudioProcessorEditor& editor;
    ScriptedRun* tool = nullptr; // the editor's demo or screenshot tool; null when none
    juce::String toolName;       // lower case
    int phase = arming;
    juce::File statusFile;       // empty for none
    juce::File goFile;           // empty for none
    bool quitWhenDone = true;
    double seconds = 0.0;        // the tool's planned length; 0 until estimated
    int ticks = 0;               // count-down of the arming, running and grace phases
    Clock clock;                 // the go file's wait is timed by it: a late timer must not stretch it
    double waitStarted = 0.0;    // the clock when the wait for the go file began

    JUCE_DECLARE_NON_COPYABLE (AutoRunController)
};
