#include "editor/MessageStrip.h"

#include "editor/PanelPainting.h"

namespace
{
constexpr float kFontHeightStep = 0.25f;

juce::Font stripFont (float height) { return juce::Font (height, juce::Font::plain); }

/** The font heights to try, largest first. */
juce::Array<float> candidateHeights()
{
    juce::Array<float> heights;
    for (auto h = MessageStrip::kFontHeight; h >= MessageStrip::kSmallestFontHeight; h -= kFontHeightStep)
        heights.add (h);
    return heights;
}

/** The text broken into lines no wider than `width` at a font height, as word wrapping breaks it. */
juce::StringArray wrap (const juce::String& text, float height, float width)
{
    juce::AttributedString attributed (text);
    attributed.setFont (stripFont (height));
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    layout.createLayout (attributed, width);

    juce::StringArray lines;
    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto range = layout.getLine (i).stringRange;
        lines.add (text.substring (range.getStart(), range.getEnd()).trim());
    }
    return lines;
}
} // namespace

MessageStrip::MessageStrip()
{
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
    setInterceptsMouseClicks (false, false);
}

MessageStrip::~MessageStrip() = default;

void MessageStrip::paint (juce::Graphics& g)
{
    PanelPainting::paintPanel (g, getLocalBounds().toFloat());
}

void MessageStrip::resized()
{
    label.setBounds (getLocalBounds().reduced (12, 5));
}

void MessageStrip::setText (const juce::String& text) { label.setText (text, juce::dontSendNotification); }

void MessageStrip::setTextColour (juce::Colour colour) { label.setColour (juce::Label::textColourId, colour); }

MessageStrip::Layout MessageStrip::layOut (const juce::String& text, juce::Rectangle<int> area)
{
    const auto width = (float) area.getWidth();
    const auto heights = candidateHeights();

    for (const auto height : heights)
        if (stripFont (height).getStringWidthFloat (text) <= width)
            return { height, juce::StringArray (text), false };

    // Two lines, where the strip is high enough for them.
    for (const auto height : heights)
    {
        if (2.0f * stripFont (height).getHeight() > (float) area.getHeight())
            continue;

        auto lines = wrap (text, height, width);
        if (lines.size() <= 2)
            return { height, lines, false };
    }

    // Too long for two lines at the smallest font: the first line as it wraps, the rest cut on the second.
    const auto lines = wrap (text, kSmallestFontHeight, width);
    const auto first = lines[0];
    const auto rest = text.substring (text.indexOf (first) + first.length()).trim();
    return { kSmallestFontHeight, juce::StringArray (first, rest), true };
}

void MessageStrip::FittingLabel::paint (juce::Graphics& g)
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const auto layout = layOut (getText(), area);
    const auto fitted = stripFont (layout.fontHeight);
    const auto lineHeight = juce::roundToInt (fitted.getHeight());

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (fitted);

    // The lines as one block, centred vertically; only the last line of a cut message ends in an ellipsis.
    auto line = area.withSizeKeepingCentre (area.getWidth(), lineHeight * layout.lines.size()).withHeight (lineHeight);
    for (int i = 0; i < layout.lines.size(); ++i)
    {
        const bool last = i == layout.lines.size() - 1;
        g.drawText (layout.lines[i], layout.lines.size() == 1 ? area : line, getJustificationType(), last && layout.cut);
        line.translate (0, lineHeight);
    }
}
