// The sample page as a user meets it: choosing the slot, the seven knobs, preview, files chosen for the slot, and
// a waveform that always shows the slot's present audio.

#include "support/EditorTest.h"
#include "pages/SampleFiles.h"
#include "pages/WaveformGeometry.h"
#include "support/Pixels.h"

namespace
{
// Each test starts with the editor's tab bar at index 3, and `page` is the editor's sample tab.
// The `select` and `expectedOutline` helpers drive the page and compute what it should show
// without waiting on its timer.
class SamplePage : public EditorTest
{
protected:
    SamplePage() { editor.tabs.setCurrentTabIndex (3); }

    /** The outline the view should show for a slot's present audio. */
    juce::Path expectedOutline (int lane, int slot) const
    {
        // The reference keeps the slot's buffer in place while the outline is built from its first
        // channel.
        const auto& audio = drums.slots[lane][slot].audio;
        // A slot with no channels, such as a cleared one, passes nullptr. The size is the view's
        // current one, so a comparison with `page.waveformPath` holds only while the view keeps
        // the size the page built its path for.
        return WaveformGeometry::buildOutline (audio.getNumChannels() > 0 ? audio.getReadPointer (0) : nullptr,
                                               audio.getNumSamples(), page.waveformView.getWidth(),
                                               page.waveformView.getHeight());
    }

    // Writes the selection straight into the processor, as another page or a preset would. It then
    // runs the page's tick by hand, so the page takes the new slot before the next check.
    void select (int lane, int slot)
    {
        drums.selectedLane = lane;
        drums.selectedSlot = slot;
        page.timerCallback();
    }

    // Bound to the editor in the base fixture, which is built before this member.
    SampleTab& page = editor.sampleTab;
};

// The point a press or hover aims at, in the component's own coordinates.
juce::Point<int> centreOf (const juce::Component& c) { return c.getLocalBounds().getCentre(); }

/** The page in a window on the screen, for the tests that need the display's real pointer. */
class SamplePageOnScreen : public SamplePage
{
};

/** Puts the screen's pointer over a component of a window on the screen, where the framework looks for it. */
void hover (juce::Component& target)
{
    // Turns the local centre into screen coordinates. It only lands on the component when its
    // window is on the screen, which is why the tests that use it run in `SamplePageOnScreen`.
    juce::Desktop::setMousePosition (target.localPointToGlobal (centreOf (target)));
}
} // namespace

// The bounds below hold only at this width, so the assert stops the test before any of them is
// compared at another width.
TEST_F (SamplePage, LayoutFollowsTheDesignAtFullWidth)
{
    ASSERT_EQ (page.getWidth(), 1012);
    EXPECT_EQ (page.nameLabel.getBounds(), juce::Rectangle<int> (534, 20, 442, 26));
    EXPECT_EQ (page.waveformView.getBounds(), juce::Rectangle<int> (36, 82, 940, 302));
    EXPECT_EQ (page.pitchKnob.getBounds(), juce::Rectangle<int> (68, 436, 70, 70));
    EXPECT_EQ (page.decayKnob.getBounds(), juce::Rectangle<int> (872, 436, 70, 70));
    EXPECT_EQ (page.decayLabel.getBounds(), juce::Rectangle<int> (840, 508, 134, 16));
    // 32 items: eight lanes of four slots. Index 13 is lane 3, slot 1 (3 × 4 + 1), which reads
    // "Closed Hat 2".
    EXPECT_EQ (page.slotCombo.getNumItems(), 32);
    EXPECT_EQ (page.slotCombo.getItemText (13), "Closed Hat 2");
}

// The combo's ids run lane × 4 + slot + 1. Going back from lane 0, slot 0 wraps to lane 7, slot 3,
// and 7 × 4 + 3 + 1 = 32, the last id. Going forward from there wraps to lane 0, slot 0.
TEST_F (SamplePage, ArrowsWalkThroughAllThirtyTwoSlotsAndWrapAround)
{
    DesktopUser user (editor);
    select (0, 0);

    user.click (page.prevButton);
    EXPECT_EQ (drums.selectedLane.load(), 7);
    EXPECT_EQ (drums.selectedSlot.load(), 3);
    EXPECT_EQ (page.slotCombo.getSelectedId(), 32);
    EXPECT_EQ (editor.statusText(), withHelp ("Editing Cymbal slot 4", "action.editsampleslot"));

    user.click (page.nextButton);
    EXPECT_EQ (drums.selectedLane.load(), 0);
    EXPECT_EQ (drums.selectedSlot.load(), 0);
    EXPECT_EQ (editor.statusText(), withHelp ("Editing Kick slot 1", "action.editsampleslot"));
}

// The id 2 × 4 + 1 + 1 = 10 is lane 2, slot 1, shown as "Clap 2".
TEST_F (SamplePage, ASlotChosenInTheListStaysChosenThroughAClockTickBeforeTheListSaysSo)
{
    select (0, 0);

    // The list's menu sets the chosen item at once and tells the page on a later message, as the framework has it;
    // the page's clock may tick in between, and must not put the slot it showed before back.
    page.slotCombo.setSelectedId (2 * DrumProcessor::NUM_SLOTS + 1 + 1);
    // The tick runs before the pending message is handled. This is the order in which the page
    // could otherwise restore the slot it showed before.
    page.timerCallback();
    dispatchPendingMessages();

    EXPECT_EQ (drums.selectedLane.load(), 2);
    EXPECT_EQ (drums.selectedSlot.load(), 1);
    EXPECT_EQ (page.slotCombo.getText(), "Clap 2");
    EXPECT_EQ (editor.statusText(), withHelp ("Editing Clap slot 2", "action.editsampleslot"));
}

// Pitch moves in whole semitones. Each pixel of upward drag is checked, and a value is recorded
// only when it differs from the last one (or from 0 at the start). So 1, 2, 3, 4, 5 proves that no
// step was skipped and that each one was reported as it happened.
TEST_F (SamplePage, DraggingPitchWritesEveryStepIntoTheSlotAndReportsIt)
{
    DesktopUser user (editor);
    select (0, 0);
    auto& knob = page.pitchKnob;
    const auto start = centreOf (knob);

    std::vector<float> written;
    user.press (knob, start);
    // The loop ends once pitch reaches 5 or after 40 pixels, whichever comes first.
    for (int dy = 1; dy <= 40 && drums.slots[0][0].pitch.load() < 5.0f; ++dy)
    {
        user.dragTo (knob, start.translated (0, -dy));
        const auto pitch = drums.slots[0][0].pitch.load();
        if (written.empty() ? pitch != 0.0f : pitch != written.back())
        {
            written.push_back (pitch);
            EXPECT_EQ (editor.statusText(), withHelp ("Kick slot 1 pitch: +" + juce::String ((int) pitch) + " st", "action.samplepitch"));
        }
    }
    // The release is at the full 40 pixels even when the loop stopped earlier.
    user.release (knob, start.translated (0, -40));

    EXPECT_EQ (written, (std::vector<float> { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f }));
}

// Length defaults to 100 %, shown as "Full", and volume defaults to 0 dB. The values set first
// make a reset visible.
TEST_F (SamplePageOnScreen, DoubleClickReturnsAKnobToItsDefault)
{
    DesktopUser user (editor, DesktopUser::Placement::onScreen);
    drums.slots[0][0].lengthPercent = 40.0f;
    drums.slots[0][0].volumeDb = -6.5f;
    select (0, 0);

    // The value changes on the second release; the message needs the pointer to be over the knob then.
    hover (page.lengthKnob);
    user.doubleClick (page.lengthKnob);
    EXPECT_EQ (drums.slots[0][0].lengthPercent.load(), 100.0f);
    EXPECT_EQ (editor.statusText(), withHelp ("Kick slot 1 length: Full", "action.samplelength"));

    hover (page.volumeKnob);
    user.doubleClick (page.volumeKnob);
    EXPECT_EQ (drums.slots[0][0].volumeDb.load(), 0.0f);
    EXPECT_EQ (editor.statusText(), withHelp ("Kick slot 1 volume: 0.0 dB", "action.samplevolume"));
}

// "before" is a marker: if moving the knobs wrote a value or reported one, the status line would
// no longer read it.
TEST_F (SamplePage, ValuesSetElsewhereMoveTheKnobsSilently)
{
    select (2, 1);
    editor.showFeedback ("before");

    drums.slots[2][1].pitch = -7.0f;
    drums.slots[2][1].startMs = 40.0f;
    page.timerCallback();

    EXPECT_EQ (page.pitchKnob.getValue(), -7.0);
    EXPECT_EQ (page.startKnob.getValue(), 40.0);
    EXPECT_EQ (drums.slots[2][1].pitch.load(), -7.0f) << "moving the knob must not write back";
    EXPECT_EQ (editor.statusText(), "before");
}

// While the knob is pressed, a tick leaves it at its old value. The first tick after release takes
// the value set in the processor.
TEST_F (SamplePage, AKnobHeldDownKeepsItsValueUntilReleased)
{
    DesktopUser user (editor);
    select (0, 0);
    const auto at = centreOf (page.fineKnob);

    user.press (page.fineKnob, at);
    drums.slots[0][0].fine = 60.0f; // a preset load while the knob is held
    page.timerCallback();
    EXPECT_EQ (page.fineKnob.getValue(), 0.0);

    user.release (page.fineKnob, at);
    page.timerCallback();
    EXPECT_EQ (page.fineKnob.getValue(), 60.0);
}

// The selection moves to lane 4, slot 3 after the press. Decay must still land in lane 1, slot 0,
// and the other slot must stay at 0.
TEST_F (SamplePage, ADragKeepsEditingTheSlotItStartedOn)
{
    DesktopUser user (editor);
    select (1, 0);
    const auto start = centreOf (page.decayKnob);

    user.press (page.decayKnob, start);
    drums.selectedLane = 4; // the kit page selects another slot meanwhile
    drums.selectedSlot = 3;
    for (int dy = 1; dy <= 30; ++dy)
        user.dragTo (page.decayKnob, start.translated (0, -dy));
    user.release (page.decayKnob, start.translated (0, -30));

    EXPECT_GT (drums.slots[1][0].decayPercent.load(), 0.0f);
    EXPECT_EQ (drums.slots[4][3].decayPercent.load(), 0.0f);
    EXPECT_TRUE (editor.statusText().startsWith ("Snare slot 1 decay: "));
}

// One slot of each kind: a present sample, a missing one and an empty one. Only the present one
// sets the audition request, and each has its own status message.
TEST_F (SamplePage, PlayPreviewsTheSlotOrSaysWhyNot)
{
    drums.setSlotMissing (2, 1, "/old/Clap Old.wav");
    drums.clearSlot (6, 3);
    DesktopUser user (editor);

    const struct { int lane, slot; juce::String message; bool plays; } cases[] = {
        { 3, 1, "Closed Hat slot 2: Hat Closed 2", true },
        { 2, 1, "Clap slot 2: missing", false },
        { 6, 3, "Perc slot 4: empty", false },
    };

    for (const auto& c : cases)
    {
        select (c.lane, c.slot);
        // Cleared before each click so that the check below sees only this click's request.
        drums.auditionRequest = false;

        user.click (page.playButton);
        EXPECT_EQ (editor.statusText(), withHelp (c.message, "action.playsample"));
        EXPECT_EQ (drums.auditionRequest.load(), c.plays) << c.message;
        if (c.plays)
        {
            EXPECT_EQ (drums.auditionLane.load(), c.lane);
            EXPECT_EQ (drums.auditionSlot.load(), c.slot);
        }

        // A click on the waveform does the same.
        drums.auditionRequest = false;
        // (30, 30) is inside the view, away from the buttons.
        user.click (page.waveformView, { 30, 30 });
        EXPECT_EQ (drums.auditionRequest.load(), c.plays) << c.message;
    }

    // After the loop, stop is requested once, whatever slot is selected.
    user.click (page.stopButton);
    EXPECT_TRUE (drums.auditionStopRequest.load());
    EXPECT_EQ (editor.statusText(), withHelp ("Audition stopped", "action.stopsample"));
}

// `prepareToPlay` and two 512-sample blocks move the audition forward. The page then shows a
// position strictly between 0 and 1 of the slot's length.
TEST_F (SamplePage, PlayPositionShowsOnlyForThePreviewOfTheEditedSlot)
{
    processor.prepareToPlay (44100.0, 512);
    select (0, 1);
    DesktopUser user (editor);
    user.click (page.playButton);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    processor.processBlock (block, midi);

    page.timerCallback();
    EXPECT_GT (page.shownPlayhead, 0.0f);
    EXPECT_LT (page.shownPlayhead, 1.0f);

    // The processor still reports a playhead of at least 0. The page shows -1, its value for no
    // position, because the preview belongs to another slot.
    select (0, 2); // the preview goes on sounding, but not in this slot
    processor.processBlock (block, midi);
    EXPECT_GE (drums.auditionPlayhead.load(), 0.0f);
    page.timerCallback();
    EXPECT_EQ (page.shownPlayhead, -1.0f);
}

// Each case starts from the same state: lane 3, slot 2 reset to its default, the kit page
// refreshed, the slot selected, a sticky warning set and "before" on the status line. It then
// checks that a chosen file either lands in that slot alone or is refused, leaving every slot as
// it was.
TEST_F (SamplePage, ChosenFileLandsInTheSlotEditedWhenLoadWasPressedOrIsRefused)
{
    ChosenSampleFiles files;
    const juce::String warning ("Missing sample(s): Clap Old.wav");

    const struct
    {
        const char* what;
        juce::File file;
        // A default `juce::File` stands for a cancelled chooser. Its expected message is the
        // "before" marker, which means nothing was said.
        juce::String message; // empty: the slot takes the file
    } cases[] = {
        { "a good WAV", files.good, {} },
        { "a file that is not a WAV file", files.broken, "Could not load sample: broken.wav is not a WAV file" },
        { "an empty file", files.empty, "Could not load sample: empty.wav is empty" },
        { "a file cut short", files.cutShort, "Could not load sample: cut short.wav is damaged or cut short" },
        { "a file whose structure runs past its end", files.listPastEnd,
          "Could not load sample: list past end.wav is damaged or cut short" },
        { "a 64-bit float WAV", files.doubleFloats,
          "Could not load sample: doubles.wav is a kind of WAV file this app does not read (64-bit float)" },
        { "a file over the limit", files.huge, "Sample too large: huge.wav needs 60 MB decoded (limit 50 MB)" },
        { "a file that is not there", files.gone, "Could not load sample: gone.wav cannot be read" },
        { "a cancelled chooser", juce::File(), "before" },
    };

    for (const auto& c : cases)
    {
        drums.resetSlotToDefault (3, 2);
        editor.refreshKitTab();
        select (3, 2);
        const auto oldOutline = page.waveformPath;
        editor.setStickyWarning (warning);
        editor.showFeedback ("before");
        // A snapshot of all 32 slots, compared after the load.
        auto expected = describeSlots (drums);

        // The lane and slot are passed in, rather than read from the selection, so the file goes
        // to the slot that was edited when Load was pressed.
        page.handleChosenFile (3, 2, c.file);

        if (c.message.isEmpty())
        {
            EXPECT_EQ (editor.statusText(), withHelp ("Closed Hat slot 3: Good Kick", "action.loadsample")) << c.what;
            EXPECT_EQ (page.nameLabel.getText(), "Good Kick") << c.what;
            EXPECT_EQ (editor.kitTab.slotLabels[3][2].getText(), "Good Kick") << c.what << ": the kit page is told";
            EXPECT_TRUE (page.waveformPath == expectedOutline (3, 2)) << c.what;
            EXPECT_FALSE (page.waveformPath == oldOutline) << c.what;
            // `describeSlots` lists four slots per lane, lane first. The line for lane 3, slot 2
            // is therefore at 3 × 4 + 2 = 14, and it is the only line allowed to change.
            expected[3 * 4 + 2] = describeSlots (drums)[3 * 4 + 2];
            // Once the load's own message expires, a good load has cleared the sticky warning. A
            // refused one leaves the warning showing.
            expireStatusMessage (editor);
            EXPECT_EQ (editor.statusText(), "") << c.what << ": the warning is cleared";
        }
        else
        {
            EXPECT_EQ (editor.statusText(), c.message) << c.what;
            EXPECT_EQ (page.nameLabel.getText(), "Hat Closed 3") << c.what;
            EXPECT_TRUE (page.waveformPath == oldOutline) << c.what;
            expireStatusMessage (editor);
            EXPECT_EQ (editor.statusText(), warning) << c.what;
        }

        EXPECT_EQ (describeSlots (drums), expected) << c.what;
    }
}

// The good file is loaded first so that the slot, its label on the kit page and its waveform all
// differ from the built-in sample before the reset.
TEST_F (SamplePage, ResetBringsBackTheBuiltInAndTellsTheKitPage)
{
    ChosenSampleFiles files;
    select (1, 3);
    page.handleChosenFile (1, 3, files.good);
    ASSERT_EQ (editor.kitTab.slotLabels[1][3].getText(), "Good Kick");

    DesktopUser user (editor);
    user.click (page.resetButton);

    EXPECT_EQ (drums.getSlotDisplayName (1, 3), "Snare 4");
    EXPECT_EQ (page.nameLabel.getText(), "Snare 4");
    EXPECT_EQ (editor.kitTab.slotLabels[1][3].getText(), "Snare 4");
    EXPECT_TRUE (page.waveformPath == expectedOutline (1, 3));
    EXPECT_EQ (editor.statusText(), withHelp ("Snare slot 4: reset", "action.resetsample"));
}

// The three tones have the same length but different steps, so their outlines differ. The test
// passes only if the page notices new audio in memory that may sit at the same address as the
// audio it last drew.
TEST_F (SamplePage, NewAudioIsShownEvenWhereItReusesTheOldAudiosMemory)
{
    // Files of one size, loaded one after another, let the allocator hand the first one's memory to the third.
    ChosenSampleFiles files;
    const auto first = files.folder.file ("first.wav"), second = files.folder.file ("second.wav"), third = files.folder.file ("third.wav");
    ChosenSampleFiles::writeTone (first, 200, 0.01f);
    ChosenSampleFiles::writeTone (second, 200, 0.2f);
    ChosenSampleFiles::writeTone (third, 200, 0.7f);

    select (0, 0);
    ASSERT_TRUE (drums.setSlotFromFile (0, 0, first));
    page.timerCallback();
    // The address the page drew from, used only for the note below.
    const auto* shownMemory = drums.slots[0][0].audio.getReadPointer (0);
    ASSERT_TRUE (page.waveformPath == expectedOutline (0, 0));

    // Two loads between two ticks: the page never saw the second one.
    ASSERT_TRUE (drums.setSlotFromFile (0, 0, second));
    ASSERT_TRUE (drums.setSlotFromFile (0, 0, third));
    // When the memory was not reused, the test still checks that the third file's waveform is
    // shown. It only prints a note.
    if (drums.slots[0][0].audio.getReadPointer (0) != shownMemory)
        std::cout << "  (the allocator did not reuse the memory this time; the check still applies)\n";

    page.timerCallback();
    EXPECT_TRUE (page.waveformPath == expectedOutline (0, 0)) << "the third file's waveform is shown";
}

// A missing slot keeps the old file's name with "(missing)" in the warning colour and has no
// outline.
TEST_F (SamplePage, MissingSlotShowsItsNameInTheWarningColour)
{
    drums.setSlotMissing (2, 1, "/old/Clap Old.wav");
    select (2, 1);

    EXPECT_EQ (page.nameLabel.getText(), "Clap Old (missing)");
    EXPECT_EQ (page.nameLabel.findColour (juce::Label::textColourId), Theme::warningColour (*Theme::gActive));
    EXPECT_TRUE (page.waveformPath.isEmpty());

    // The view says so in the warning colour, and draws no envelope.
    const auto image = pixels::render (page.waveformView);
    // Pixels within 8 of each colour are counted. More than 20 in the warning colour shows the
    // message was drawn, and none in the accent colour shows no envelope was drawn.
    int warningPixels = 0, accentPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            warningPixels += pixels::near (pixel, Theme::warningColour (*Theme::gActive), 8) ? 1 : 0;
            accentPixels += pixels::near (pixel, Theme::gActive->accent, 8) ? 1 : 0;
        }
    EXPECT_GT (warningPixels, 20);
    EXPECT_EQ (accentPixels, 0);

    // After the slot is cleared, a tick turns the label to "(empty)" in the secondary text colour.
    drums.clearSlot (2, 1);
    page.timerCallback();
    EXPECT_EQ (page.nameLabel.getText(), "(empty)");
    EXPECT_EQ (page.nameLabel.findColour (juce::Label::textColourId), Theme::secondaryText (*Theme::gActive));
}

// With length at 50 % and start at 0, the played part is the left part of the view, up to
// `halfWay`. The playhead at 0.25 is drawn a quarter of the way across.
TEST_F (SamplePage, WaveformShadesWhatIsNotPlayedAndDrawsTheEnvelopeAndPlayPosition)
{
    select (0, 0);
    drums.slots[0][0].startMs = 0.0f;
    drums.slots[0][0].lengthPercent = 50.0f;
    page.timerCallback();
    page.shownPlayhead = 0.25f;

    const auto& scheme = *Theme::gActive;
    const auto image = pixels::render (page.waveformView);
    const auto width = page.waveformView.getWidth();
    const auto height = page.waveformView.getHeight();
    // Computed by the same geometry code the view uses, from the slot's sample count and rate, so
    // the checks follow the slot's audio.
    const auto halfWay = juce::roundToInt (WaveformGeometry::playRange ({ 0, 0, 0, 0, 0, 50, 0 }, drums.slots[0][0].audio.getNumSamples(),
                                                                         drums.slots[0][0].sourceSampleRate, (float) width).end);

    // Above the envelope's top (0.75 of the height at 0 dB) in the played part: the plain control colour.
    EXPECT_TRUE (pixels::pixelIs (image, halfWay / 3, 10, scheme.control));
    // The same height in the part that is not played: control dimmed by the background.
    EXPECT_TRUE (pixels::pixelIs (image, halfWay + (width - halfWay) / 2, 10, scheme.control.overlaidWith (scheme.background.withAlpha (0.65f)), 3));
    // The envelope's flat part at 0 dB, and the play position.
    EXPECT_TRUE (pixels::pixelIs (image, halfWay / 3, height / 4, scheme.accent, 40));
    // At y = 5 the pixel is above the envelope, so only the playhead can give it that colour.
    EXPECT_TRUE (pixels::pixelIs (image, width / 4, 5, scheme.playhead));
}
