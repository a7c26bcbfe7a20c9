// The kit page as a user meets it: cells that name their samples, clicks that select and play, files chosen for a
// slot, resets, and the flash of the slot each lane plays.

#include "pages/SampleFiles.h"
#include "support/EditorTest.h"

namespace
{
class KitPage : public EditorTest
{
protected:
    // Tab index 2 is the kit page, so every test here starts with it current and laid out at the
    // editor's size.
    KitPage() { editor.tabs.setCurrentTabIndex (2); }

    // Cell rectangles are indexed lane first, then slot, matching the [lane][slot] order of the
    // labels, buttons and flash levels.
    juce::Point<int> cellCentre (int lane, int slot) const { return kit.cellBounds[lane][slot].getCentre(); }

    /** Renders one block with the transport stopped; true when anything was heard. */
    bool audibleBlock()
    {
        // One 512-sample block across every output channel. The threshold of 1e-4 counts tiny
        // leftovers as silence, so only a voice that really sounds makes this true.
        juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        return block.getMagnitude (0, 0, 512) > 1.0e-4f;
    }

    KitTab& kit = editor.kitTab;
};

// Reads the label's own text colour, which is how the page marks a slot as present, missing or
// empty.
juce::Colour labelColour (const juce::Label& label) { return label.findColour (juce::Label::textColourId); }
} // namespace

TEST_F (KitPage, CellsNameTheirSamplesEmptyOnesDimAndMissingOnesInTheWarningColour)
{
    // Lane 2, slot 1 becomes missing and lane 0, slot 3 becomes empty. The kit tab is refreshed
    // afterwards so its labels show both changes.
    drums.setSlotMissing (2, 1, "/old/kits/Clap Old.wav");
    drums.clearSlot (0, 3);
    editor.refreshKitTab();

    // An untouched slot keeps the name of its sample in the normal text colour.
    EXPECT_EQ (kit.slotLabels[3][1].getText(), "Hat Closed 2");
    EXPECT_EQ (labelColour (kit.slotLabels[3][1]), Theme::gActive->text);
    // A missing slot shows the file's base name, without folder or extension, in the warning
    // colour.
    EXPECT_EQ (kit.slotLabels[2][1].getText(), "Clap Old");
    EXPECT_EQ (labelColour (kit.slotLabels[2][1]), Theme::warningColour (*Theme::gActive));
    EXPECT_EQ (kit.slotLabels[0][3].getText(), "(empty)");
    EXPECT_EQ (labelColour (kit.slotLabels[0][3]), Theme::secondaryText (*Theme::gActive));

    // The headers number the slots from 1, so header index 2 reads "Slot 3".
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (kit.slotHeaders[(size_t) slot].getText(), "Slot " + juce::String (slot + 1));
}

TEST_F (KitPage, LayoutPutsKickAtTheBottomAndTheButtonsAtEachCellsRightEdge)
{
    // Every coordinate below assumes this width. Cells are 207 px wide with an 8 px gap, so each
    // slot starts 215 px after the one before: 122, 337, 552, 767.
    ASSERT_EQ (kit.getWidth(), 1012);
    // Lane 0 is the bottom row at y 483 and lane 7 the top row at y 56, so each lane sits 61 px
    // above the one below it.
    EXPECT_EQ (kit.cellBounds[0][0], juce::Rectangle<int> (122, 483, 207, 53));
    EXPECT_EQ (kit.cellBounds[7][3], juce::Rectangle<int> (767, 56, 207, 53));
    // The label starts 8 px into the cell at 337 and runs for 135 px.
    EXPECT_EQ (kit.slotLabels[0][1].getBounds(), juce::Rectangle<int> (345, 483, 135, 53));
    // The buttons are 22 px squares, centred vertically: 483 + (53 - 22) / 2 rounds to 498. The
    // load button ends at 536, 8 px short of the cell's right edge at 544.
    EXPECT_EQ (kit.resetButtons[0][1].getBounds(), juce::Rectangle<int> (488, 498, 22, 22));
    EXPECT_EQ (kit.loadButtons[0][1].getBounds(), juce::Rectangle<int> (514, 498, 22, 22));
    EXPECT_EQ (kit.slotHeaders[2].getBounds(), juce::Rectangle<int> (552, 26, 207, 22));
}

TEST_F (KitPage, ClickingACellSelectsItForBothPagesAndPlaysItOnThePad)
{
    processor.prepareToPlay (44100.0, 512);
    // The processor is prepared first, so any sound after the click comes from the pad and not
    // from a sequence.
    EXPECT_FALSE (audibleBlock()) << "the transport is stopped: nothing plays before the click";

    DesktopUser user (editor);
    user.click (kit, cellCentre (1, 2));

    EXPECT_EQ (drums.selectedLane.load(), 1);
    EXPECT_EQ (drums.selectedSlot.load(), 2);
    EXPECT_TRUE (audibleBlock());
    EXPECT_TRUE (drums.padVoices[1].active);
    EXPECT_EQ (drums.padVoices[1].voiceSlot, 2);
    // The press starts the cell's flash at full level without waiting for a timer tick.
    EXPECT_EQ (kit.flashLevels[1][2], 1.0f);

    // The selected cell again: it plays again, the selection stays.
    user.click (kit, cellCentre (1, 2));
    // A second click on the selected cell only raises the voice's play request. Selection is
    // shared state, so it stays unchanged.
    EXPECT_TRUE (drums.padVoices[1].request.load());
    EXPECT_EQ (drums.selectedLane.load(), 1);
    EXPECT_EQ (drums.selectedSlot.load(), 2);

    // The sample page follows within one tick, without a message of its own.
    const auto before = editor.statusText();
    // A single tick is enough for the sample page to pick up the shared selection, and the status
    // strip text is compared with what it was before.
    editor.sampleTab.timerCallback();
    // The combo's ids run lane * 4 + slot + 1, because a JUCE combo id of 0 means no selection.
    // Lane 1, slot 2 gives 7.
    EXPECT_EQ (editor.sampleTab.slotCombo.getSelectedId(), 1 * 4 + 2 + 1);
    EXPECT_EQ (editor.statusText(), before);
}

TEST_F (KitPage, ClickingAMissingOrEmptySlotReportsItSelectsAndFlashesButPlaysNothing)
{
    processor.prepareToPlay (44100.0, 512);
    drums.setSlotMissing (2, 1, "/old/kits/Clap Old.wav");
    drums.clearSlot (0, 3);
    editor.refreshKitTab();

    // The messages use names that count from 1: lane 0 is "Kick", lane 2 is "Clap", and slot index
    // 3 is "slot 4".
    const struct { int lane, slot; juce::String message; } cases[] = {
        { 0, 3, "Kick slot 4: empty" },
        { 2, 1, "Clap slot 2: missing \"Clap Old\"" },
    };

    DesktopUser user (editor);
    for (const auto& c : cases)
    {
        user.click (kit, cellCentre (c.lane, c.slot));
        EXPECT_EQ (editor.statusText(), withHelp (c.message, "action.playsample"));
        EXPECT_EQ (drums.selectedLane.load(), c.lane);
        EXPECT_EQ (drums.selectedSlot.load(), c.slot);
        // Even a slot with nothing to play is selected and flashes. Only the sound is withheld.
        EXPECT_EQ (kit.flashLevels[c.lane][c.slot], 1.0f) << "the press flashes before the slot is looked at";
        EXPECT_FALSE (audibleBlock()) << c.message;
    }
}

TEST_F (KitPage, ChosenFileLandsInItsSlotOrIsRefusedWithNothingElseChanged)
{
    ChosenSampleFiles files;
    const juce::String warning ("Missing sample(s): Clap Old.wav");

    const struct
    {
        const char* what;
        juce::File file;
        // remembersFolder is true for every real file, including refused ones, because choosing
        // any file remembers its folder. Only a cancelled chooser leaves the folder unchanged.
        juce::String message; // empty: the slot takes the file
        bool remembersFolder;
    } cases[] = {
        { "a good WAV", files.good, {}, true },
        { "a file that is not a WAV file", files.broken, "Could not load sample: broken.wav is not a WAV file", true },
        { "an empty file", files.empty, "Could not load sample: empty.wav is empty", true },
        { "a file cut short", files.cutShort, "Could not load sample: cut short.wav is damaged or cut short", true },
        { "a file whose structure runs past its end", files.listPastEnd,
          "Could not load sample: list past end.wav is damaged or cut short", true },
        { "a 64-bit float WAV", files.doubleFloats,
          "Could not load sample: doubles.wav is a kind of WAV file this app does not read (64-bit float)", true },
        { "a file over the limit", files.huge, "Sample too large: huge.wav needs 60 MB decoded (limit 50 MB)", true },
        { "a file that is not there", files.gone, "Could not load sample: gone.wav cannot be read", true },
        { "a cancelled chooser", juce::File(), {}, false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the same state: lane 5, slot 2 back at its built-in sample, a
        // known folder, a sticky warning, a "before" message, and the selection at 0/0.
        drums.resetSlotToDefault (5, 2);
        kit.refreshAll();
        editor.setLastSampleDirectory (juce::File::getSpecialLocation (juce::File::tempDirectory));
        editor.setStickyWarning (warning);
        editor.showFeedback ("before");
        drums.selectedLane = 0;
        drums.selectedSlot = 0;

        // This snapshot of every slot is the yardstick. Apart from a successful load into slot 5 *
        // 4 + 2 = 22, nothing may differ afterwards.
        auto expected = describeSlots (drums);
        kit.handleChosenFile (5, 2, c.file);
        // A cancelled chooser passes a default File, which also has an empty message. It is told
        // apart here so it counts as neither a load nor a refusal.
        const auto loaded = c.message.isEmpty() && c.file != juce::File();

        if (loaded)
        {
            EXPECT_EQ (editor.statusText(), withHelp ("Tom slot 3: Good Kick", "action.loadsample")) << c.what;
            EXPECT_EQ (kit.slotLabels[5][2].getText(), "Good Kick") << c.what;
            EXPECT_EQ (drums.getSlotSourcePath (5, 2), c.file.getFullPathName()) << c.what;
            EXPECT_EQ (drums.selectedLane.load(), 5) << c.what;
            EXPECT_EQ (drums.selectedSlot.load(), 2) << c.what;
            // Only the loaded slot is allowed to change, so its new description replaces the old
            // one in the expected snapshot.
            expected[5 * 4 + 2] = describeSlots (drums)[5 * 4 + 2];
            expireStatusMessage (editor);
            EXPECT_EQ (editor.statusText(), "") << c.what << ": a load clears the missing-samples warning";
        }
        else
        {
            // A refusal shows its own message. A cancel shows nothing new and leaves "before" in
            // place.
            EXPECT_EQ (editor.statusText(), c.message.isEmpty() ? juce::String ("before") : c.message) << c.what;
            EXPECT_EQ (kit.slotLabels[5][2].getText(), "Tom 3") << c.what;
            // A refused or cancelled file does not move the selection to the slot.
            EXPECT_EQ (drums.selectedLane.load(), 0) << c.what;
            expireStatusMessage (editor);
            EXPECT_EQ (editor.statusText(), warning) << c.what << ": a refusal leaves the warning";
        }

        EXPECT_EQ (describeSlots (drums), expected) << c.what;
        // Folders are compared by equality, so this checks whether the chooser's folder replaced
        // the temporary folder set at the top of the loop.
        EXPECT_EQ (editor.lastSampleDirectory() == files.folder.folder, c.remembersFolder) << c.what;
    }
}

TEST_F (KitPage, LongFileNamesShowWholeInTheMessageAndShortenedOnTheCell)
{
    ChosenSampleFiles files;
    kit.handleChosenFile (0, 0, files.other);
    EXPECT_EQ (editor.statusText(), withHelp ("Kick slot 1: A rather long sample file name", "action.loadsample"));
    // The cell keeps 19 characters and adds U+2026, the ellipsis. The status message keeps the
    // whole name.
    EXPECT_EQ (kit.slotLabels[0][0].getText(), juce::String ("A rather long sampl") + juce::String::charToString (0x2026));
}

TEST_F (KitPage, ResetButtonBringsBackTheBuiltInAndClearsTheWarning)
{
    ChosenSampleFiles files;
    // The slot gets a user file and a changed pitch, so the reset has both to undo.
    ASSERT_TRUE (drums.setSlotFromFile (0, 2, files.good));
    drums.slots[0][2].pitch = 5.0f;
    kit.refreshAll();
    editor.setStickyWarning ("Missing sample(s): x.wav");

    DesktopUser user (editor);
    // The point 11, 11 is the centre of the 22 px button.
    user.click (kit.resetButtons[0][2], { 11, 11 });

    EXPECT_EQ (kit.slotLabels[0][2].getText(), "Kick 3");
    // After the reset the slot has no source path, which marks it as back on its built-in sample.
    EXPECT_EQ (drums.getSlotSourcePath (0, 2), "");
    EXPECT_EQ (drums.slots[0][2].pitch.load(), 0.0f);
    EXPECT_EQ (drums.selectedLane.load(), 0);
    EXPECT_EQ (drums.selectedSlot.load(), 2);
    EXPECT_EQ (editor.statusText(), withHelp ("Kick slot 3: reset", "action.resetsample"));
    // Once the reset's message expires the strip is empty, which shows the reset also removed the
    // sticky warning.
    expireStatusMessage (editor);
    EXPECT_EQ (editor.statusText(), "");
}

TEST_F (KitPage, OnlyAudibleLanesFlashAndOnlyTheirLastSlot)
{
    const struct
    {
        const char* what;
        juce::String parameter; // none when empty
        std::array<bool, 8> flashes;
    } cases[] = {
        { "no mute, no solo", {}, { true, true, true, true, true, true, true, true } },
        { "snare muted", DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute),
          { true, false, true, true, true, true, true, true } },
        { "kick soloed", DrumLanes::paramId (DrumLanes::kick, LaneSuffix::solo),
          { true, false, false, false, false, false, false, false } },
    };

    for (const auto& c : cases)
    {
        // The cases share one processor, so all mute and solo switches are cleared before each
        // case applies its own.
        for (int lane = 0; lane < 8; ++lane)
        {
            setParameter (processor.parameters, DrumLanes::paramId (lane, LaneSuffix::mute), 0.0f);
            setParameter (processor.parameters, DrumLanes::paramId (lane, LaneSuffix::solo), 0.0f);
        }
        if (c.parameter.isNotEmpty())
            setParameter (processor.parameters, c.parameter, 1.0f);

        // Eight ticks take any flash to zero, since a full flash is already at zero after five
        // ticks.
        for (int tick = 0; tick < 8; ++tick) // let earlier flashes fade
            kit.timerCallback();

        // Two hits per lane between ticks: slot 1, then slot 3. Only the last one shows.
        for (int lane = 0; lane < 8; ++lane)
        {
            // Two hits on each lane before one tick: slot index 0 first, then slot index 2. Only
            // index 2 may light, which shows a tick takes the last hit and not all of them.
            drums.setSampleIndex (lane, 0);
            drums.triggerLiveHit (lane, 1.0f);
            drums.setSampleIndex (lane, 2);
            drums.triggerLiveHit (lane, 1.0f);
        }
        kit.timerCallback();

        for (int lane = 0; lane < 8; ++lane)
        {
            // A soloed kick silences every other lane. A muted snare silences only lane 1.
            EXPECT_EQ (kit.flashLevels[lane][2] > 0.0f, c.flashes[(size_t) lane]) << c.what << ", lane " << lane;
            EXPECT_EQ (kit.flashLevels[lane][0], 0.0f) << c.what << ", lane " << lane;
        }
    }
}

TEST_F (KitPage, AFlashFadesOverFourTicks)
{
    drums.triggerLiveHit (4, 1.0f);

    // Each tick multiplies the level by 0.55: 1 gives 0.55, 0.3025, 0.166375 and 0.09150625. The
    // fifth tick would give about 0.0503, yet it must read exactly 0, so a level that low is set
    // to zero.
    const float expected[] = { 0.55f, 0.3025f, 0.166375f, 0.09150625f, 0.0f };
    for (const auto level : expected)
    {
        kit.timerCallback();
        EXPECT_NEAR (kit.flashLevels[4][0], level, 1.0e-6);
    }
}

TEST_F (KitPage, SelectedCellCarriesTheAccentOutlineAndFlashesTintTheCell)
{
    drums.selectedLane = 3;
    drums.selectedSlot = 1;
    // The flash level is set directly, without a hit, so the snapshot shows a flash tint without
    // anything playing.
    kit.flashLevels[6][2] = 1.0f;

    const auto image = kit.createComponentSnapshot (kit.getLocalBounds(), true, 1.0f);
    const auto& scheme = *Theme::gActive;

    const auto selected = kit.cellBounds[3][1];
    // One pixel inside the left edge of the selected cell lies within its 2 px accent outline.
    // Twenty pixels in is plain fill.
    EXPECT_EQ (image.getPixelAt (selected.getX() + 1, selected.getCentreY()), scheme.accent) << "2 px accent outline";
    EXPECT_EQ (image.getPixelAt (selected.getX() + 20, selected.getY() + 10), scheme.control);

    const auto plain = kit.cellBounds[3][2];
    // An unselected cell's outline is only 1 px wide, so the same pixel already shows fill.
    EXPECT_EQ (image.getPixelAt (plain.getX() + 1, plain.getCentreY()), scheme.control) << "a 1 px outline only";

    const auto flashing = kit.cellBounds[6][2];
    // At flash level 1 the fill is drawn 35% of the way from the control colour to the accent.
    EXPECT_EQ (image.getPixelAt (flashing.getX() + 20, flashing.getY() + 10), scheme.control.interpolatedWith (scheme.accent, 0.35f));
}
