#pragma once

#include "scripted/ScriptedRun.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The screenshot tool: renders every page with chosen factory presets, in both themes, to PNG files in the
    "resources" folder of the source tree the application was built in. Plays the transport at 120 BPM while it
    works: a preset loads two bars before its first shot, theme and tab switch half a beat before each capture,
    and the capture comes 0.15 beats after its bar. */
class ShotController : public ScriptedRun
{
public:
    struct Shot
    {
        int tab = 0;
        int theme = 1;           // 0 Light, 1 Dark
        int preset = 0;          // index in the preset library's list
        juce::String label;      // file-name part
        double atBar = 0.0;      // bar of the capture
        double presetAtBar = -1; // bar at which to load the preset; -1 for no load
    };

    explicit ShotController (TinkerbeatAudioProcessorEditor&);

    /** The "resources" folder of the first folder above `executable`, at most 12 levels up, that holds a
        "CMakeLists.txt" file and a "resources" folder; a missing file when there is none. */
    static juce::File findSourceTreeResources (const juce::File& executable);

    /** The file name of a shot: "Screenshot_" + label + "_" + "Light" or "Dark" + ".PNG". */
    static juce::String fileNameFor (const Shot& shot);

    /** Where the search for the source tree starts: the running executable unless told otherwise. */
    void searchSourceTreeFrom (const juce::File& executable) { searchStart = executable; }

    const std::vector<Shot>& plannedShots() const noexcept { return shots; }
    const juce::File& outputFolder() const noexcept { return outputDir; }
    int filesWritten() const noexcept { return written; }

    bool plan (juce::String& error) override;
    double planBpm() const override { return 120.0; }
    double planSeconds() const override;

private:
    void runStarting() override;
    void tick (double beat) override;
    void runStopped() override;

    /** Sets shot i's theme and tab, and moves the pointer off the window. */
    void prepare (size_t index);

    /** Moves the mouse pointer, when it is over the window, to a corner of a screen outside it: a control under
        the pointer would be pictured in its hover look. */
    void movePointerOffTheWindow();

    /** Writes shot i's file: the window's content at twice its design size. */
    void capture (size_t index);

    /** "Screenshots: only N of M written to resources". */
    juce::String shortfallText() const;

    std::vector<Shot> shots;
    juce::File outputDir;
    size_t nextShot = 0;
    int written = 0;
    bool presetLoaded = false; // the current shot's preset load is done, or not needed
    bool prepared = false;     // the current shot's theme and tab are set
    int savedTheme = 1;        // the theme in force before the run, put back at its end
    juce::File searchStart = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
};
