#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The status strip at the bottom of the window: a message on a rounded panel. It never squeezes its text: a
    message too long for one line is drawn smaller, down to `kSmallestFontHeight`, then over two lines, and only a
    message too long even for that is cut, with an ellipsis. It lets every mouse click through. */
class MessageStrip : public juce::Component
{
public:
    static constexpr float kFontHeight = 15.0f;
    static constexpr float kSmallestFontHeight = 11.0f;

    MessageStrip();
    ~MessageStrip() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the text, without notifying the label's listeners. */
    void setText (const juce::String& text);

    /** Colours the text. */
    void setTextColour (juce::Colour colour);

    const juce::Label& getLabel() const noexcept { return label; }

    /** How a message is shown in an area: its font height and its lines, one or two. */
    struct Layout
    {
        float fontHeight = kFontHeight;
        juce::StringArray lines;
        bool cut = false; // the last line ends in an ellipsis: the message is longer than what shows
    };

    /** The largest font from `kFontHeight` down to `kSmallestFontHeight` that shows the whole text on one line
        of `area`; failing that, on two lines; failing that, two lines at the smallest font, the second cut. */
    static Layout layOut (const juce::String& text, juce::Rectangle<int> area);

private:
    /** The strip's label, drawn as `layOut` arranges its text rather than at the look-and-feel's fixed height. */
    class FittingLabel : public juce::Label
    {
    public:
        void paint (juce::Graphics&) override;
    };

    FittingLabel label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageStrip)
};
