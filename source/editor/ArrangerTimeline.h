#pragma once

#include "editor/StepperControl.h"
#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ArrangerTab;

/** The arranger's view of the chain: a cell per slot (scene number, bar count, the slot in play with its
    progress line), the append cell, the scene keypad, Insert, Delete and the slot length. Input goes to the
    owning ArrangerTab, which carries out the edits. */
class ArrangerTimeline : public juce::Component
{
public:
    explicit ArrangerTimeline (ArrangerTab& owner);
    ~ArrangerTimeline() override;

    /** Places the cells of the chain's slots and the append cell. */
    void recomputeBlockRects();

    /** Keypad highlight, the Length field and Insert's enabled state, from the chain and the selection. */
    void refreshControls();

    /** Shows the slot in play (-1 for none) and its progress 0 .. 1, repainting only what moved: the progress
        line, or the two cells when the slot in play changed. */
    void showPlayback (int slotInPlay, float progress);

    /** The left-pointing arrow of the append cell: back to the start of the chain. */
    static void drawLoopArrow (juce::Graphics& g, juce::Rectangle<float> area, const Theme::Scheme& scheme);

    juce::Rectangle<int> getBlockRect (int slot) const { return blockRects[(size_t) slot]; }
    juce::Rectangle<int> getAppendRect() const noexcept { return appendRect; }
    juce::TextButton& getKeypadButton (int scene) { return *sceneButtons[scene]; }
    juce::TextButton& getInsertButton() noexcept { return insertButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    StepperControl& getLengthStepper() noexcept { return lengthStepper; }

    /** The area the progress line of a cell covers at a progress of 0 .. 1. */
    static juce::Rectangle<int> progressLineArea (juce::Rectangle<int> cell, float progress);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr int kNumScenes = 16;

    static juce::Rectangle<float> progressLine (juce::Rectangle<int> cell, float progress);
    void applyLabelColours();

    ArrangerTab& owner;
    juce::Label titleLabel { {}, "Arrangement" };
    juce::Label sceneLabel { {}, "Scene" };
    juce::Label lengthLabel { {}, "Length" };
    juce::OwnedArray<juce::TextButton> sceneButtons;
    juce::TextButton insertButton { "Insert" };
    juce::TextButton deleteButton { "Delete" };
    StepperControl lengthStepper;
    std::array<juce::Rectangle<int>, 32> blockRects;
    juce::Rectangle<int> appendRect;
    int pressedSlot = -1;
    float dragStartY = 0.0f;
    int dragStartScene = 0;
    bool dragging = false;
    bool hoverOverBlock = false;

    // What the cells show of playback, as the owner's timer last reported it.
    int shownSlotInPlay = -1;
    float shownProgress = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTimeline)
};
