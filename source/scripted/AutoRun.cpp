#include "scripted/AutoRun.h"

#include "editor/PluginEditor.h"

namespace
{
constexpr int kTicksPerSecond = 20;
constexpr int kArmingTicks = 30; // 1.5 s for the window to settle
constexpr int kGraceTicks = 60;  // 3 s for the last sounds to ring out
constexpr double kOverrunSeconds = 60.0;

juce::String environmentValue (const char* name, const juce::String& fallback = {})
{
    return juce::SystemStats::getEnvironmentVariable (name, fallback).trim();
}
} // namespace

AutoRunController::AutoRunController (TinkerbeatAudioProcessorEditor& e)
    : editor (e), clock ([] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; })
{
}

AutoRunController::~AutoRunController()
{
    // An outside script waits for the status to change; a window closed mid-run must not leave it "running".
    if (isTimerRunning())
    {
        writeStatus ("error", "auto-run: the window closed before the run ended");
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->setApplicationReturnValue (kFailureExitCode);
    }
    stopTimer();
}

void AutoRunController::begin()
{
    const auto requested = environmentValue ("TKB_AUTORUN");
    if (requested.isEmpty())
        return;

    toolName = requested.toLowerCase();
    if (toolName == "demo")
        tool = &editor.demoController;
    else if (toolName == "screenshots")
        tool = &editor.shotController;

    if (const auto status = environmentValue ("TKB_AUTORUN_STATUS"); status.isNotEmpty())
        statusFile = juce::File::getCurrentWorkingDirectory().getChildFile (status);
    if (const auto go = environmentValue ("TKB_AUTORUN_GO"); go.isNotEmpty())
        goFile = juce::File::getCurrentWorkingDirectory().getChildFile (go);
    quitWhenDone = environmentValue ("TKB_AUTORUN_QUIT", "1") != "0";

    if (! editor.isStandalone())
    {
        tool = nullptr;
        writeStatus ("error", "auto-run works in the standalone app only");
        return;
    }

    // An unknown tool arms like a known one and fails at the end of arming, so the outside script that named it
    // hears of it instead of waiting for a status that never comes.
    editor.resizableCorner.reset();
    phase = arming;
    ticks = kArmingTicks;
    startTimerHz (kTicksPerSecond);
}

void AutoRunController::timerCallback()
{
    if (! isTimerRunning())
        return;

    switch (phase)
    {
        case arming:
        {
            if (! countedDown())
                return;

            if (tool == nullptr)
            {
                fail ("auto-run: unknown tool \"" + toolName + "\"");
                return;
            }

            juce::String error;
            seconds = tool->estimateSeconds (error);
            if (seconds <= 0.0)
            {
                seconds = 0.0;
                fail (error.isNotEmpty() ? error : "auto-run: nothing to do");
                return;
            }

            writeStatus ("armed", {});
            phase = waitingForGo;
            waitStarted = clock();
            return;
        }

        case waitingForGo:
        {
            if (goFile != juce::File() && ! goFile.existsAsFile())
            {
                // Timed by the clock: on a loaded machine the timer's ticks come late, and counting them waits longer.
                if (clock() - waitStarted >= kGoTimeoutSeconds)
                    fail ("auto-run: timed out waiting for the go signal");
                return;
            }

            tool->start();
            if (! tool->isRunning())
            {
                fail ("auto-run: the tool refused to start");
                return;
            }

            writeStatus ("running", {});
            phase = runningTool;
            ticks = juce::jmax (1, juce::roundToInt ((seconds + kOverrunSeconds) * kTicksPerSecond));
            return;
        }

        case runningTool:
        {
            if (tool->isRunning())
            {
                if (countedDown())
                    fail ("auto-run: the tool overran its estimate");
                return;
            }

            phase = grace;
            ticks = kGraceTicks;
            return;
        }

        case grace:
        {
            if (! countedDown())
                return;

            // A tool that did less than it planned (screenshots not written) has not succeeded.
            if (const auto shortfall = tool->shortfall(); shortfall.isNotEmpty())
                fail (shortfall);
            else
                finish();
            return;
        }

        default:
            return;
    }
}

void AutoRunController::fail (const juce::String& message)
{
    stopTimer();

    // Ends the tool's run the way its own end does, so that what it changed (the theme) is put back.
    if (tool != nullptr && tool->isRunning())
        tool->stop ({}, true);

    writeStatus ("error", message);
    editor.showFeedback (message);
    end (true);
}

void AutoRunController::finish()
{
    stopTimer();
    writeStatus ("done", {});
    end (false);
}

void AutoRunController::end (bool failed)
{
    tool = nullptr;

    auto* application = juce::JUCEApplicationBase::getInstance();
    if (application == nullptr)
        return;

    // Set even when the application stays open: a script that closes it later still learns how the run ended.
    application->setApplicationReturnValue (failed ? kFailureExitCode : 0);
    if (quitWhenDone)
        application->systemRequestedQuit();
}

void AutoRunController::writeStatus (const juce::String& state, const juce::String& message)
{
    if (statusFile == juce::File())
        return;

    auto* status = new juce::DynamicObject();
    status->setProperty ("state", state);
    status->setProperty ("tool", toolName);
    if (message.isNotEmpty())
        status->setProperty ("message", message);
    if (seconds > 0.0)
    {
        status->setProperty ("seconds", seconds);
        status->setProperty ("width", editor.getWidth());
        status->setProperty ("height", editor.getHeight());
    }

    // Written aside and moved into place, so that a script polling the file never reads half of it.
    const auto text = juce::JSON::toString (juce::var (status), false, 15);
    juce::TemporaryFile temporary (statusFile);
    if (temporary.getFile().replaceWithText (text, false, false, "\r\n"))
        temporary.overwriteTargetFileWithTemporary();
}
