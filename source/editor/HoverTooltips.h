#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The tooltips of the controls inside a component, shown in the framework's tooltip window. That window asks the
    display where the pointer is about eight times a second for as long as it exists, which would wake a host at
    rest as often; so it exists only while the pointer is over the component, the only time it has a tip to show.
    Where the pointer is comes from the area's own mouse events, its children's included: resting costs nothing.
    (A global mouse listener would not do: the framework then asks the display for the pointer ten times a second.) */
class HoverTooltips : private juce::MouseListener,
                      private juce::AsyncUpdater
{
public:
    explicit HoverTooltips (juce::Component& area);
    ~HoverTooltips() override;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Reads which component the source's last event found under the pointer, without asking the display. */
    void follow (const juce::MouseInputSource& source);

    // The window is made and dropped after the mouse event that told of the change, which may be addressed to it.
    void handleAsyncUpdate() override;

    juce::Component& area;
    bool pointerOver = false;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};
