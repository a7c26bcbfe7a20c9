/*
 * Shows the drum sample store as a grid of lanes by slots, each cell labelled from DrumProcessor
 * and carrying a reset and a load button. A press on a cell flashes it, makes it the shared
 * selection and auditions it; the load button opens a file chooser whose answer comes back through
 * handleChosenFile, and reset restores the slot's default. The 30 Hz tick compares each lane's hit
 * counter with the last one seen, lights the last-triggered slot of an audible lane, then decays
 * every lit cell. visibilityChanged resyncs those counters so that hits made while the page was
 * hidden never flash.
 */
#include "pages/KitTab.h"

#include "editor/EditorServices.h"
#include "editor/PanelPainting.h"
#include "editor/Theme.h"
#include "engine/processor/ParameterLookup.h"
#include "pages/SampleFileLoading.h"

#include <algorithm>

namespace
{
// Rate handed to the page clock; the flash decays once per tick, so this rate also sets how long a
// flash lasts.
constexpr int kTicksPerSecond = 30;

/** Top of lane L's row: Kick at the bottom (483), Cymbal at the top (56). */
int rowY (int lane) { return 483 - 61 * lane; }

// A parameter counts as on from a raw value of 0.5; a null pointer counts as off.
bool isOn (const std::atomic<float>* rawValue) { return rawValue != nullptr && rawValue->load() >= 0.5f; }
} // namespace

using SampleFileLoading::slotRefName;

// The click handlers capture lane and slot by value, and each lane's mute and solo values are kept
// as raw atomics so that every tick can read them without a lookup.
KitTab::KitTab (TinkerbeatAudioProcessor& p)
    : processor (p), drumProcessor (p.drumProcessor), clock (*this, *this, kTicksPerSecond)
{
    for (int slot = 0; slot < kSlots; ++slot)
    {
        auto& header = slotHeaders[(size_t) slot];
        header.setText ("Slot " + juce::String (slot + 1), juce::dontSendNotification);
        header.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (header);
    }

    for (int lane = 0; lane < kLanes; ++lane)
    {
        for (int slot = 0; slot < kSlots; ++slot)
        {
            auto& label = slotLabels[lane][slot];
            label.setJustificationType (juce::Justification::centredLeft);
            // Only the label is excluded: the load and reset buttons still take their own clicks,
            // so those never reach mouseDown.
            label.setInterceptsMouseClicks (false, false); // a click on the name selects the cell
            addAndMakeVisible (label);

            loadButtons[lane][slot].onClick = [this, lane, slot] { loadClicked (lane, slot); };
            resetButtons[lane][slot].onClick = [this, lane, slot] { resetClicked (lane, slot); };
            addAndMakeVisible (loadButtons[lane][slot]);
            addAndMakeVisible (resetButtons[lane][slot]);
        }

        // The stored address points into processor.parameters; timerCallback reads it through isOn
        // on every tick.
        muteValues[lane] = &ParameterLookup::rawValue (processor.parameters, DrumLanes::paramId (lane, LaneSuffix::mute));
        soloValues[lane] = &ParameterLookup::rawValue (processor.parameters, DrumLanes::paramId (lane, LaneSuffix::solo));
    }

    applyThemeColours();
    // refreshAll sets each slot label's text and colour, which applyThemeColours leaves alone.
    refreshAll();
}

KitTab::~KitTab()
{
    // Stops the tick before any member is destroyed; the Timer base would only stop itself after
    // the members are gone.
    stopTimer();
}

//==============================================================================
void KitTab::refreshAll()
{
    for (int lane = 0; lane < kLanes; ++lane)
        for (int slot = 0; slot < kSlots; ++slot)
            refreshSlotLabel (lane, slot);
}

// A missing slot wins over an empty one: it still shows the name of the file it lacks, in the
// warning colour. An empty slot shows "(empty)" in secondary text, and a loaded slot shows its
// name in the scheme's text colour.
void KitTab::refreshSlotLabel (int lane, int slot)
{
    const auto& scheme = *Theme::gActive;
    const auto missing = drumProcessor.isSlotMissing (lane, slot);
    const auto empty = drumProcessor.isSlotEmpty (lane, slot);

    auto& label = slotLabels[lane][slot];
    label.setText (missing || ! empty ? drumProcessor.getSlotDisplayName (lane, slot) : juce::String ("(empty)"),
                   juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, missing ? Theme::warningColour (scheme) : empty ? Theme::secondaryText (scheme) : scheme.text);
}

void KitTab::selectSlot (int lane, int slot)
{
    // exchange returns the previous selection. Choosing the same cell again repaints nothing, and
    // the old cell is repainted only if it lies inside the grid.
    const auto oldLane = drumProcessor.selectedLane.exchange (lane);
    const auto oldSlot = drumProcessor.selectedSlot.exchange (slot);

    if (oldLane == lane && oldSlot == slot)
        return;

    // The 2 px selection outline reaches the cell's edge: repaint a little beyond it.
    if (oldLane >= 0 && oldLane < kLanes && oldSlot >= 0 && oldSlot < kSlots)
        repaintCell (oldLane, oldSlot, 2);
    repaintCell (lane, slot, 2);
}

void KitTab::auditionSlot (int lane, int slot)
{
    const auto missing = drumProcessor.isSlotMissing (lane, slot);
    const auto empty = drumProcessor.isSlotEmpty (lane, slot);

    // Only a slot that is neither missing nor empty is triggered. The flash here serves callers
    // other than mouseDown, which has already flashed the cell.
    if (! missing && ! empty)
    {
        drumProcessor.triggerPad (lane, slot);
        flashCell (lane, slot);
        return;
    }

    // The message for a missing slot quotes the file's display name, so the user sees which file
    // to look for.
    if (missing)
        postFeedback (*this, slotRefName (lane, slot) + ": missing \"" + drumProcessor.getSlotDisplayName (lane, slot) + "\"",
                      "action.playsample");
    else
        postFeedback (*this, slotRefName (lane, slot) + ": empty", "action.playsample");
}

void KitTab::launchLoadForSlot (int lane, int slot)
{
    auto* editor = EditorServices::holding (*this);

    // The callback holds a SafePointer, so a chooser that answers after the page is gone does
    // nothing. The editor may be null, and the start folder is asked of it as it is.
    SampleFileLoading::launchChooser (fileChooser, SampleFileLoading::startFolder (editor),
                                      [safeThis = juce::Component::SafePointer<KitTab> (this), lane, slot] (const juce::File& file)
                                      {
                                          if (safeThis != nullptr)
                                              safeThis->handleChosenFile (lane, slot, file);
                                      });
}

void KitTab::handleChosenFile (int lane, int slot, const juce::File& file)
{
    auto* editor = EditorServices::holding (*this);
    // Any outcome other than loaded, including a cancel, leaves the label, the selection and the
    // report untouched.
    if (SampleFileLoading::loadChosenFile (drumProcessor, editor, lane, slot, file) != SampleFileLoading::Outcome::loaded)
        return;

    refreshSlotLabel (lane, slot);
    selectSlot (lane, slot);

    // Outside an editor nothing is reported, but the slot is still relabelled and selected.
    if (editor != nullptr)
        SampleFileLoading::reportSlotChanged (*editor, lane, slot, file.getFileNameWithoutExtension(), "action.loadsample");
}

void KitTab::loadClicked (int lane, int slot)
{
    selectSlot (lane, slot);

    // The prompt is posted before the chooser opens, so it shows while the user picks a file.
    postFeedback (*this, slotRefName (lane, slot) + ": load .wav", "action.loadsample");

    launchLoadForSlot (lane, slot);
}

void KitTab::resetClicked (int lane, int slot)
{
    // The reset runs unconditionally, so resetting a slot already at its default still reports
    // "reset".
    drumProcessor.resetSlotToDefault (lane, slot);
    refreshSlotLabel (lane, slot);
    selectSlot (lane, slot);

    if (auto* editor = EditorServices::holding (*this))
        SampleFileLoading::reportSlotChanged (*editor, lane, slot, "reset", "action.resetsample");
}

//==============================================================================
void KitTab::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // A linear search over all 32 cells; a press outside every cell does nothing.
    for (int lane = 0; lane < kLanes; ++lane)
    {
        for (int slot = 0; slot < kSlots; ++slot)
        {
            if (! cellBounds[lane][slot].contains (position))
                continue;

            // The press flashes the cell before the slot is examined: a missing or empty slot flashes too.
            flashCell (lane, slot);
            selectSlot (lane, slot);
            auditionSlot (lane, slot);
            return;
        }
    }
}

void KitTab::visibilityChanged()
{
    // A flash lasts a few ticks; one for a hit long past would show what is no longer happening.
    // Called before the clock hears of the change, so the tick that catches up finds nothing to flash.
    if (isVisible() && ! clock.isTicking())
    {
        // Adopting the current counts means the next tick sees no change for hits made while the
        // page was hidden.
        for (int lane = 0; lane < kLanes; ++lane)
            lastHitCounts[lane] = drumProcessor.hitCounters[lane].load();
        for (auto& lane : flashLevels)
            std::fill (std::begin (lane), std::end (lane), 0.0f);
    }
}

void KitTab::timerCallback()
{
    // Any soloed lane means only soloed lanes flash; otherwise every unmuted lane flashes.
    bool anySolo = false;
    for (const auto* solo : soloValues)
        anySolo = anySolo || isOn (solo);

    for (int lane = 0; lane < kLanes; ++lane)
    {
        // The engine stores the lane's last slot before it moves the counter, so a changed count comes with its slot.
        const auto count = drumProcessor.hitCounters[lane].load();
        // Only inequality is tested, so several hits between two ticks give one flash, and a
        // counter that wraps still counts as a change.
        if (count == lastHitCounts[lane])
            continue;

        lastHitCounts[lane] = count;
        // With lane 2 soloed, a hit on lane 0 stays dark even if lane 0 is unmuted; with no solo
        // anywhere, a muted lane never flashes.
        const auto audible = anySolo ? isOn (soloValues[lane]) : ! isOn (muteValues[lane]);
        // The slot index is clamped to 0..kSlots-1 before it indexes the array.
        if (audible)
            flashLevels[lane][juce::jlimit (0, kSlots - 1, drumProcessor.lastSlots[lane].load())] = 1.0f;
    }

    for (int lane = 0; lane < kLanes; ++lane)
    {
        for (int slot = 0; slot < kSlots; ++slot)
        {
            auto& level = flashLevels[lane][slot];
            if (level <= 0.0f)
                continue;

            // A hit sets 1.0, and the same tick takes it to 0.55, then 0.30, 0.17 and 0.09; the
            // next step gives 0.05, which is under 0.06 and snaps to 0. The cell is lit for four
            // ticks, about 0.13 s.
            level *= 0.55f;
            if (level < 0.06f)
                level = 0.0f;
            // The cell is also repainted on the step to 0, so it returns to its plain colour.
            repaintCell (lane, slot);
        }
    }
}

void KitTab::flashCell (int lane, int slot)
{
    // Lights the cell at once rather than waiting for the next tick to find the hit.
    flashLevels[lane][slot] = 1.0f;
    repaintCell (lane, slot);
}

void KitTab::repaintCell (int lane, int slot, int margin)
{
    repaint (cellBounds[lane][slot].expanded (margin));
}

//==============================================================================
void KitTab::applyThemeColours()
{
    // Slot labels are not coloured here; refreshSlotLabel colours them by state.
    const auto& scheme = *Theme::gActive;

    for (auto& header : slotHeaders)
        header.setColour (juce::Label::textColourId, scheme.text);

    for (int lane = 0; lane < kLanes; ++lane)
    {
        for (int slot = 0; slot < kSlots; ++slot)
        {
            loadButtons[lane][slot].setColour (juce::TextButton::buttonColourId, scheme.background);
            resetButtons[lane][slot].setColour (juce::TextButton::buttonColourId, scheme.background);
        }
    }
}

void KitTab::lookAndFeelChanged()
{
    applyThemeColours();
    // Relabelling also recolours the slot labels from the new scheme.
    refreshAll();
}

void KitTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto width = getWidth();

    g.fillAll (scheme.background);

    PanelPainting::paintPanel (g, { 16.0f, 10.0f, (float) width - 32.0f, 546.0f });

    const auto selectedLane = drumProcessor.selectedLane.load();
    const auto selectedSlot = drumProcessor.selectedSlot.load();

    for (int lane = 0; lane < kLanes; ++lane)
    {
        for (int slot = 0; slot < kSlots; ++slot)
        {
            const auto cell = cellBounds[lane][slot].toFloat();
            // Cells are empty before the first resized, and these are skipped.
            if (cell.isEmpty())
                continue;

            const auto flash = flashLevels[lane][slot];
            const auto selected = lane == selectedLane && slot == selectedSlot;

            // A full flash blends 35 % of the accent into the cell, fading with the level; 0.55
            // gives about 19 %.
            g.setColour (flash == 0.0f ? scheme.control : scheme.control.interpolatedWith (scheme.accent, 0.35f * flash));
            g.fillRoundedRectangle (cell, 4.0f);

            // The outline is inset by half its thickness so the stroke stays inside the cell;
            // std::max keeps a very narrow cell from getting a negative size.
            const auto thickness = selected ? 2.0f : 1.0f;
            const auto inset = thickness / 2.0f;
            // Only a flash above 0.5 lights the outline, which means the first tick after a hit,
            // or a cell flashCell has just set.
            g.setColour (flash > 0.5f || selected ? scheme.accent : scheme.controlOutline);
            g.drawRoundedRectangle (cell.getX() + inset, cell.getY() + inset, std::max (cell.getWidth() - thickness, 0.0f),
                                    std::max (cell.getHeight() - thickness, 0.0f), 4.0f, thickness);
        }
    }

    g.setColour (scheme.text);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    for (int lane = 0; lane < kLanes; ++lane)
        g.drawText (DrumLanes::kLanes[(size_t) lane].shortName, 36, rowY (lane) - 4, 70, 61,
                    juce::Justification::centredRight, true);
}

void KitTab::resized()
{
    // At a width of 800, each slot is (800 - 182) / 4 = 154 px wide, and the columns start at 122,
    // 284, 446 and 608, so the last one ends at 762.
    const auto slotWidth = (std::max (getWidth(), 158) - 182) / 4;

    for (int slot = 0; slot < kSlots; ++slot)
    {
        const auto x = 122 + slot * (slotWidth + 8);
        slotHeaders[(size_t) slot].setBounds (x, 26, slotWidth, 22);

        for (int lane = 0; lane < kLanes; ++lane)
        {
            const auto y = rowY (lane);
            cellBounds[lane][slot] = { x, y, slotWidth, 53 };
            // The label leaves 72 px at the right for the reset button at -56 and the load button
            // at -30, each 22 px wide.
            slotLabels[lane][slot].setBounds (x + 8, y, std::max (slotWidth - 72, 0), 53);
            // Each button sits 15 px down in the 53 px cell, which centres it.
            resetButtons[lane][slot].setBounds (x + slotWidth - 56, y + 15, 22, 22);
            loadButtons[lane][slot].setBounds (x + slotWidth - 30, y + 15, 22, 22);
        }
    }
}
