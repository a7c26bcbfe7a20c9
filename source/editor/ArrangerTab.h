#pragma once

#include "editor/PageClock.h"
#include "editor/UserClickButton.h"
#include "engine/processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ArrangerTimeline;

/** The "Arranger" tab: the arranger switch and the chain of up to 32 slots, each a scene played for 1 to 8
    bars (loops with polymeter). It holds the selection and carries out the edits through the chain operations
    of DrumProcessor, which clamp every value; its timeline turns mouse and button input into calls here. */
class ArrangerTab : public juce::Component,
                    private juce::Timer
{
public:
    static constexpr int kMaxSlots = DrumProcessor::MAX_CHAIN_SLOTS;

    /** The unit of a slot's length: "bar" or "bars", or with polymeter on "loop" or "loops". */
    static juce::String lengthUnit (int bars, bool loops);

    explicit ArrangerTab (TinkerbeatAudioProcessor& processor);
    ~ArrangerTab() override;

    /** After a preset load or state restore: the append cell is selected again and the timeline redrawn. */
    void chainReloaded();

    /** Selects a slot, or the append cell for `chainCount`; anything else is ignored. No message. */
    void selectSlot (int slot);

    /** True when the append cell is selected. */
    bool appendCaretSelected() const;

    /** The slot an edit applies to: the selected slot, or the last slot while the append cell is selected. */
    int targetSlot() const;

    /** The selection: a slot index below `chainCount`, or `chainCount` for the append cell. */
    int getCaret() const noexcept { return caret; }

    // The edits, each confirmed in the status strip. Scenes and slots are 0-based; messages show them 1-based.
    void slotClicked (int slot);
    void appendCaretClicked();
    void typeScene (int scene);
    void setSlotScene (int slot, int scene);
    void setSelectedBars (int bars);
    void insertAfterSelected();
    void deleteSelected();

    DrumProcessor& getDrumProcessor() noexcept { return drumProcessor; }
    ArrangerTimeline& getTimeline() noexcept { return *timeline; }
    UserClickToggleButton& getArrangerToggle() noexcept { return arrangerToggle; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One 20 Hz tick: follows the slot in play and its progress, and the polymeter switch. */
    void timerCallback() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

private:
    void refreshTimeline();
    int chainCount() const { return drumProcessor.chainCount.load(); }

    TinkerbeatAudioProcessor& processor;
    DrumProcessor& drumProcessor;
    std::unique_ptr<ArrangerTimeline> timeline;
    juce::Rectangle<int> headerArea;
    UserClickToggleButton arrangerToggle { "Arranger" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> arrangerAttachment;
    int caret = 0;
    bool lastPolymeter = false;

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTab)
};
