#pragma once

// The status strip as painted: its label, and how many lines of text its painting holds.

#include "editor/MessageStrip.h"
#include "editor/PluginEditor.h"
#include "support/Pixels.h"

#include <stdexcept>
#include <vector>

inline MessageStrip& stripOf (TinkerbeatAudioProcessorEditor& editor)
{
    for (auto* child : editor.content.getChildren())
        if (auto* strip = dynamic_cast<MessageStrip*> (child))
            return *strip;

    throw std::logic_error ("the editor has no status strip");
}

inline juce::Rectangle<int> textArea (const juce::Label& label)
{
    return label.getBorderSize().subtractedFrom (label.getLocalBounds());
}

/** The rows of the label's text area that hold ink, top to bottom. */
inline std::vector<bool> inkedRows (const juce::Label& label)
{
    const auto image = pixels::render (const_cast<juce::Label&> (label));
    std::vector<bool> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool ink = false;
        for (int x = 0; x < image.getWidth() && ! ink; ++x)
            ink = image.getPixelAt (x, y).getAlpha() > 0;
        rows.push_back (ink);
    }
    return rows;
}

/** How many separate bands of inked rows: the lines of text drawn. */
inline int drawnLines (const std::vector<bool>& rows)
{
    int bands = 0;
    for (size_t y = 0; y < rows.size(); ++y)
        bands += rows[y] && (y == 0 || ! rows[y - 1]) ? 1 : 0;
    return bands;
}
