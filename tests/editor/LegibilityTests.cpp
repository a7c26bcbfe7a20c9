// Every page painted in both themes, as the screenshots are (twice the design size), and measured where the design
// puts text and state marks: the contrast of text against its ground must reach WCAG's AA level of 4.5:1, and that
// of what shows a state (the current tab, the arranger's progress line, the playhead, a meter's level) 3:1. Texts
// are shown whole, and no mark is drawn through them.

#include "editor/ArrangerTimeline.h"
#include "editor/DialogButtons.h"
#include "editor/MessageStrip.h"
#include "support/Contrast.h"
#include "support/DrawnText.h"
#include "support/EditorTest.h"
#include "support/Pixels.h"
#include "pages/SampleFiles.h"
#include "pages/WaveformGeometry.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace
{
using Editor = TinkerbeatAudioProcessorEditor;
using Area = std::function<juce::Rectangle<int> (Editor&)>;

constexpr double kText = 4.5;  // AA for text
constexpr double kState = 3.0; // AA for what shows a control's state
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
    std::function<void (Editor&)> finish = {}; // closes what `prepare` opened over the page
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
    return { "the current tab against the others", foot (front), foot ((front + 1) % numTabs), kState, kState };
}

/** The foot of a segment of a segmented control, inside its outline and below its text's descenders, where the
    shown one carries its mark. */
juce::Rectangle<int> footOf (Editor& editor, juce::Component& segment)
{
    return inContent (editor, segment, { 8, segment.getHeight() - 3, segment.getWidth() - 16, 2 });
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

// The playhead on step 9 of every lane, in the scene being edited; the Snare's steps there are off.
constexpr int kSnare = 1;
constexpr int kPlayheadStep = 8;

void playheadOnStep (Editor& editor)
{
    for (auto& step : editor.audioProcessor.drumProcessor.playheadSteps)
        step = kPlayheadStep;
    editor.drumTab.timerCallback();
}

/** The strip of the page left of a Snare cell, where the playhead's halo shows around the cell on its step. */
Area leftOfSnareCell (int step)
{
    return [step] (Editor& editor) {
        const auto cell = editor.drumTab.cellBounds (kSnare, step);
        return inContent (editor, editor.drumTab, { cell.getX() - 4, cell.getY() + 10, 4, cell.getHeight() - 20 });
    };
}

Area insideSnareCell (int step)
{
    return [step] (Editor& editor) { return inContent (editor, editor.drumTab, editor.drumTab.cellBounds (kSnare, step).reduced (10)); };
}

//==============================================================================
// The mixer and the effects page: the Kick's fader and two effect meters, one quiet, one loud.
Area onKickFader (std::function<juce::Rectangle<int> (int centreX, int capCentre)> place)
{
    return [place] (Editor& editor) {
        auto& fader = editor.mixerTab.faders[0];
        const auto capCentre = (int) fader.getPositionOfValue (fader.getValue());
        return inContent (editor, fader, place (fader.getWidth() / 2, capCentre));
    };
}

void metersShowLevels (Editor& editor)
{
    editor.fxTab.delayMeter.level = 0.5f;
    editor.fxTab.reverbMeter.level = 0.89f; // amber just below the top
}

Area onMeter (LevelMeter FXTab::*meter, std::function<juce::Rectangle<int> (int height)> place)
{
    return [meter, place] (Editor& editor) {
        auto& m = editor.fxTab.*meter;
        return inContent (editor, m, place (m.getHeight()));
    };
}

//==============================================================================
// Warnings: a missing sample on the kit page, another on the sample page, and the status strip's warning.
void missingOnKitPage (Editor& editor)
{
    editor.audioProcessor.drumProcessor.setSlotMissing (2, 3, "/old/kits/Clap Old.wav");
    editor.refreshKitTab();
}

void missingOnSamplePage (Editor& editor)
{
    auto& drum = editor.audioProcessor.drumProcessor;
    drum.setSlotMissing (4, 2, "/old/kits/Tom Old.wav");
    drum.selectedLane = 4;
    drum.selectedSlot = 2;
    editor.sampleTab.timerCallback();
}

MessageStrip& stripOf (Editor& editor)
{
    for (auto* child : editor.content.getChildren())
        if (auto* strip = dynamic_cast<MessageStrip*> (child))
            return *strip;

    throw std::logic_error ("the editor has no status strip");
}

//==============================================================================
// The preset row, used as a person does: the browser, and the question before a user preset is deleted.
InlineDialog* openDialog (Editor& editor)
{
    for (auto* child : editor.content.getChildren())
        if (auto* dialog = dynamic_cast<InlineDialog*> (child))
            return dialog;
    return nullptr;
}

void openBrowser (Editor& editor, DesktopUser& user, bool userSection)
{
    editor.audioProcessor.showUserPresets = userSection;
    user.click (editor.presetCombo);
    dispatchPendingMessages();
    ASSERT_NE (editor.presetPanel, nullptr);
    ASSERT_EQ (editor.presetPanel->isShowingUser(), userSection);
}

void closeBrowser (Editor& editor, DesktopUser& user)
{
    if (editor.presetPanel != nullptr)
        user.click (*editor.presetPanel, { 4, 4 }); // outside the drawn panel
    dispatchPendingMessages();
}

/** The confirmation of "Delete" for a user preset, opened through the Edit button. */
void askToDeleteAUserPreset (Editor& editor, DesktopUser& user)
{
    auto& combo = editor.presetCombo;
    if (editor.audioProcessor.presetManager.allPresets.size() == (size_t) editor.audioProcessor.presetManager.numSystemPresets)
    {
        editor.audioProcessor.presetManager.saveAsUser ("Mine");
        editor.refreshPresetCombo();
    }
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText (i) == "Mine")
            combo.setSelectedId (combo.getItemId (i), juce::sendNotificationSync);

    user.click (editor.savePresetButton);
    auto* prompt = openDialog (editor);
    ASSERT_NE (prompt, nullptr);
    user.click (dialogButton (*prompt, "Delete"));
    ASSERT_NE (openDialog (editor), nullptr);
}

juce::TextButton& confirmationButton (Editor& editor, const juce::String& text)
{
    auto* dialog = openDialog (editor);
    if (dialog == nullptr)
        throw std::logic_error ("no dialog is open");
    return dialogButton (*dialog, text);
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
protected:
    DesktopUser user { editor };
};
} // namespace

TEST_F (Legibility, TextAndStateMarksReachTheContrastOfWcagAaInBothThemes)
{
    SampleFiles sampleFiles;
    const int numTabs = editor.tabs.getNumTabs();
    auto& person = user;

    const std::vector<Page> pages {
        { "Grid", 0, [] (Editor& e) { slotSteps (e); playheadOnStep (e); },
          { { "the current scene's number", [] (Editor& e) { return wholeOf (e, e.drumTab.getSceneSelector().getButton (0), 4); }, {}, kText, kText },
            { "a slot number on a full bar", withinCell (0, { 8, 8, 22, 22 }), {}, kText, kText },
            { "a slot number above a half bar", withinCell (2, { 8, 8, 22, 10 }), {}, kText, kText },
            { "a slot number on a half bar", withinCell (2, { 8, 20, 22, 10 }), {}, kText, kText },
            { "the playhead's edge against a cell", leftOfSnareCell (kPlayheadStep), insideSnareCell (kPlayheadStep + 1), kState, kState },
            { "the playhead's edge against the panel", leftOfSnareCell (kPlayheadStep), leftOfSnareCell (kPlayheadStep + 2), kState, kState } } },
        { "Arranger", 1, chainPlaying,
          { { "the keypad's highlighted scene", [] (Editor& e) { return wholeOf (e, e.arrangerTab.getTimeline().getKeypadButton (2), 4); }, {}, kText, kText },
            { "the playing slot's scene", [] (Editor& e) { return playingCell (e, { 10, 10, 20, 20 }); }, {}, kText, kText },
            { "the playing slot's bar count", [] (Editor& e) { return playingCell (e, { 28, 2, 10, 12 }); }, {}, kText, kText },
            { "the progress line on the playing slot", [] (Editor& e) { return playingCell (e, { 2, 6, 8, 6 }); }, {}, kState, kState },
            { "the end-of-chain arrow", [] (Editor& e) {
                  auto& timeline = e.arrangerTab.getTimeline();
                  return inContent (e, timeline, timeline.getAppendRect().withSizeKeepingCentre (20, 16));
              }, {}, kState, kState } } },
        { "Kit", 2, [] (Editor& e) { e.audioProcessor.drumProcessor.clearSlot (0, 3); missingOnKitPage (e); },
          { { "\"(empty)\"", [] (Editor& e) { return wholeOf (e, e.kitTab.slotLabels[0][3], 4); }, {}, kText, kText },
            { "a missing sample's name", [] (Editor& e) { return wholeOf (e, e.kitTab.slotLabels[2][3], 4); }, {}, kText, kText } } },
        { "Sample", 3, [&sampleFiles] (Editor& e) { hitWithItsEndLeftOut (e, sampleFiles.hit); }, waveformPlaces() },
        { "Sample, a missing slot", 3, missingOnSamplePage,
          { { "the missing sample's name in the header", [] (Editor& e) { return wholeOf (e, e.sampleTab.nameLabel); }, {}, kText, kText },
            { "\"... is missing\" in the waveform view", inWaveform ([] (juce::Rectangle<int> view) { return view.withSizeKeepingCentre (200, 24); }), {}, kText, kText } } },
        { "Mixer", 4, [] (Editor&) {},
          { { "a fader's centre line on its handle", onKickFader ([] (int x, int y) { return juce::Rectangle<int> (x - 6, y - 1, 12, 2); }),
              onKickFader ([] (int x, int y) { return juce::Rectangle<int> (x - 6, y - 5, 12, 2); }), kState, kState } } },
        { "FX", 5, metersShowLevels,
          { { "a quiet meter against its track", onMeter (&FXTab::delayMeter, [] (int h) { return juce::Rectangle<int> (3, h - 25, 8, 15); }),
              onMeter (&FXTab::delayMeter, [] (int) { return juce::Rectangle<int> (3, 5, 8, 15); }), kState, kState },
            { "a loud meter's amber against its track", onMeter (&FXTab::reverbMeter, [] (int) { return juce::Rectangle<int> (3, 10, 8, 2); }),
              onMeter (&FXTab::reverbMeter, [] (int) { return juce::Rectangle<int> (3, 2, 8, 5); }), kState, kState } } },
        { "Status strip, a warning", 6,
          [] (Editor& e) {
              e.setStickyWarning ("Missing sample(s): Clap Old.wav");
              expireStatusMessage (e);
          },
          { { "the warning", [] (Editor& e) { auto& strip = stripOf (e); return wholeOf (e, strip, 8); }, {}, kText, kText } },
          [] (Editor& e) { e.setStickyWarning ({}); } },
        { "Preset browser, System section", 0, [&person] (Editor& e) { openBrowser (e, person, false); },
          { { "the shown section's pill against the other",
              [] (Editor& e) { return footOf (e, e.presetPanel->systemButton); },
              [] (Editor& e) { return footOf (e, e.presetPanel->userButton); }, kState, kState } },
          [&person] (Editor& e) { closeBrowser (e, person); } },
        { "Preset browser, User section", 0,
          [&person] (Editor& e) {
              openBrowser (e, person, true);
              ASSERT_TRUE (e.presetPanel->entries().empty()) << "a user preset hides the message";
          },
          { { "the shown section's pill against the other",
              [] (Editor& e) { return footOf (e, e.presetPanel->userButton); },
              [] (Editor& e) { return footOf (e, e.presetPanel->systemButton); }, kState, kState },
            { "the message in place of user presets", [] (Editor& e) { return e.presetPanel->list.getBounds(); }, {}, kText, kText } },
          [&person] (Editor& e) { closeBrowser (e, person); } },
        { "Delete confirmation", 0, [&person] (Editor& e) { askToDeleteAUserPreset (e, person); },
          { { "\"Delete\"", [] (Editor& e) { return wholeOf (e, confirmationButton (e, "Delete"), 4); }, {}, kText, kText } },
          [&person] (Editor& e) { person.click (confirmationButton (e, "Delete")); } }, // no user preset is left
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

            if (page.finish)
                page.finish (editor);
        }
    }
}

namespace
{
/** The smallest rectangle holding every pixel of the area that differs from `ground`: the ink of what is drawn
    there. Empty when there is none. */
juce::Rectangle<int> inkBox (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    juce::Rectangle<int> box;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! pixels::near (image.getPixelAt (x, y), ground, 8))
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
    return box;
}

/** The pixels of the area that differ between two images. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace

TEST_F (Legibility, ProgressLineStopsShortOfThePlayingSlotsNumbers)
{
    // With the line near the cell's left edge (15 %), both numbers stand clear of it: the reference.
    struct Crossing
    {
        const char* number;
        juce::Rectangle<int> whereItIs; // in the cell, clear of the other number
        float progress;                 // puts the line through it
    };
    const Crossing crossings[] {
        { "the scene number", { 8, 10, 20, 22 }, 0.5f },
        { "the bar count", { 29, 1, 10, 13 }, 0.85f },
    };

    auto& drum = editor.audioProcessor.drumProcessor;
    editor.tabs.setCurrentTabIndex (1);

    for (const auto themeIndex : { Theme::kLightIndex, Theme::kDarkIndex })
    {
        editor.setTheme (themeIndex);
        const juce::String themeName (themeIndex == Theme::kLightIndex ? "Light" : "Dark");
        chainPlaying (editor);
        const auto reference = paintAtTwice (editor);

        for (const auto& crossing : crossings)
        {
            drum.slotProgress = crossing.progress;
            editor.arrangerTab.timerCallback();
            const auto image = paintAtTwice (editor);

            const auto search = playingCell (editor, crossing.whereItIs) * kScale;
            const auto number = inkBox (reference, search, Theme::gActive->accent);
            ASSERT_FALSE (number.isEmpty()) << themeName << ": no ink of " << crossing.number;

            // The line did move into the cell's middle, and left the number and a pixel around it as they were.
            const auto cell = playingCell (editor, { 0, 0, 40, 40 }) * kScale;
            EXPECT_GT (differingPixels (reference, image, cell), 0) << themeName << ": the line did not move";
            EXPECT_EQ (differingPixels (reference, image, number.expanded (kScale)), 0)
                << themeName << ": the progress line at " << crossing.progress << " crosses " << crossing.number;
        }
    }
}

TEST_F (Legibility, DamagedPresetsFileIsSaidWholeInTheUserSection)
{
    const std::string damaged = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half";
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithData (damaged.data(), damaged.size()));

    for (const auto themeIndex : { Theme::kLightIndex, Theme::kDarkIndex })
    {
        editor.setTheme (themeIndex);
        const juce::String themeName (themeIndex == Theme::kLightIndex ? "Light" : "Dark");
        openBrowser (editor, user, true);
        auto& panel = *editor.presetPanel;

        const auto text = panel.getEmptyText();
        ASSERT_TRUE (panel.entries().empty());
        ASSERT_GT (juce::Font (15.0f).getStringWidthFloat (text), (float) panel.list.getWidth())
            << "\"" << text << "\" would fit the list on one line: nothing to show whole";

        // The panel's own painting (the rows and pills are its children), glyph by glyph.
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
        drawnText::Recorder recorder (image);
        {
            juce::Graphics g (recorder);
            panel.paint (g);
        }

        EXPECT_EQ (drawnText::spelled (recorder.glyphs, text + ".").removeCharacters (" "), text.removeCharacters (" "))
            << themeName << ": the text is cut";

        int spilled = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                spilled += ! panel.getPanelBounds().expanded (1).contains (x, y) && image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_EQ (spilled, 0) << themeName << ": the text runs out of the panel"; // whose outline straddles its edge

        closeBrowser (editor, user);
    }
}
