// Writes the editor as PNG images for a person to look at, every page in both themes, at the plug-in's design size
// (1012 x 672) and the standalone's (1012 x 704), at scale 1 so that each pixel sits at the design's coordinates:
//
//     build/TinkerbeatShots <folder> [shot...]
//
// writes <shot>_<Plugin|Standalone>_<Light|Dark>.png for each row of the table below (Editor_Plugin_Dark.png,
// Grid_Standalone_Light.png ...), and for any tab of the editor that the table does not name, shown as it opens.
// Naming shots writes only those. Each image comes from a fresh processor and editor; a home folder of its own
// keeps the user's settings and presets out of them. No display is needed.

#include "ShotSession.h"

#include "engine/processor/ParameterLookup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace
{
//==============================================================================
// What a page shows in its shot. Each runs on a fresh session with the page's tab in front.

/** A generated pattern with a lane in per-step slot mode, a muted and a soloed lane, playing past the first beat:
    the playheads stand on step 5. */
void patternPlaying (ShotSession& s)
{
    auto& grid = s.editor->drumTab;
    juce::Random seeded (11);
    grid.randomizePattern (seeded);

    auto& drum = s.processor->drumProcessor;
    drum.setLaneStarMode (6, true);
    for (int step = 0; step < 16; step += 3)
        drum.patterns[0][6][step] = 1 + (step / 3) % 4;
    grid.updateButtonStates();

    auto& parameters = s.processor->parameters;
    ParameterLookup::parameter (parameters, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute)).setValueNotifyingHost (1.0f);
    ParameterLookup::parameter (parameters, DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::solo)).setValueNotifyingHost (1.0f);

    s.setPlaying (true);
    s.play (46);
    grid.timerCallback();
}

/** The same pattern with polymeter on: the lane boxes show and each lane spreads its steps over its loop length. */
void polymeterLanesPlaying (ShotSession& s)
{
    patternPlaying (s);

    auto& drum = s.processor->drumProcessor;
    drum.polymeterOn = true;
    const int clocks[][2] { { 3, 4 }, { 32, 16 }, { 6, 3 }, { 5, 4 }, { 16, 16 }, { 7, 8 }, { 12, 12 }, { 2, 16 } };
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        drum.laneStepsPerScene[0][lane] = clocks[lane][0];
        drum.laneLengthsPerScene[0][lane] = clocks[lane][1];
    }
    s.play (8); // the clock takes up the new geometry
    s.editor->drumTab.timerCallback();
}

/** A chain of six slots with the arranger on, half way through the third slot's first bar (9.75 beats). */
void chainPlaying (ShotSession& s)
{
    auto& drum = s.processor->drumProcessor;
    auto& arranger = s.editor->arrangerTab;
    drum.clearChain();
    const int entries[][2] { { 0, 1 }, { 0, 1 }, { 2, 2 }, { 1, 4 }, { 4, 1 }, { 3, 8 } };
    drum.setChainSlot (0, entries[0][0], entries[0][1]);
    for (int i = 1; i < (int) std::size (entries); ++i)
        drum.insertChainSlot (i, entries[i][0], entries[i][1]);
    arranger.chainReloaded();
    arranger.selectSlot (3);
    ParameterLookup::parameter (s.processor->parameters, ParamIds::arrangerOn).setValueNotifyingHost (1.0f);

    s.setPlaying (true);
    s.play (420);
    arranger.timerCallback();
}

/** A factory pattern that plays seven lanes, with sends, drive and compression on a few of them, playing while the
    pages' timers run: most meters and hit flashes have something to show. */
void mixPlaying (ShotSession& s)
{
    auto& presets = s.processor->presetManager;
    for (int i = 0; i < (int) presets.allPresets.size(); ++i)
        if (presets.allPresets[(size_t) i].name == "Industrial")
            presets.applyByIndex (i);

    const std::pair<juce::String, float> settings[] = {
        { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 0.6f },
        { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), 0.5f },
        { DrumLanes::paramId (DrumLanes::snare, LaneSuffix::verbSend), 0.5f },
        { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.6f },
        { ParamIds::masterComp, 0.8f },
    };
    for (const auto& [id, value] : settings)
    {
        auto& parameter = ParameterLookup::parameter (s.processor->parameters, id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    s.setPlaying (true);
    s.playAWhile();
}

//==============================================================================
struct Shot
{
    juce::String name; // the file name's first part
    juce::String tab;  // the tab in front
    void (*prepare) (ShotSession&); // what the page shows; none: the page as it opens
};

/** Every shot. A tab that no row names is written too, as it opens, under its own name. */
const Shot kShots[] = {
    { "Editor", "Grid", nullptr }, // the window as it opens, with the Default preset
    { "Grid", "Grid", patternPlaying },
    { "GridPolymeter", "Grid", polymeterLanesPlaying },
    { "Arranger", "Arranger", chainPlaying },
    { "Kit", "Kit", mixPlaying },
    { "Mixer", "Mixer", mixPlaying },
    { "FX", "FX", mixPlaying },
};

const std::pair<juce::AudioProcessor::WrapperType, const char*> kWrappers[] = {
    { juce::AudioProcessor::wrapperType_VST3, "Plugin" },
    { juce::AudioProcessor::wrapperType_Standalone, "Standalone" },
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** The table's rows, then a plain row for each tab it leaves out. */
std::vector<Shot> allShots()
{
    std::vector<Shot> shots (std::begin (kShots), std::end (kShots));

    for (const auto& tab : ShotSession (juce::AudioProcessor::wrapperType_Standalone).editor->tabs.getTabNames())
        if (std::none_of (shots.begin(), shots.end(), [&] (const Shot& shot) { return tab == shot.tab; }))
            shots.push_back ({ tab, tab, nullptr });
    return shots;
}

bool writeShot (const Shot& shot, juce::AudioProcessor::WrapperType wrapper, const char* wrapperName, int theme,
                const juce::File& folder)
{
    ShotSession session (wrapper);
    if (session.editor == nullptr || ! session.showTab (shot.tab))
    {
        std::fprintf (stderr, "no editor with a tab named %s\n", shot.tab.toRawUTF8());
        return false;
    }

    session.editor->setTheme (theme);
    if (shot.prepare != nullptr)
        shot.prepare (session);
    session.editor->updatePlayButtonText(); // the transport was started by code, not by the button

    const auto file = folder.getChildFile (shot.name + "_" + wrapperName + (theme == 0 ? "_Light" : "_Dark") + ".png");
    const auto written = writePng (session.snapshot(), file);
    std::printf ("%s %s\n", written ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
    return written;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder> [shot...]\n", argv[0]);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::StringArray chosen;
    for (int i = 2; i < argc; ++i)
        chosen.add (argv[i]);

    const auto home = juce::File::createTempFile ("tinkerbeat-shots-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        const auto shots = allShots();

        for (const auto& name : chosen)
            if (std::none_of (shots.begin(), shots.end(), [&] (const Shot& shot) { return name == shot.name; }))
            {
                std::fprintf (stderr, "no shot named %s\n", name.toRawUTF8());
                ok = false;
            }

        for (const auto& shot : shots)
            if (chosen.isEmpty() || chosen.contains (shot.name))
                for (const auto& [wrapper, wrapperName] : kWrappers)
                    for (const auto theme : { 0, 1 })
                        ok = writeShot (shot, wrapper, wrapperName, theme, folder) && ok;
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
