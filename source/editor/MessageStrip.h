#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The status strip at the bottom of the window: one line of text on a rounded panel. It never squeezes its text
    and lets every mouse click through. */
class MessageStrip : public juce::Component
{
public:
    MessageStrip();
    ~MessageStrip() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the text, without notifying the label's listeners. */
    void setText (const juce::String& text);

    /** Colours the text. */
    void setTextColour (juce::Colour colour);

    const juce::Label& getLabel() const noexcept { return label; }

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageStrip)
};
