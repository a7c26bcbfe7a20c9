#pragma once

#include "editor/PageClock.h"
#include "engine/processor/PluginProcessor.h"
#include "pages/SlotIconButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

/** The "Kit" tab: the sample store as 8 lanes by 4 slots. Each cell names its sample and carries a reset and a
    load button; a click selects the slot (shared with the sample page) and plays it on the lane's pad voice,
    and the slot each lane last triggered flashes briefly. Loads, resets and pad hits go through DrumProcessor;
    the page never writes a slot itself. */
class KitTab : public juce::Component,
               private juce::Timer
{
public:
    static constexpr int kLanes = DrumProcessor::NUM_LANES;
    static constexpr int kSlots = DrumProcessor::NUM_SLOTS;

    explicit KitTab (TinkerbeatAudioProcessor& processor);
    ~KitTab() override;

    /** Relabels all 32 cells from the sample store. */
    void refreshAll();

    /** Relabels one cell: its sample's name, "(empty)", or a missing file's name in the warning colour. */
    void refreshSlotLabel (int lane, int slot);

    /** Makes the slot the shared selection; repaints only the two cells concerned. */
    void selectSlot (int lane, int slot);

    /** Plays the slot on its lane's pad voice, or reports that it is missing or empty. */
    void auditionSlot (int lane, int slot);

    /** Opens the sample chooser; the file chosen reaches handleChosenFile with this lane and slot. */
    void launchLoadForSlot (int lane, int slot);

    /** Where a file chosen for a slot arrives; an empty juce::File means the chooser was cancelled. */
    void handleChosenFile (int lane, int slot, const juce::File& file);

    /** One tick of the 30 Hz clock. */
    void timerCallback() override;

    /** A page shown again forgets the hits it missed: they have had their flash. */
    void visibilityChanged() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applyThemeColours();
    void loadClicked (int lane, int slot);
    void resetClicked (int lane, int slot);
    void flashCell (int lane, int slot);
    void repaintCell (int lane, int slot, int margin = 0);

    TinkerbeatAudioProcessor& processor;
    DrumProcessor& drumProcessor;

public:
    // Children and cell state, public so that tests and the scripted tools act on them as a user would.
    std::array<juce::Label, kSlots> slotHeaders;
    juce::Label slotLabels[kLanes][kSlots];
    EjectIconButton loadButtons[kLanes][kSlots];
    CrossIconButton resetButtons[kLanes][kSlots];
    juce::Rectangle<int> cellBounds[kLanes][kSlots];
    float flashLevels[kLanes][kSlots] {};

private:
    int lastHitCounts[kLanes] {};
    std::atomic<float>* muteValues[kLanes] {};
    std::atomic<float>* soloValues[kLanes] {};
    std::unique_ptr<juce::FileChooser> fileChooser;

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitTab)
};
