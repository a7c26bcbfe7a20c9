/*
 * Tests for the arranger page, run on an editor shown on screen with tab 1 open. A helper writes
 * chains straight into the drum processor, lets the page catch up and reads the chain back as
 * {scene, bars} pairs. It presses keypad buttons, cells and the Length stepper through a simulated
 * mouse. The tests check the editing rules for append, replace, repeat, insert and delete,
 * including the 32-slot limit. They also check dragging a cell, the Length field's units, the
 * edit's effect on playback, the selection after a state restore, the cells' pixels in both
 * themes, and which areas a timer tick repaints.
 */
#include "editor/ArrangerTab.h"
#include "editor/ArrangerTimeline.h"
#include "editor/EditorOnScreen.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"

#include <vector>

namespace
{
// The status text expected whenever a full chain refuses one more slot.
const juce::String kChainFull = juce::CharPointer_UTF8 ("Chain is full \xe2\x80\x94 delete a slot to add more");

/** The arranger page of an editor on screen. */
struct ArrangerOnScreen : EditorOnScreen
{
    ArrangerOnScreen() { showTab (1); }

    /** Replaces the chain with these {scene, bars} entries and lets the page catch up as after a preset load. */
    void loadChain (const std::vector<std::pair<int, int>>& entries)
    {
        // front() is read below, so loadChain needs at least one entry. Slot 0 is set in place
        // after clearing, and the rest are inserted after it in order.
        drum().clearChain();
        drum().setChainSlot (0, entries.front().first, entries.front().second);
        for (size_t i = 1; i < entries.size(); ++i)
            drum().insertChainSlot ((int) i, entries[i].first, entries[i].second);
        // Tells the page that the chain changed underneath it, as a preset load does, so that its
        // cells and caret are rebuilt.
        arranger.chainReloaded();
    }

    std::vector<std::pair<int, int>> chain()
    {
        std::vector<std::pair<int, int>> entries;
        // Reads the count first, then that many chain entries, giving the order the page shows
        // them in.
        for (int i = 0; i < drum().chainCount.load(); ++i)
            entries.emplace_back (drum().chain[i].scene, drum().chain[i].bars);
        return entries;
    }

    void clickSlot (int slot) { mouse->click (timeline, timeline.getBlockRect (slot).getCentre()); }
    void clickAppend() { mouse->click (timeline, timeline.getAppendRect().getCentre()); }
    void pressKey (int scene) { mouse->click (timeline.getKeypadButton (scene)); }

    /** The Length field's text and one of its two buttons. */
    juce::String lengthText()
    {
        // Returns the first Label child of the stepper, or an empty string when the stepper has
        // none.
        for (auto* c : timeline.getLengthStepper().getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label->getText();
        return {};
    }
    juce::Button& lengthButton (const juce::String& text)
    {
        for (auto* c : timeline.getLengthStepper().getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && button->getButtonText() == text)
                return *button;
        // Throwing makes a test that asks for a missing button fail at once rather than click
        // something else.
        throw std::runtime_error ("no such button");
    }

    /** The highlighted keypad button, or -1. */
    int highlightedKey()
    {
        // A key counts as highlighted when its button colour equals the active theme's accent;
        // with no match, all 16 keys are unlit.
        for (int k = 0; k < 16; ++k)
            if (timeline.getKeypadButton (k).findColour (juce::TextButton::buttonColourId) == Theme::gActive->accent)
                return k;
        return -1;
    }

    ArrangerTab& arranger = editor->arrangerTab;
    ArrangerTimeline& timeline = arranger.getTimeline();
};

// Turns a braced list into a vector, so that EXPECT_EQ compares it with chain() as the same type.
std::vector<std::pair<int, int>> entries (std::initializer_list<std::pair<int, int>> list) { return list; }
} // namespace

//==============================================================================
TEST (ArrangerPage, AOneSlotChainAppendsKeypadScenesAndKeepsTheAppendCellSelected)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 } });

    EXPECT_TRUE (s.arranger.appendCaretSelected());
    EXPECT_EQ (s.lengthText(), "1 bar");
    EXPECT_EQ (s.highlightedKey(), -1);
    // Cells are 40 px square on a 50 px pitch, so the append cell sits at 66 + 50 = 116.
    EXPECT_EQ (s.timeline.getBlockRect (0), juce::Rectangle<int> (66, 54, 40, 40));
    EXPECT_EQ (s.timeline.getAppendRect(), juce::Rectangle<int> (116, 54, 40, 40));

    s.pressKey (2);
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 2, 1 } }));
    EXPECT_EQ (s.status(), withHelp ("Added scene 3", "action.arrangerscene"));
    // Appending leaves the append cell selected, so a second press of the same key appends again.
    EXPECT_TRUE (s.arranger.appendCaretSelected());

    s.pressKey (2);
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 2, 1 }, { 2, 1 } }));
}

TEST (ArrangerPage, TheSelectedSlotsOwnSceneRepeatsItOtherKeysReplaceIt)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 }, { 4, 3 }, { 1, 1 } });

    s.clickSlot (1);
    EXPECT_EQ (s.status(), withHelp ("Arranger slot 2 selected", "action.arrangerslot"));
    EXPECT_EQ (s.highlightedKey(), 4);
    EXPECT_EQ (s.lengthText(), "3 bars");

    s.pressKey (6); // another scene: the slot takes it and keeps its bars
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 6, 3 }, { 1, 1 } }));
    EXPECT_EQ (s.status(), withHelp ("Slot 2: scene 7", "action.arrangerscene"));

    // Pressing the selected slot's own scene adds a one-bar slot after it and moves the caret
    // there; it does not lengthen the slot.
    s.pressKey (6); // its own scene: one more bar of it as a slot of its own, selected
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 6, 3 }, { 6, 1 }, { 1, 1 } }));
    EXPECT_EQ (s.arranger.getCaret(), 2);
    EXPECT_EQ (s.status(), withHelp ("Added scene 7", "action.arrangerscene"));
}

TEST (ArrangerPage, AFullChainMovesTheAppendCellAsideDisablesInsertAndRefusesMoreScenes)
{
    ArrangerOnScreen s;
    std::vector<std::pair<int, int>> sixteen (16, { 3, 1 });
    s.loadChain (sixteen);
    // With 16 slots the append cell wraps to the start of the second row, at y = 54 + 50 = 104, so
    // a row holds 16 cells.
    EXPECT_EQ (s.timeline.getAppendRect(), juce::Rectangle<int> (66, 104, 40, 40)); // start of the second row

    std::vector<std::pair<int, int>> full (32, { 3, 1 });
    s.loadChain (full);
    // Slot 31 is the 16th cell of row two: 66 + 15 × 50 = 816, with the append cell one pitch
    // further on at 866.
    EXPECT_EQ (s.timeline.getBlockRect (31), juce::Rectangle<int> (816, 104, 40, 40));
    EXPECT_EQ (s.timeline.getAppendRect(), juce::Rectangle<int> (866, 104, 40, 40));
    EXPECT_FALSE (s.timeline.getInsertButton().isEnabled());

    s.pressKey (5); // appending
    EXPECT_EQ (s.status(), withHelp (kChainFull, "action.arrangerscene"));
    s.clickSlot (4);
    s.pressKey (3); // repeating the slot's own scene
    EXPECT_EQ (s.status(), withHelp (kChainFull, "action.arrangerscene"));
    // Both the append and the repeat were refused, and the chain still holds its 32 slots.
    EXPECT_EQ (s.chain(), full);

    s.mouse->click (s.timeline.getInsertButton());
    // The disabled insert button changes nothing when clicked.
    EXPECT_EQ (s.chain(), full);
}

TEST (ArrangerPage, InsertCopiesTheTargetSlotForOneBarAfterTheSelection)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 2 }, { 5, 4 } });

    s.mouse->click (s.timeline.getInsertButton()); // the append cell: a copy of the last slot at the end
    EXPECT_EQ (s.chain(), entries ({ { 0, 2 }, { 5, 4 }, { 5, 1 } }));
    EXPECT_EQ (s.arranger.getCaret(), 2);
    EXPECT_EQ (s.status(), withHelp ("Added arranger slot 3", "action.arrangeraddafter"));

    s.clickSlot (0);
    s.mouse->click (s.timeline.getInsertButton());
    EXPECT_EQ (s.chain(), entries ({ { 0, 2 }, { 0, 1 }, { 5, 4 }, { 5, 1 } }));
    EXPECT_EQ (s.arranger.getCaret(), 1);
}

TEST (ArrangerPage, DeleteRemovesTheSelectionOrTheLastSlotButNeverTheOnlyOne)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } });

    // With the append cell selected, delete takes the last slot.
    s.mouse->click (s.timeline.getDeleteButton()); // the append cell: the last slot goes, the cell stays selected
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 1, 1 }, { 2, 1 } }));
    EXPECT_TRUE (s.arranger.appendCaretSelected());
    EXPECT_EQ (s.status(), withHelp ("Deleted arranger slot 4", "action.arrangerdelete"));

    s.clickSlot (2); // the selected last slot: the new last slot is selected
    s.mouse->click (s.timeline.getDeleteButton());
    EXPECT_EQ (s.chain(), entries ({ { 0, 1 }, { 1, 1 } }));
    EXPECT_EQ (s.arranger.getCaret(), 1);

    s.clickSlot (0); // a middle slot: the next one moves into its place and is selected
    s.mouse->click (s.timeline.getDeleteButton());
    EXPECT_EQ (s.chain(), entries ({ { 1, 1 } }));
    EXPECT_EQ (s.arranger.getCaret(), 0);
    EXPECT_EQ (s.status(), withHelp ("Deleted arranger slot 1", "action.arrangerdelete"));

    // Sets a known status so the check below can show that deleting the only slot posts no message
    // at all.
    s.editor->showFeedback ("quiet");
    s.mouse->click (s.timeline.getDeleteButton());
    EXPECT_EQ (s.chain(), entries ({ { 1, 1 } }));
    EXPECT_EQ (s.status(), "quiet");
}

TEST (ArrangerPage, DraggingASlotChangesItsSceneTwelvePixelsAStepWithinTheSixteen)
{
    struct Case { int startScene, dragUp, expected; };
    // One scene step per 12 px of upward drag, rounded and clamped to scenes 0–15. 3 px rounds to
    // no change, 18 px is 1.5 steps and rounds to 2, giving scene 5, and ±400 px reaches the ends
    // at 15 and 0.
    const Case cases[] = {
        { 3, 3, 3 },     // below the threshold
        { 3, 12, 4 },
        { 3, -12, 2 },
        { 3, 18, 5 },    // 1.5 rounds away from zero
        { 3, 400, 15 },
        { 3, -400, 0 },
    };

    for (const auto& c : cases)
    {
        ArrangerOnScreen s;
        s.loadChain ({ { c.startScene, 2 } });
        const auto centre = s.timeline.getBlockRect (0).getCentre();
        s.mouse->drag (s.timeline, centre, centre - juce::Point<int> (0, c.dragUp));

        EXPECT_EQ (s.chain(), entries ({ { c.expected, 2 } })) << c.dragUp;
        // An unchanged scene reads as a plain selection of slot 1; a changed one names the new
        // scene, counted from 1.
        const auto expectedStatus = c.expected == c.startScene ? juce::String ("Arranger slot 1 selected")
                                                               : "Slot 1: scene " + juce::String (c.expected + 1);
        EXPECT_EQ (s.status(), withHelp (expectedStatus, c.expected == c.startScene ? "action.arrangerslot"
                                                                                                    : "action.arrangerscene"));
    }
}

TEST (ArrangerPage, TheLengthFieldCountsBarsOrLoopsWithPolymeter)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 }, { 2, 2 } });
    s.clickSlot (1);
    EXPECT_EQ (s.lengthText(), "2 bars");

    s.mouse->click (s.lengthButton ("+"));
    EXPECT_EQ (s.chain()[1], std::make_pair (2, 3));
    EXPECT_EQ (s.status(), withHelp ("Slot 2: 3 bars", "action.arrangerbars"));

    s.drum().polymeterOn = true;
    // Calling the page's timer callback directly stands in for the tick that would pick up the
    // change.
    s.arranger.timerCallback(); // the settings page switched polymeter on: the field follows within a tick
    EXPECT_EQ (s.lengthText(), "3 loops");

    s.mouse->click (s.lengthButton ("-"));
    s.mouse->click (s.lengthButton ("-"));
    EXPECT_EQ (s.lengthText(), "1 loop");
    EXPECT_EQ (s.status(), withHelp ("Slot 2: 1 loop", "action.arrangerbars"));
}

//==============================================================================
TEST (ArrangerPage, AnArrangerEditChangesWhatTheChainPlays)
{
    ArrangerOnScreen s;
    s.engine.clearPattern();
    // patterns is indexed as [scene][voice][step], so only scene index 6 has a hit, on voice 2;
    // hitCounters[2] below counts that voice.
    s.drum().patterns[6][2][0] = 1; // only scene 7 has a step: clap on step 1
    s.loadChain ({ { 0, 1 } });

    s.editor->showFeedback ("quiet");
    s.engine.set (ParamIds::arrangerOn, 1.0f); // automation moves the switch without a word
    EXPECT_TRUE (s.arranger.getArrangerToggle().getToggleState());
    // Automation of the switch updates the toggle but leaves the status text alone.
    EXPECT_EQ (s.status(), "quiet");
    s.engine.set (ParamIds::arrangerOn, 0.0f);

    s.mouse->click (s.arranger.getArrangerToggle());
    EXPECT_EQ (s.parameter (ParamIds::arrangerOn), 1.0f);
    EXPECT_EQ (s.status(), withHelp ("Arranger: on", ParamIds::arrangerOn));

    s.engine.render (1);
    // With the chain's only slot on scene 0, one rendered block plays no hit on voice 2.
    EXPECT_EQ (s.drum().hitCounters[2].load(), 0);

    s.clickSlot (0);
    s.pressKey (6);
    s.engine.render (175); // into the next bar: the chain's one slot again, now scene 7

    EXPECT_EQ (s.drum().playingScene.load(), 6);
    EXPECT_EQ (s.drum().hitCounters[2].load(), 1);
}

TEST (ArrangerPage, ARestoredStateSelectsTheAppendCellAgain)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 }, { 1, 1 }, { 2, 1 } });
    s.clickSlot (1);
    ASSERT_EQ (s.arranger.getCaret(), 1);

    juce::MemoryBlock state;
    s.engine.processor.getStateInformation (state);
    s.engine.processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (s.arranger.appendCaretSelected());
    // After a state round trip the caret is 3, the chain's length, which is the append cell's
    // index, not the slot selected before.
    EXPECT_EQ (s.arranger.getCaret(), 3);
}

//==============================================================================
TEST (ArrangerPageLook, CellsShowSceneBarsSelectionAndTheSlotInPlay)
{
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        ArrangerOnScreen s;
        const ScopedTheme theme (*scheme);
        s.editor->sendLookAndFeelChange();
        s.loadChain ({ { 0, 1 }, { 4, 3 } });
        s.engine.set (ParamIds::arrangerOn, 1.0f);
        s.engine.locate (6.0); // half way through the second slot
        s.engine.render (1);
        s.arranger.timerCallback();

        auto image = pixels::render (s.timeline);
        const auto first = s.timeline.getBlockRect (0), second = s.timeline.getBlockRect (1);
        EXPECT_EQ (image.getPixelAt (first.getX() + 8, first.getBottom() - 8), scheme->cell);
        EXPECT_EQ (image.getPixelAt (second.getX() + 8, second.getBottom() - 8), scheme->accent); // in play
        // The progress line's x is the cell's left edge plus the slot progress times the 40 px
        // cell width.
        const auto lineX = second.getX() + (int) (s.drum().slotProgress.load() * 40.0f);
        EXPECT_EQ (image.getPixelAt (lineX, second.getBottom() - 6), Theme::inkOnAccent (*scheme)); // the progress line

        // The bar count shows at the top right only for counts other than 1.
        const auto inkAtTopRight = [&] (juce::Rectangle<int> cell, juce::Colour fill) {
            int ink = 0;
            for (int y = cell.getY() + 5; y < cell.getY() + 14; ++y)
                for (int x = cell.getRight() - 12; x < cell.getRight() - 5; ++x)
                    ink += image.getPixelAt (x, y) != fill ? 1 : 0;
            return ink;
        };
        EXPECT_EQ (inkAtTopRight (first, scheme->cell), 0);
        EXPECT_GT (inkAtTopRight (second, scheme->accent), 5);

        // A host scene override shows no slot in play, though the arranger is on.
        s.engine.set (ParamIds::scene, 3.0f);
        s.arranger.timerCallback();
        image = pixels::render (s.timeline);
        EXPECT_EQ (image.getPixelAt (second.getX() + 8, second.getBottom() - 8), scheme->cell);
    }
}

TEST (ArrangerPagePlayback, TheFirstTicksOfAnIdlePageRepaintNothing)
{
    ArrangerOnScreen s;
    RepaintRecorder repaints (s.arranger);
    for (int tick = 0; tick < 3; ++tick)
        s.arranger.timerCallback();
    // Ticks on a page with nothing playing repaint nothing at all.
    EXPECT_TRUE (repaints.areas.isEmpty());
}

TEST (ArrangerPagePlayback, ATickRepaintsTheProgressLineOrTheTwoCellsThatChanged)
{
    ArrangerOnScreen s;
    s.loadChain ({ { 0, 1 }, { 1, 1 } });
    s.engine.set (ParamIds::arrangerOn, 1.0f);
    s.engine.render (1);
    s.arranger.timerCallback();

    RepaintRecorder repaints (s.timeline);
    s.arranger.timerCallback();
    EXPECT_TRUE (repaints.areas.isEmpty());

    const auto cell = s.timeline.getBlockRect (0);
    const auto before = s.drum().slotProgress.load();
    s.engine.render (20); // about half a beat: the line moves by a few pixels
    const auto after = s.drum().slotProgress.load();
    s.arranger.timerCallback();

    juce::RectangleList<int> lines;
    // A moving line repaints only its old and new areas, at most 2 × 4 × 33 pixels, never the
    // whole component.
    lines.add (ArrangerTimeline::progressLineArea (cell, before));
    lines.add (ArrangerTimeline::progressLineArea (cell, after));
    EXPECT_EQ (repaints.areas.getBounds(), lines.getBounds());
    EXPECT_LE (repaints.area(), 2 * 4 * 33);
    EXPECT_FALSE (repaints.wholeComponent);

    repaints.clear();
    s.engine.locate (4.5); // the second slot
    s.engine.render (1);
    s.arranger.timerCallback();
    const auto next = s.timeline.getBlockRect (1);
    EXPECT_TRUE (repaints.areas.containsRectangle (cell));
    EXPECT_TRUE (repaints.areas.containsRectangle (next));
    // A change of slot repaints both cells, at most 2 × 42 × 40 pixels.
    EXPECT_LE (repaints.area(), 2 * 42 * 40);
}
