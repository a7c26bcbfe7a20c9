#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look-and-feel every page is drawn with. It keeps no data of its own: it draws from the active scheme
    (`Theme::gActive`), from the colour IDs of the component it draws and from fixed sizes. One plain font of
    height 15 serves every button, menu, combo box, label and tab. */
class TinkerbeatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TinkerbeatLookAndFeel() = default;
    ~TinkerbeatLookAndFeel() override;

    /** Installs a scheme: native alert windows, the framework's base scheme for its darkness, then the colour IDs of
        windows, labels, text buttons, combo boxes, popup menus and toggle buttons taken from `scheme`. */
    void installSchemeColours (const Theme::Scheme& scheme);

    /** The font of every text this look-and-feel draws. */
    static juce::Font standardFont();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    int getTabButtonOverlap (int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;
};
