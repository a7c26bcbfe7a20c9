#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What text a painting drew, glyph by glyph: a software renderer that notes each glyph as it draws it, so that a
    test can read back the words that reached the image (and see an ellipsis where a text was cut). */
namespace drawnText
{
struct Glyph
{
    int number;
    juce::Font font;
};

/** Renders into an image, as the software renderer does, and keeps the glyphs drawn in their order. */
class Recorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphs.push_back ({ glyphNumber, getFont() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<Glyph> glyphs;
};

/** The glyphs read as the characters of `alphabet` (each glyph as the character its font draws with it), '?' for
    a glyph none of them gives. Whether a space draws a glyph depends on how the text was laid out: compare texts
    without their spaces. */
inline juce::String spelled (const std::vector<Glyph>& glyphs, const juce::String& alphabet)
{
    juce::String text;
    for (const auto& glyph : glyphs)
    {
        juce::juce_wchar read = '?';
        for (const auto c : alphabet)
        {
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            glyph.font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
            if (! numbers.isEmpty() && numbers.getFirst() == glyph.number)
            {
                read = c;
                break;
            }
        }
        text << juce::String::charToString (read);
    }
    return text;
}
} // namespace drawnText
