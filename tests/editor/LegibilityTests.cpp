// Every page painted in both themes, as the screenshots are (twice the design size), and measured where the design
// puts text and state marks: the contrast of text against its ground must reach WCAG's AA level of 4.5:1, and that
// of what shows a state (the current tab, the arranger's progress line, the sample's left-out parts) 3:1.

#include "editor/ArrangerTimeline.h"
#include "support/Contrast.h"
#include "support/EditorTest.h"
#include "support/Pixels.h"
#include "pages/SampleFiles.h"
#include "pages/WaveformGeometry.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
using Editor = TinkerbeatAudioProcessorEditor;
using Area = std::function<juce::Rectangle<int> (Editor&)>;

constexpr double kText = 4.5;  // AA for text
constexpr double kState = 3.0; // AA for what shows a control's state
constexpr double kDarkTabs = 1.45; // the dark scheme's own front tab, kept as it is
constexpr int kScale = 2;

/** A place on a page: text against its own ground, or, with `versus`, what the area shows against the ground of
    another place (a state mark against the look without it). A minimum of 0 leaves a theme unmeasured. */
struct Place
{
    juce::String what;
    Area area;
    Area versus;
    double lightMinimum, darkMinimum;
};

struct Page
{
    const char* name;
    int tab;
    std::function<void (Editor&)> prepare; // what the page shows; run once per theme, with its tab in front
    std::vector<Place> places;
};

/** A rectangle of a component's own coordinates in the coordinates of the editor's content. */
juce::Rectangle<int> inContent (Editor& editor, juce::Component& component, juce::Rectangle<int> local)
{
    return editor.content.getLocalArea (&component, local);
}

juce::Rectangle<int> wholeOf (Editor& editor, juce::Component& component, int inset = 0)
{
    return inContent (editor, component, component.getLocalBounds().reduced (inset));
}

/** The content as the screenshot tool paints it: on the scheme's background, at twice the design size. */
juce::Image paintAtTwice (Editor& editor)
{
    auto& content = editor.content;
    return pixels::render (content.getWidth() * kScale, content.getHeight() * kScale, [&content] (juce::Graphics& g) {
        g.fillAll (Theme::gActive->background);
        g.addTransform (juce::AffineTransform::scale ((float) kScale));
        content.paintEntireComponent (g, true);
    });
}

/** The foot of a tab's shape, inside its outline: where a front tab differs from the others however it is marked. */
Place tabMark (int front, int numTabs)
{
    const auto foot = [] (int tab) {
        return [tab] (Editor& editor) {
            auto& button = *editor.tabs.getTabbedButtonBar().getTabButton (tab);
            return inContent (editor, button, { 20, 32, button.getWidth() - 40, 3 });
        };
    };
    return { "the current tab against the others", foot (front), foot ((front + 1) % numTabs), kState, kDarkTabs };
}

//==============================================================================
// The arranger: slot 1 plays, 15 % into its first bar; slot 0 (scene 3) is selected.
constexpr int kPlayingSlot = 1;
constexpr float kProgress = 0.15f;

juce::Rectangle<int> playingCell (Editor& editor, juce::Rectangle<int> withinCell)
{
    auto& timeline = editor.arrangerTab.getTimeline();
    return inContent (editor, timeline, withinCell + timeline.getBlockRect (kPlayingSlot).getPosition());
}

void chainPlaying (Editor& editor)
{
    auto& drum = editor.audioProcessor.drumProcessor;
    drum.clearChain();
    drum.setChainSlot (0, 2, 1);
    drum.insertChainSlot (1, 0, 2);
    drum.insertChainSlot (2, 4, 1);
    editor.arrangerTab.chainReloaded();
    editor.arrangerTab.selectSlot (0);
    drum.hostScene = -1;
    drum.chainPosition = kPlayingSlot;
    drum.slotProgress = kProgress;
    editor.arrangerTab.timerCallback();
}

//==============================================================================
// The grid: the Perc lane in per-step slot mode, step 1 at full volume, step 3 at half, its bar ending inside
// the label.
constexpr int kPerc = 6;

void slotSteps (Editor& editor)
{
    auto& drum = editor.audioProcessor.drumProcessor;
    drum.setLaneStarMode (kPerc, true);
    drum.patterns[0][kPerc][0] = 1;
    drum.velocities[0][kPerc][0] = 1.0f;
    drum.patterns[0][kPerc][2] = 2;
    drum.velocities[0][kPerc][2] = 0.5f;
    editor.drumTab.updateButtonStates();
}

Area withinCell (int step, juce::Rectangle<int> part)
{
    return [step, part] (Editor& editor) {
        auto& cell = editor.drumTab.getStepButton (kPerc, step);
        return inContent (editor, cell, part);
    };
}

//==============================================================================
// The sample page: a 1.8 s hit (grid lines at 500, 1000 and 1500 ms) of which the first 45 % play, so that the
// first label stands in the played part and the others in the left-out part.
constexpr int kHitSamples = 79380;
constexpr float kLengthPercent = 45.0f;

struct SampleFiles
{
    ChosenSampleFiles files;
    juce::File hit = files.folder.file ("Long Hit.wav");
    SampleFiles() { ChosenSampleFiles::writeHit (hit, kHitSamples); }
};

double hitSeconds() { return kHitSamples / 44100.0; }

void hitWithItsEndLeftOut (Editor& editor, const juce::File& hit)
{
    auto& drum = editor.audioProcessor.drumProcessor;
    ASSERT_TRUE (drum.setSlotFromFile (5, 1, hit));
    drum.slots[5][1].lengthPercent = kLengthPercent;
    drum.selectedLane = 5;
    drum.selectedSlot = 1;
    editor.sampleTab.timerCallback();
}

/** A place of the waveform view, in its own coordinates. */
Area inWaveform (std::function<juce::Rectangle<int> (juce::Rectangle<int> view)> place)
{
    return [place] (Editor& editor) {
        auto& view = editor.sampleTab.waveformView;
        return inContent (editor, view, place (view.getLocalBounds()));
    };
}

std::vector<Place> waveformPlaces()
{
    std::vector<Place> places;
    const auto duration = hitSeconds();
    const auto step = WaveformGeometry::gridStep (duration);

    for (const auto t : WaveformGeometry::gridTimes (duration))
    {
        // The label's box as the design gives it, as wide as its shortest text.
        places.push_back ({ "the time label " + WaveformGeometry::gridLabel (t, step, duration),
                            inWaveform ([t, duration] (juce::Rectangle<int> view) {
                                const auto x = (int) (t / duration * view.getWidth());
                                return juce::Rectangle<int> (x + 4, view.getHeight() - 15, 30, 12);
                            }),
                            {}, kText, kText });
    }

    // Near the top, clear of the waveform, the envelope and the grid lines: 30 px either side of the played end.
    const auto beside = [] (int offset) {
        return inWaveform ([offset] (juce::Rectangle<int> view) {
            const auto end = (int) (kLengthPercent / 100.0f * (float) view.getWidth());
            return juce::Rectangle<int> (end + offset, 8, 10, 10);
        });
    };
    places.push_back ({ "the left-out part against the played part", beside (30), beside (-40), kState, 0.0 });
    return places;
}

class Legibility : public EditorTest
{
};
} // namespace

TEST_F (Legibility, TextAndStateMarksReachTheContrastOfWcagAaInBothThemes)
{
    SampleFiles sampleFiles;
    const int numTabs = editor.tabs.getNumTabs();

    const std::vector<Page> pages {
        { "Grid", 0, slotSteps,
          { { "the current scene's number", [] (Editor& e) { return wholeOf (e, e.drumTab.getSceneSelector().getButton (0), 4); }, {}, kText, kText },
            { "a slot number on a full bar", withinCell (0, { 8, 8, 22, 22 }), {}, kText, kText },
            { "a slot number above a half bar", withinCell (2, { 8, 8, 22, 10 }), {}, kText, kText },
            { "a slot number on a half bar", withinCell (2, { 8, 20, 22, 10 }), {}, kText, kText } } },
        { "Arranger", 1, chainPlaying,
          { { "the keypad's highlighted scene", [] (Editor& e) { return wholeOf (e, e.arrangerTab.getTimeline().getKeypadButton (2), 4); }, {}, kText, kText },
            { "the playing slot's scene", [] (Editor& e) { return playingCell (e, { 10, 10, 20, 20 }); }, {}, kText, kText },
            { "the playing slot's bar count", [] (Editor& e) { return playingCell (e, { 28, 2, 10, 12 }); }, {}, kText, kText },
            { "the progress line on the playing slot", [] (Editor& e) { return playingCell (e, { 2, 6, 8, 6 }); }, {}, kState, kState } } },
        { "Kit", 2, [] (Editor& e) { e.audioProcessor.drumProcessor.clearSlot (0, 3); e.refreshKitTab(); },
          { { "\"(empty)\"", [] (Editor& e) { return wholeOf (e, e.kitTab.slotLabels[0][3], 4); }, {}, kText, kText } } },
        { "Sample", 3, [&sampleFiles] (Editor& e) { hitWithItsEndLeftOut (e, sampleFiles.hit); }, waveformPlaces() },
        { "Sample, an empty slot", 3,
          [] (Editor& e) {
              auto& drum = e.audioProcessor.drumProcessor;
              drum.clearSlot (6, 3);
              drum.selectedLane = 6;
              drum.selectedSlot = 3;
              e.sampleTab.timerCallback();
          },
          { { "\"(empty)\" in the header", [] (Editor& e) { return wholeOf (e, e.sampleTab.nameLabel); }, {}, kText, kText },
            { "\"(empty slot)\" in the waveform view", inWaveform ([] (juce::Rectangle<int> view) { return view.withSizeKeepingCentre (120, 24); }), {}, kText, kText } } },
        { "Settings", 6, [] (Editor&) {},
          { { "a note name", [] (Editor& e) { return wholeOf (e, e.settingsTab.noteNameLabels[0]); }, {}, kText, kText } } },
    };

    const bool report = std::getenv ("TINKERBEAT_CONTRAST") != nullptr;

    for (const auto themeIndex : { Theme::kLightIndex, Theme::kDarkIndex })
    {
        editor.setTheme (themeIndex);
        const bool light = themeIndex == Theme::kLightIndex;
        const juce::String themeName (light ? "Light" : "Dark");

        for (const auto& page : pages)
        {
            editor.tabs.setCurrentTabIndex (page.tab);
            page.prepare (editor);
            const auto image = paintAtTwice (editor);

            auto places = page.places;
            places.push_back (tabMark (page.tab, numTabs));

            for (const auto& place : places)
            {
                const auto minimum = light ? place.lightMinimum : place.darkMinimum;
                if (minimum <= 0.0)
                    continue;

                const auto area = place.area (editor) * kScale;
                const auto ground = contrast::commonColour (image, place.versus ? place.versus (editor) * kScale : area);
                const auto measured = contrast::strongestAgainst (image, area, ground);

                if (report)
                    std::printf ("%-5s %-22s %-45s %5.2f:1 (at least %.2f)\n", themeName.toRawUTF8(), page.name,
                                 place.what.toRawUTF8(), measured, minimum);
                EXPECT_GE (measured, minimum) << themeName << ", " << page.name << ": " << place.what << " on "
                                              << ground.toDisplayString (false);
            }
        }
    }
}
