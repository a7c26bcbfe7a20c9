#pragma once

// What the scripted-run tests share: a standalone editor on a prepared processor, with the audio blocks, the
// tools' 60 Hz ticks and the harness's 20 Hz ticks driven by the test in step, 1/60 s of audio per tick, so a
// run of 40 s takes a moment and every test sees the same sequence.

#include "editor/EditorRig.h"
#include "support/ScopedTheme.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/** Sets environment variables for its lifetime (an empty value unsets one) and puts the old values back. */
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment (std::vector<std::pair<juce::String, juce::String>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name.toRawUTF8());
            previous.push_back ({ name, old != nullptr ? std::optional<juce::String> (old) : std::nullopt });
            set (name, value.isNotEmpty() ? std::optional<juce::String> (value) : std::nullopt);
        }
    }

    ~ScopedEnvironment()
    {
        for (auto it = previous.rbegin(); it != previous.rend(); ++it)
            set (it->first, it->second);
    }

private:
    static void set (const juce::String& name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name.toRawUTF8(), value->toRawUTF8(), 1);
        else
            ::unsetenv (name.toRawUTF8());
    }

    std::vector<std::pair<juce::String, std::optional<juce::String>>> previous;
};

/** Unsets the harness's variables unless a test sets them, so that the runner's own environment cannot start
    a tool in a test editor. */
inline std::vector<std::pair<juce::String, juce::String>> autoRunEnvironment (
    std::vector<std::pair<juce::String, juce::String>> values = {})
{
    std::vector<std::pair<juce::String, juce::String>> all { { "TKB_AUTORUN", {} },
                                                             { "TKB_AUTORUN_STATUS", {} },
                                                             { "TKB_AUTORUN_GO", {} },
                                                             { "TKB_AUTORUN_QUIT", {} } };
    for (const auto& value : values)
        for (auto& entry : all)
            if (entry.first == value.first)
                entry.second = value.second;
    return all;
}

/** A folder that looks like the source tree to the screenshot tool: "CMakeLists.txt" and "resources/", with
    the place of an application two levels below. */
struct ScratchSourceTree : ScratchFolder
{
    ScratchSourceTree() : ScratchFolder ("tree")
    {
        folder.getChildFile ("CMakeLists.txt").replaceWithText ("# a source tree\n");
        resources().createDirectory();
        application().getParentDirectory().createDirectory();
    }

    juce::File resources() const { return folder.getChildFile ("resources"); }
    juce::File application() const { return folder.getChildFile ("build/app/Tinkerbeat"); }
};

class ScriptedRunRig
{
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr int kSamplesPerTick = 735; // 1/60 s

    explicit ScriptedRunRig (std::vector<std::pair<juce::String, juce::String>> environment = {},
                             Wrapper wrapper = Wrapper::standalone)
        : variables (autoRunEnvironment (std::move (environment))), rig (wrapper)
    {
        auto& processor = *rig.processor;
        processor.setRateAndBufferSizeDetails (kSampleRate, kSamplesPerTick);
        processor.prepareToPlay (kSampleRate, kSamplesPerTick);
        block.setSize (processor.getTotalNumOutputChannels(), kSamplesPerTick);
    }

    TinkerbeatAudioProcessorEditor& editor() { return *rig.editor; }
    TinkerbeatAudioProcessor& processor() { return *rig.processor; }

    /** 1/60 s: one audio block, then the tools' ticks, and every third time the harness's. */
    void tick()
    {
        midi.clear();
        rig.processor->processBlock (block, midi);

        editor().demoController.timerCallback();
        editor().shotController.timerCallback();
        if (++ticks % 3 == 0)
            editor().autoRunController.timerCallback();
    }

    /** Ticks until `done` holds, for at most `seconds`; false when it never did. */
    bool tickUntil (const std::function<bool()>& done, double seconds)
    {
        for (int i = 0; i < juce::roundToInt (seconds * 60.0); ++i)
        {
            if (done())
                return true;
            tick();
        }
        return done();
    }

    void tickFor (double seconds) { tickUntil ([] { return false; }, seconds); }

    /** The harness's ticks alone, with no audio: for the phases that only count. */
    void harnessTicks (int count)
    {
        for (int i = 0; i < count; ++i)
            editor().autoRunController.timerCallback();
    }

private:
    ScopedTheme keepTheme { *Theme::gActive };
    ScopedEnvironment variables;

public:
    EditorRig rig;

private:
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int ticks = 0;
};

/** The framework takes an application object only in a program that makes one at start-up, as the standalone
    application does, and knows such a program by its factory: this names one for as long as it lives. Comes
    before the application among its bases, so that the factory is there when the application is made. */
struct ApplicationProgram
{
    ApplicationProgram() : previous (juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    }

    ~ApplicationProgram() { juce::JUCEApplicationBase::createInstance = previous; }

    juce::JUCEApplicationBase::CreateInstanceFunction previous;
};

/** Stands in for the standalone application while it lives: it counts the harness's requests to quit (and does not
    quit) and keeps the exit code the harness gives it. */
class RecordingApplication : private ApplicationProgram,
                             public juce::JUCEApplicationBase
{
public:
    int quitRequests = 0;

    int exitCode() const { return getApplicationReturnValue(); }

    const juce::String getApplicationName() override { return "Tinkerbeat"; }
    const juce::String getApplicationVersion() override { return "test"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { ++quitRequests; }
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
};

/** A clock that stands still until the test moves it. */
struct ManualClock
{
    double now = 1000.0;
    AutoRunController::Clock reader() { return [this] { return now; }; }
};

/** The status file's object, or a void var when there is none or it is not JSON. */
inline juce::var readStatus (const juce::File& file)
{
    return file.existsAsFile() ? juce::JSON::parse (file.loadFileAsString()) : juce::var();
}

inline juce::String stateOf (const juce::File& file) { return readStatus (file).getProperty ("state", {}).toString(); }
