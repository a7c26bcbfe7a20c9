/*
 * Replaces the framework's menu with the onPopup callback, when one is set.
 */
#include "editor/PresetComboBox.h"

void PresetComboBox::showPopup()
{
    if (! onPopup)
    {
        juce::ComboBox::showPopup();
        return;
    }

    onPopup();
    hidePopup();
}
