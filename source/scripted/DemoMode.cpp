/*
 * Turns the embedded demo script into a list of steps and plays them against the transport's beat.
 * Each step may load a preset and switch tab, and lasts a number of bars. planScript checks every
 * preset and tab name before a run, so a bad script fails up front. runStarting applies the first
 * step at once and tick applies each later one shortly before its beat. After the last step the
 * run either stops, or the transport stops and tickHoldingTransport fires the closing hits two
 * ticks later.
 */
#include "scripted/DemoMode.h"

#include "editor/PluginEditor.h"
#include "engine/processor/ParameterLookup.h"

#include <BinaryData.h>

namespace
{
constexpr const char* kScriptName = "DemoScript.json";

/** A step fires this many beats early, so that its preset lands before its first bar. */
constexpr double kStepLead = 0.1;
} // namespace

DemoController::DemoController (TinkerbeatAudioProcessorEditor& e)
    : ScriptedRun (e, "Demo mode runs in the standalone app only", "Demo stopped")
{
}

bool DemoController::plan (juce::String& error)
{
    // The embedded data is read with its size given explicitly.
    return planScript (juce::String::fromUTF8 (BinaryData::DemoScript_json, BinaryData::DemoScript_jsonSize), error);
}

bool DemoController::planScript (const juce::String& scriptText, juce::String& error)
{
    const auto script = juce::JSON::parse (scriptText);
    // The framework counts an array as an object too; only a real object is a script.
    if (script.getDynamicObject() == nullptr)
    {
        error = juce::String ("Demo: could not parse ") + kScriptName;
        return false;
    }

    const auto bpmValue = script.getProperty ("bpm", 120.0);
    // A bpm that is not a number falls back to 120, and any number is clamped to 20…300, so 500
    // plays at 300.
    bpm = juce::jlimit (20.0, 300.0, bpmValue.isDouble() || bpmValue.isInt() || bpmValue.isInt64() ? (double) bpmValue : 120.0);
    closureHit = (bool) script.getProperty ("closureHit", true);

    const auto* scriptSteps = script.getProperty ("steps", {}).getArray();
    if (scriptSteps == nullptr || scriptSteps->isEmpty())
    {
        error = juce::String ("Demo: no steps in ") + kScriptName;
        return false;
    }

    // Tab names are matched ignoring case, against the editor's tabs as they are when the script
    // is read.
    const auto tabNames = editor.tabs.getTabNames();
    steps.clear();

    for (const auto& element : *scriptSteps)
    {
        Step step;

        const auto presetName = element.getProperty ("preset", {}).toString().trim();
        if (presetName.isNotEmpty())
        {
            step.preset = findPreset (presetName);
            // A negative index means no preset has that name, and the whole script is rejected.
            if (step.preset < 0)
            {
                error = "Demo: unknown preset " + quoted (presetName) + " in " + kScriptName;
                return false;
            }
        }

        const auto tabName = element.getProperty ("tab", {}).toString().trim();
        if (tabName.isNotEmpty())
        {
            step.tab = tabNames.indexOf (tabName, true);
            if (step.tab < 0)
            {
                error = "Demo: unknown tab " + quoted (tabName) + " in " + kScriptName;
                return false;
            }
        }

        const auto bars = element.getProperty ("bars", 4.0);
        // Bars default to 4 and are clamped to 0.25…256, so a quarter bar is the shortest step.
        step.bars = juce::jlimit (0.25, 256.0, bars.isDouble() || bars.isInt() || bars.isInt64() ? (double) bars : 4.0);
        steps.push_back (step);
    }

    return true;
}

double DemoController::planSeconds() const
{
    double bars = 0.0;
    for (const auto& step : steps)
        bars += step.bars;
    // Bars times beats per bar gives beats, and times 60 / bpm gives seconds.
    return bars * kBeatsPerBar * 60.0 / bpm;
}

void DemoController::runStarting()
{
    // The counters are reset so a later run plays from the top, and the first step applies
    // immediately at beat 0.
    nextStep = 0;
    nextBeat = 0.0;
    closureTicks = 0;
    applyStep (0);
}

void DemoController::applyStep (size_t index)
{
    const auto& step = steps[index];
    // A field left at −1 keeps the current preset or tab.
    if (step.preset >= 0)
        loadPreset (step.preset, nextBeat);
    if (step.tab >= 0)
        editor.tabs.setCurrentTabIndex (step.tab, true);

    // nextBeat moves to this step's end, which is when the following step is due.
    nextBeat += kBeatsPerBar * step.bars;
    nextStep = index + 1;
}

void DemoController::tick (double beat)
{
    if (nextStep < steps.size())
    {
        // Each tick applies at most one step, kStepLead beats early: a step due at beat 16 fires
        // at 15.9.
        if (beat >= nextBeat - kStepLead)
            applyStep (nextStep);
        return;
    }

    if (closureHit)
    {
        // With closing hits the end also comes kStepLead early, and the countdown in closureTicks
        // takes over from there.
        if (beat >= nextBeat - kStepLead)
        {
            // The transport stops first; two ticks later the closing hits ring out over the silence.
            stopTransport();
            closureTicks = 2;
        }
        return;
    }

    // Without closing hits the run ends right at the last step's end, with no lead.
    if (beat >= nextBeat)
        stop ({}, true);
}

bool DemoController::tickHoldingTransport()
{
    // False means no closing hit is pending; it returns true on every tick of the countdown, the
    // firing tick included.
    if (closureTicks <= 0)
        return false;

    // The count of 2 set in tick reaches 0 on the second call, which fires the hits and then stops
    // the run.
    if (--closureTicks == 0)
    {
        fireClosureHits();
        stop ({}, false);
    }
    return true;
}

void DemoController::fireClosureHits()
{
    auto& processor = editor.audioProcessor;
    auto& drums = processor.drumProcessor;

    // The scene comes from the first chain slot while the arranger is on, otherwise from the
    // playing scene, and is clamped to a valid pattern index.
    const auto arrangerOn = ParameterLookup::rawValue (processor.parameters, ParamIds::arrangerOn).load() >= 0.5f;
    const auto scene = juce::jlimit (0, DrumProcessor::NUM_DRUM_PATTERNS - 1,
                                     arrangerOn ? drums.chain[0].scene.load() : drums.playingScene.load());

    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        const auto velocity = drums.velocities[scene][lane][0].load();
        // A lane fires only when its first step is on and its velocity is positive; the velocity
        // is capped at 1 and stored in the lane's hit request by an atomic exchange.
        if (drums.patterns[scene][lane][0].load() != 0 && velocity > 0.0f)
            drums.uiHitRequests[lane].exchange (juce::jmin (velocity, 1.0f));
    }
}
