/*
 * Edits one drum slot at a time: the slot named by the selection stored in the drum processor,
 * which other pages can also change. The page shows that slot's waveform outline, its name and the
 * audition playhead. Seven knobs write straight into the slot's fields through the kKnobs table. A
 * 30 Hz clock calls timerCallback, which runs syncFromProcessor; that function compares a fresh
 * SlotSnapshot with the last one and rebuilds the outline only when the audio or its length
 * changed. Loading goes through the SampleFileLoading dialog, which fills the slot that was
 * selected when the dialog opened.
 */
#include "pages/SampleTab.h"

#include "editor/EditorServices.h"
#include "editor/PanelPainting.h"
#include "editor/Theme.h"
#include "pages/SampleFileLoading.h"
#include "pages/WaveformGeometry.h"

namespace
{
// The rate of the page clock, which drives the sync and the playhead.
constexpr int kTicksPerSecond = 30;

// bindKnob uses the pair { -1, -1 } to mean that no drag is under way.
struct Selection
{
    int lane;
    int slot;
    bool operator== (const Selection& other) const noexcept { return lane == other.lane && slot == other.slot; }
};

/** The shared selection, clamped so that a stray value can never index outside the slots. */
Selection currentSelection (const DrumProcessor& drums)
{
    // A stored lane past the end, for example NUM_LANES + 3, reads as the last lane; a negative
    // one reads as lane 0.
    return { juce::jlimit (0, DrumProcessor::NUM_LANES - 1, drums.selectedLane.load()),
             juce::jlimit (0, DrumProcessor::NUM_SLOTS - 1, drums.selectedSlot.load()) };
}

void storeSelection (DrumProcessor& drums, Selection selection)
{
    // The lane and the slot are stored one after the other; the value exchange returns is not
    // used.
    drums.selectedLane.exchange (selection.lane);
    drums.selectedSlot.exchange (selection.slot);
}

juce::String signedWhole (double value, const char* unit)
{
    // Rounded first, and a "+" is added only above zero: 2.6 gives "+3 st", 0.4 gives "0 st", and
    // -3 keeps its own minus sign as "-3 st".
    const auto whole = juce::roundToInt (value);
    return (whole > 0 ? "+" : "") + juce::String (whole) + unit;
}

juce::String pitchText (double v) { return signedWhole (v, " st"); }
juce::String fineText (double v) { return signedWhole (v, " ct"); }
// The sign test runs on the unrounded value, so 3.0 gives "+3.0 dB" and -1.5 gives "-1.5 dB".
juce::String volumeText (double v) { return (v > 0.0 ? "+" : "") + juce::String (v, 1) + " dB"; }
juce::String millisecondsText (double v) { return juce::String (juce::roundToInt (v)) + " ms"; }
// Only 100 and above reads "Full". 99.6 is below 100, so it rounds and shows as "100 %".
juce::String lengthText (double v) { return v >= 100.0 ? juce::String ("Full") : juce::String (juce::roundToInt (v)) + " %"; }
juce::String percentText (double v) { return juce::String (juce::roundToInt (v)) + " %"; }

/** One setting knob: its caption, range, default and how it reports. Indexes follow SlotSnapshot::settings. */
struct KnobSetup
{
    const char* caption;
    const char* word;
    const char* helpKey;
    double minimum, maximum, interval;
    // Start and Attack put 100 ms at half travel of their 0..500 range, which gives finer control
    // at short times.
    double midPoint; // value at mid-travel; 0 for a linear knob
    double defaultValue;
    // The last three are plain function pointers; the macro below fills setter and getter from
    // capture-less lambdas.
    juce::String (*valueText) (double);
    void (*setter) (DrumProcessor::SampleSlot&, float);
    float (*getter) (const DrumProcessor::SampleSlot&);
};

// Expands to two lambdas: one assigns the value to the named slot field, the other reads it with
// load().
#define TINKERBEAT_SLOT_FIELD(field) \
    [] (DrumProcessor::SampleSlot& s, float v) { s.field = v; }, [] (const DrumProcessor::SampleSlot& s) { return s.field.load(); }

// The order must match knobs(), captions() and SlotSnapshot::settings, because the constructor,
// captureSnapshot and bindKnob all pair them by index. Every default is 0 except Length, which
// starts at 100, shown as "Full".
const KnobSetup kKnobs[7] = {
    { "Pitch", "pitch", "action.samplepitch", -24.0, 24.0, 1.0, 0.0, 0.0, pitchText, TINKERBEAT_SLOT_FIELD (pitch) },
    { "Fine", "fine", "action.samplepitchfine", -100.0, 100.0, 1.0, 0.0, 0.0, fineText, TINKERBEAT_SLOT_FIELD (fine) },
    { "Volume", "volume", "action.samplevolume", -12.0, 12.0, 0.1, 0.0, 0.0, volumeText, TINKERBEAT_SLOT_FIELD (volumeDb) },
    { "Start", "start", "action.samplestart", 0.0, 500.0, 1.0, 100.0, 0.0, millisecondsText, TINKERBEAT_SLOT_FIELD (startMs) },
    { "Attack", "attack", "action.sampleattack", 0.0, 500.0, 1.0, 100.0, 0.0, millisecondsText, TINKERBEAT_SLOT_FIELD (attackMs) },
    { "Length", "length", "action.samplelength", 0.0, 100.0, 1.0, 0.0, 100.0, lengthText, TINKERBEAT_SLOT_FIELD (lengthPercent) },
    { "Decay", "decay", "action.sampledecay", 0.0, 100.0, 1.0, 0.0, 0.0, percentText, TINKERBEAT_SLOT_FIELD (decayPercent) },
};

#undef TINKERBEAT_SLOT_FIELD

} // namespace

using SampleFileLoading::slotRefName;

bool SampleTab::SlotSnapshot::operator== (const SlotSnapshot& other) const noexcept
{
    // audioGeneration is compared as well as length, so a new file with the same sample count
    // still counts as a change.
    return lane == other.lane && slot == other.slot && audioGeneration == other.audioGeneration
           && numSamples == other.numSamples && missing == other.missing && settings == other.settings;
}

//==============================================================================
SampleTab::SampleTab (TinkerbeatAudioProcessor& processor)
    : drumProcessor (processor.drumProcessor), clock (*this, *this, kTicksPerSecond)
{
    addAndMakeVisible (waveformView);

    slotLabel.setText ("Slot", juce::dontSendNotification);
    slotLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (slotLabel);
    addAndMakeVisible (nameLabel);

    // Each combo id is lane * NUM_SLOTS + slot + 1: lane 1, slot 0 gets NUM_SLOTS + 1. The +1
    // keeps every id above 0, and selectionChangedFromCombos ignores ids of 0 and below.
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
            slotCombo.addItem (juce::String (DrumLanes::kLanes[(size_t) lane].displayName) + " " + juce::String (slot + 1),
                               lane * DrumProcessor::NUM_SLOTS + slot + 1);
    slotCombo.onChange = [this] { selectionChangedFromCombos(); };
    addAndMakeVisible (slotCombo);

    prevButton.onClick = [this] { cycleSlot (-1); };
    nextButton.onClick = [this] { cycleSlot (+1); };
    playButton.onClick = [this] { auditionSelected(); };
    stopButton.onClick = [this]
    {
        // Only raises a flag in the drum processor; the page does not stop any sound itself.
        drumProcessor.auditionStopRequest.exchange (true);
        postFeedback (*this, "Audition stopped", "action.stopsample");
    };
    loadButton.onClick = [this]
    {
        const auto selection = currentSelection (drumProcessor);
        // The message is posted before the dialog opens, so it shows while the dialog is up.
        postFeedback (*this, slotRefName (selection.lane, selection.slot) + ": load .wav", "action.loadsample");
        launchLoadForSelected();
    };
    resetButton.onClick = [this] { resetSelected(); };

    for (auto* button : { &prevButton, &nextButton, &playButton, &stopButton, &loadButton, &resetButton })
        addAndMakeVisible (button);

    const auto allKnobs = knobs();
    const auto allCaptions = captions();

    for (size_t i = 0; i < allKnobs.size(); ++i)
    {
        auto& knob = *allKnobs[i];
        auto& caption = *allCaptions[i];
        const auto& setup = kKnobs[i];

        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (knob);

        caption.setText (setup.caption, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (caption);

        knob.setRange (setup.minimum, setup.maximum, setup.interval);
        // Linear knobs, which have a midPoint of 0, keep the slider's default skew.
        if (setup.midPoint > 0.0)
            knob.setSkewFactorFromMidPoint (setup.midPoint);
        // Double-click, or Alt-click, puts the knob back to the table's default.
        knob.setDoubleClickReturnValue (true, setup.defaultValue, juce::ModifierKeys::altModifier);
        // Set without notification, so the default is neither written to a slot nor reported. The
        // sync at the end of the constructor then loads the selected slot's real values.
        knob.setValue (setup.defaultValue, juce::dontSendNotification);

        bindKnob (knob, (int) i, setup.setter, setup.valueText, setup.word, setup.helpKey);
    }

    applyThemeColours();
    // The first sync fills the snapshot, sets the combo and builds the name label, before any
    // tick.
    syncFromProcessor();
}

SampleTab::~SampleTab()
{
    // Stops the ticks before the members that timerCallback reads are destroyed.
    stopTimer();
}

std::array<juce::Slider*, 7> SampleTab::knobs() noexcept
{
    return { &pitchKnob, &fineKnob, &volumeKnob, &startKnob, &attackKnob, &lengthKnob, &decayKnob };
}

std::array<juce::Label*, 7> SampleTab::captions() noexcept
{
    return { &pitchLabel, &fineLabel, &volumeLabel, &startLabel, &attackLabel, &lengthLabel, &decayLabel };
}

void SampleTab::bindKnob (juce::Slider& knob, int index, Setter setter, ValueText valueText, const juce::String& word,
                          const juce::String& helpKey)
{
    // A drag keeps editing the slot selected when it began, even if the selection moves meanwhile.
    auto dragTarget = std::make_shared<Selection> (Selection { -1, -1 });

    // The target is taken when the drag starts, from the selection at that moment.
    knob.onDragStart = [this, dragTarget] { *dragTarget = currentSelection (drumProcessor); };
    knob.onDragEnd = [dragTarget] { *dragTarget = { -1, -1 }; };

    knob.onValueChange = [this, &knob, index, setter, valueText, word, helpKey, dragTarget]
    {
        const auto selection = currentSelection (drumProcessor);
        // Changes made outside a drag use the slot selected now.
        const auto target = dragTarget->lane >= 0 ? *dragTarget : selection;
        const auto value = (float) knob.getValue();

        // The value goes straight into the slot's field; no plugin parameter is involved.
        setter (drumProcessor.slots[target.lane][target.slot], value);

        // The snapshot describes the selected slot only, so an edit that lands on another slot
        // leaves it as it is.
        if (target == selection)
        {
            // Keeps the next sync from taking this edit for a change made elsewhere.
            snapshot.settings[(size_t) index] = value;
            waveformView.repaint();
        }

        // The text is built from the knob's own double value, for example "Closed Hat slot 2
        // pitch: +3 st".
        postFeedback (*this, knob, slotRefName (target.lane, target.slot) + " " + word + ": " + valueText (knob.getValue()),
                      helpKey);
    };
}

//==============================================================================
const DrumProcessor::SampleSlot& SampleTab::editedSlot() const
{
    const auto selection = currentSelection (drumProcessor);
    return drumProcessor.slots[selection.lane][selection.slot];
}

SampleTab::SlotSnapshot SampleTab::captureSnapshot() const
{
    const auto selection = currentSelection (drumProcessor);
    const auto& slot = drumProcessor.slots[selection.lane][selection.slot];

    SlotSnapshot now;
    now.lane = selection.lane;
    now.slot = selection.slot;
    now.audioGeneration = slot.audioGeneration;
    // A buffer with no channels counts as 0 samples, whatever getNumSamples reports.
    now.numSamples = slot.audio.getNumChannels() > 0 ? slot.audio.getNumSamples() : 0;
    now.missing = slot.missing;

    for (size_t i = 0; i < now.settings.size(); ++i)
        now.settings[i] = kKnobs[i].getter (slot);

    return now;
}

void SampleTab::syncFromProcessor()
{
    const auto now = captureSnapshot();
    const auto& slot = drumProcessor.slots[now.lane][now.slot];

    // The list follows a selection changed elsewhere. While the selection stands, the list is left alone: a slot just
    // chosen in it is taken up by its change notification, which comes on a later message, maybe after this tick.
    if (now.lane != snapshot.lane || now.slot != snapshot.slot)
        slotCombo.setSelectedId (now.lane * DrumProcessor::NUM_SLOTS + now.slot + 1, juce::dontSendNotification);

    // A value written to a slot elsewhere reaches the knobs here, on every tick.
    const auto allKnobs = knobs();
    for (size_t i = 0; i < allKnobs.size(); ++i)
        if (! allKnobs[i]->isMouseButtonDown()) // a knob being dragged keeps the user's value
            allKnobs[i]->setValue (now.settings[i], juce::dontSendNotification);

    const auto& scheme = *Theme::gActive;
    const auto empty = drumProcessor.isSlotEmpty (now.lane, now.slot);
    // Missing wins over empty: a missing slot shows its stored name followed by " (missing)".
    const auto name = now.missing ? slot.name + " (missing)" : empty ? juce::String ("(empty)") : slot.name;
    const auto colour = now.missing ? Theme::warningColour (scheme) : empty ? Theme::secondaryText (scheme) : scheme.text;

    // Compared first, so the sync changes nothing while the text and colour stay the same.
    if (nameLabel.getText() != name)
        nameLabel.setText (name, juce::dontSendNotification);
    if (nameLabel.findColour (juce::Label::textColourId) != colour)
        nameLabel.setColour (juce::Label::textColourId, colour);

    // The name and knobs are refreshed above on every tick; an unchanged snapshot skips only the
    // waveform work.
    if (now == snapshot)
        return;

    // The outline is rebuilt when the slot or its audio generation changed, or when the length
    // changed under the same generation. A change to a setting alone only repaints.
    const auto sameAudio = now.lane == snapshot.lane && now.slot == snapshot.slot && now.audioGeneration == snapshot.audioGeneration;
    const auto lengthChanged = now.numSamples != snapshot.numSamples;
    // Stored before the rebuild; rebuildWaveformPath reads the selected slot, which is the one
    // captured here.
    snapshot = now;

    if (! sameAudio || lengthChanged)
        rebuildWaveformPath();

    waveformView.repaint();
}

void SampleTab::rebuildWaveformPath()
{
    const auto& audio = editedSlot().audio;
    // A slot with no channels gives a null pointer. Only channel 0 is drawn.
    const auto* samples = audio.getNumChannels() > 0 ? audio.getReadPointer (0) : nullptr;

    // The outline is sized to the view as it is now, which is why resized rebuilds it.
    waveformPath = WaveformGeometry::buildOutline (samples, audio.getNumSamples(), waveformView.getWidth(),
                                                   waveformView.getHeight());
}

//==============================================================================
void SampleTab::cycleSlot (int step)
{
    constexpr int numSlots = DrumProcessor::NUM_LANES * DrumProcessor::NUM_SLOTS;
    const auto selection = currentSelection (drumProcessor);
    // Adding numSlots keeps the sum from going negative, because % of a negative number is
    // negative in C++. Stepping back from lane 0, slot 0 lands on index numSlots - 1, the last
    // slot of the last lane.
    const auto index = (selection.lane * DrumProcessor::NUM_SLOTS + selection.slot + step + numSlots) % numSlots;
    const Selection next { index / DrumProcessor::NUM_SLOTS, index % DrumProcessor::NUM_SLOTS };

    storeSelection (drumProcessor, next);
    // Syncing at once makes the combo, knobs and name follow without waiting for a tick. The combo
    // is set without notification, so this does not call back into the page.
    syncFromProcessor();

    postFeedback (*this, "Editing " + slotRefName (next.lane, next.slot), "action.editsampleslot");
}

void SampleTab::selectionChangedFromCombos()
{
    // A combo with nothing chosen reports id 0.
    const auto id = slotCombo.getSelectedId();
    if (id <= 0)
        return;

    // The reverse of the id formula in the constructor: id NUM_SLOTS + 1 gives lane 1, slot 0.
    const Selection chosen { (id - 1) / DrumProcessor::NUM_SLOTS, (id - 1) % DrumProcessor::NUM_SLOTS };
    storeSelection (drumProcessor, chosen);
    syncFromProcessor();

    postFeedback (*this, "Editing " + slotRefName (chosen.lane, chosen.slot), "action.editsampleslot");
}

void SampleTab::auditionSelected()
{
    const auto selection = currentSelection (drumProcessor);
    const auto ref = slotRefName (selection.lane, selection.slot);

    juce::String message;
    // A missing slot is checked before an empty one, and the audition starts only when the slot is
    // neither.
    if (drumProcessor.isSlotMissing (selection.lane, selection.slot))
        message = ref + ": missing";
    else if (drumProcessor.isSlotEmpty (selection.lane, selection.slot))
        message = ref + ": empty";
    else
    {
        drumProcessor.triggerAudition (selection.lane, selection.slot);
        message = ref + ": " + drumProcessor.getSlotDisplayName (selection.lane, selection.slot);
    }

    postFeedback (*this, message, "action.playsample");
}

void SampleTab::resetSelected()
{
    const auto selection = currentSelection (drumProcessor);
    // The page syncs before reporting, so the name and knobs already show the reset slot when the
    // message appears.
    drumProcessor.resetSlotToDefault (selection.lane, selection.slot);
    syncFromProcessor();

    // When no editor is found, the slot is still reset, but nothing is reported and the kit page
    // is not refreshed.
    if (auto* editor = EditorServices::holding (*this))
    {
        SampleFileLoading::reportSlotChanged (*editor, selection.lane, selection.slot, "reset", "action.resetsample");
        editor->refreshKitTab();
    }
}

void SampleTab::launchLoadForSelected()
{
    // Captured now, so the file goes into the slot that was selected when the dialog opened, even
    // if the selection moves before the user picks.
    const auto target = currentSelection (drumProcessor);
    auto* editor = EditorServices::holding (*this);

    SampleFileLoading::launchChooser (fileChooser, SampleFileLoading::startFolder (editor),
                                      [safeThis = juce::Component::SafePointer<SampleTab> (this), target] (const juce::File& file)
                                      {
                                          if (safeThis != nullptr)
                                              safeThis->handleChosenFile (target.lane, target.slot, file);
                                      });
}

void SampleTab::handleChosenFile (int lane, int slot, const juce::File& file)
{
    auto* editor = EditorServices::holding (*this);
    // Cancel and refusals need nothing more here; loadChosenFile has already reported any refusal.
    if (SampleFileLoading::loadChosenFile (drumProcessor, editor, lane, slot, file) != SampleFileLoading::Outcome::loaded)
        return;

    syncFromProcessor();

    if (editor != nullptr)
    {
        // The message names the file without its extension, for example "Closed Hat slot 2: loop".
        SampleFileLoading::reportSlotChanged (*editor, lane, slot, file.getFileNameWithoutExtension(), "action.loadsample");
        editor->refreshKitTab();
    }
}

//==============================================================================
void SampleTab::timerCallback()
{
    // The sync runs first, so the playhead is judged against the selection just synced.
    syncFromProcessor();

    // A negative position means that nothing is being auditioned.
    auto position = drumProcessor.auditionPlayhead.load();
    const auto selection = currentSelection (drumProcessor);

    // Only a preview of the edited slot is shown.
    if (position >= 0.0f && (drumProcessor.auditionLane.load() != selection.lane || drumProcessor.auditionSlot.load() != selection.slot))
        position = -1.0f;

    showPlayhead (position);
}

void SampleTab::showPlayhead (float position)
{
    // An unchanged position repaints nothing, so a still playhead costs no repaint at 30 Hz.
    if (position == shownPlayhead)
        return;

    // Only the strips under the old and the new line change.
    const auto strip = [this] (float fraction)
    {
        // A 5 px strip starting 2 px left of the line: in an 800 px view, fraction 0.5 gives x
        // 398, which covers 398 to 402.
        const auto x = (int) std::floor ((float) waveformView.getWidth() * fraction) - 2;
        return juce::Rectangle<int> (x, 0, 5, waveformView.getHeight());
    };

    // The old line is erased only if one was shown; -1 means none was.
    if (shownPlayhead >= 0.0f)
        waveformView.repaint (strip (shownPlayhead));
    if (position >= 0.0f)
        waveformView.repaint (strip (position));

    shownPlayhead = position;
}

//==============================================================================
void SampleTab::applyThemeColours()
{
    const auto textColour = Theme::gActive->text;
    slotLabel.setColour (juce::Label::textColourId, textColour);
    // The name label is left out here; its colour depends on the slot state and is set in
    // syncFromProcessor.
    for (auto* caption : captions())
        caption->setColour (juce::Label::textColourId, textColour);
}

void SampleTab::lookAndFeelChanged()
{
    applyThemeColours();
    // The name label's colour depends on the scheme, and the sync sets it only when it differs, so
    // a scheme change takes effect here.
    syncFromProcessor();
    waveformView.repaint();
}

void SampleTab::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    g.fillAll (Theme::gActive->background);

    // Three panels: the top bar around the controls at y 20, the waveform area around the view at
    // 82 to 384, and the knob area around the knobs and captions at 436 to 524.
    PanelPainting::paintPanel (g, { 16.0f, 10.0f, width - 32.0f, 46.0f });
    PanelPainting::paintPanel (g, { 16.0f, 66.0f, width - 32.0f, 334.0f });
    PanelPainting::paintPanel (g, { 16.0f, 410.0f, width - 32.0f, 146.0f });
}

void SampleTab::resized()
{
    const auto width = getWidth();

    slotLabel.setBounds (36, 20, 36, 26);
    slotCombo.setBounds (76, 20, 150, 26);
    prevButton.setBounds (232, 20, 22, 26);
    nextButton.setBounds (258, 20, 22, 26);
    playButton.setBounds (290, 20, 52, 26);
    stopButton.setBounds (346, 20, 52, 26);
    loadButton.setBounds (410, 20, 52, 26);
    resetButton.setBounds (466, 20, 52, 26);
    nameLabel.setBounds (534, 20, width - 570, 26);
    waveformView.setBounds (36, 82, width - 72, 302);

    // Seven equal columns across the waveform's width, each knob centred above its caption.
    const auto column = (width - 72) / 7;
    // Centres the 70 px knob in its column. For a width of 632, column is 560 / 7 = 80 and offset
    // is 5. Integer division can leave up to 6 px unused on the right.
    const auto offset = (column - 70) / 2;
    const auto allKnobs = knobs();
    const auto allCaptions = captions();

    for (int k = 0; k < 7; ++k)
    {
        allKnobs[(size_t) k]->setBounds (36 + k * column + offset, 436, 70, 70);
        allCaptions[(size_t) k]->setBounds (36 + k * column, 508, column, 16);
    }

    // The outline depends on the view's size, so every resize rebuilds it.
    rebuildWaveformPath();
}
