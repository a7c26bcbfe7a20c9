#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One step cell of the grid: a click toggles it, a vertical drag on an on cell sets its velocity.
    It knows nothing of the engine; the owner feeds it the state and colours and receives the two callbacks. */
class StepButton : public juce::Component
{
public:
    StepButton() = default;
    ~StepButton() override = default;

    std::function<void()> onClick;                 // a press and release that never became a drag
    std::function<void (float)> onVelocityChange;  // a velocity drag on an on cell, 0 .. 1

    /** Each setter repaints only when the shown value changes. */
    void setOn (bool shouldBeOn);
    void setVelocity (float newVelocity); // clamped to 0 .. 1; changes below 0.0001 are ignored
    void setLabel (const juce::String& newLabel);

    bool isOn() const noexcept { return on; }
    float getVelocity() const noexcept { return velocity; }
    const juce::String& getLabel() const noexcept { return label; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Colour cellColour;
    juce::Colour barColour;
    juce::Colour labelColour;     // the label where the velocity bar lies under it
    juce::Colour labelCellColour; // the label above the bar, on the bare cell

    static constexpr float kDragThreshold = 4.0f;      // pixels before a press becomes a drag
    static constexpr float kFullRangeTravel = 60.0f;   // pixels of drag from velocity 0 to 1

private:
    bool on = false;
    float velocity = 1.0f;
    juce::String label;

    float dragStartY = 0.0f;
    float dragStartVelocity = 1.0f;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepButton)
};
