#pragma once

#include "scripted/ScriptedRun.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Demo mode: plays the embedded "DemoScript.json" as a short tour through presets and tabs at the script's
    tempo, and ends with one closing hit of the last pattern's downbeat. */
class DemoController : public ScriptedRun
{
public:
    /** One step of the script. */
    struct Step
    {
        int preset = -1; // index in the preset library's list; -1 keeps the current preset
        int tab = -1;    // index of the editor's tab; -1 keeps the current tab
        double bars = 4.0;
    };

    explicit DemoController (TinkerbeatAudioProcessorEditor&);

    /** Reads a script in the embedded script's format into the plan; false with a message in `error` when it
        is not a script or names a preset or tab that does not exist. plan() reads the embedded script. */
    bool planScript (const juce::String& scriptText, juce::String& error);

    /** The planned steps, as the last plan read them. */
    const std::vector<Step>& plannedSteps() const noexcept { return steps; }
    bool endsWithClosingHit() const noexcept { return closureHit; }

    bool plan (juce::String& error) override;
    double planBpm() const override { return bpm; }
    double planSeconds() const override;

private:
    void runStarting() override;
    void tick (double beat) override;
    bool tickHoldingTransport() override;

    void applyStep (size_t index);

    /** One-shot hits of every lane whose first step is on in the scene in play (the first chain slot's scene
        while the arranger is on). */
    void fireClosureHits();

    double bpm = 120.0;
    bool closureHit = true;
    std::vector<Step> steps;
    size_t nextStep = 0;
    double nextBeat = 0.0; // beat at which the next step starts
    int closureTicks = 0;  // ticks still to wait before the closing hits; 0 when none are pending
};
