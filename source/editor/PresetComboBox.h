#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset row's list. A click opens whatever `onPopup` shows (the preset browser) instead of the framework's
    menu; without `onPopup` it behaves as a plain combo box. */
class PresetComboBox : public juce::ComboBox
{
public:
    ~PresetComboBox() override = default;

    void showPopup() override;

    std::function<void()> onPopup;
};
