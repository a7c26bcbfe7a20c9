/*
 * Watches the area and everything inside it for mouse events and decides from each event's source
 * whether the pointer is over the area. Only a change of that answer schedules work, which creates
 * or drops the tooltip window on a later message.
 */
#include "editor/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& areaToWatch) : area (areaToWatch)
{
    area.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    area.removeMouseListener (this);
    cancelPendingUpdate();
}

// On an exit the framework has already moved on to the component the pointer went to, if any.
void HoverTooltips::mouseEnter (const juce::MouseEvent& e) { follow (e.source); }
void HoverTooltips::mouseExit (const juce::MouseEvent& e) { follow (e.source); }
void HoverTooltips::mouseMove (const juce::MouseEvent& e) { follow (e.source); }
void HoverTooltips::mouseDown (const juce::MouseEvent& e) { follow (e.source); }

void HoverTooltips::follow (const juce::MouseInputSource& source)
{
    auto* underPointer = source.getComponentUnderMouse();
    // The area itself or any component nested in it counts as over; no component under the
    // pointer, as after it leaves the window, counts as outside.
    const auto over = underPointer != nullptr && (underPointer == &area || area.isParentOf (underPointer));
    if (over != pointerOver)
    {
        pointerOver = over;
        triggerAsyncUpdate();
    }
}

void HoverTooltips::handleAsyncUpdate()
{
    if (! pointerOver)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&area);
}
