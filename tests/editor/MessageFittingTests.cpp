// The status strip shows every message whole: a message too long for the strip is drawn smaller, down to 11 px at
// the design size, and only one too long even then is cut.

#include "EditorRig.h"
#include "StripLines.h"

#include "editor/HelpText.h"

namespace
{
/** The message the arranger shows when a keypad press would need a 33rd slot. */
juce::String chainFullMessage (TinkerbeatAudioProcessorEditor& editor)
{
    auto& drum = editor.audioProcessor.drumProcessor;
    while (drum.chainCount.load() < DrumProcessor::MAX_CHAIN_SLOTS)
        drum.insertChainSlot (drum.chainCount.load(), 0, 1);
    editor.arrangerTab.chainReloaded();
    editor.tabs.setCurrentTabIndex (1); // a page speaks only from inside the window
    editor.arrangerTab.typeScene (3);
    return editor.statusText();
}
} // namespace

TEST (StatusStrip, LongMessagesShrinkThenTakeTwoLinesAndOnlyTheLongestAreCut)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    const auto& label = stripOf (editor).getLabel();
    const auto area = textArea (label);

    const auto chainFull = chainFullMessage (editor);
    ASSERT_TRUE (chainFull.startsWith ("Chain is full")) << chainFull;

    const struct
    {
        const char* what;
        juce::String text;
        int lines;
        bool fullSize, cut;
    } cases[] = {
        { "a short message", "BPM: 120", 1, true, false },
        { "the full chain", chainFull, 1, false, false },
        { "a reverb mode", "Reverb Mode: Shimmer - " + HelpText::lookup (ParamIds::verbMode), 1, false, false },
        { "a drive character", "Drive Character: Distortion - " + HelpText::lookup (ParamIds::driveCharacter), 2, false, false },
        { "three messages' worth", chainFull + " " + chainFull + " " + chainFull, 2, false, true },
    };

    for (const auto& c : cases)
    {
        editor.showFeedback (c.text);
        ASSERT_EQ (rig.stripText(), c.text) << c.what;

        const auto layout = MessageStrip::layOut (c.text, area);
        EXPECT_EQ (layout.lines.size(), c.lines) << c.what;
        EXPECT_EQ (layout.cut, c.cut) << c.what;
        EXPECT_GE (layout.fontHeight, MessageStrip::kSmallestFontHeight) << c.what;
        EXPECT_EQ (layout.fontHeight == MessageStrip::kFontHeight, c.fullSize) << c.what << " at " << layout.fontHeight;

        // Every line fits, but the last of a cut message, which the strip ends with an ellipsis.
        const juce::Font font (layout.fontHeight, juce::Font::plain);
        for (int i = 0; i < layout.lines.size() - (c.cut ? 1 : 0); ++i)
            EXPECT_LE (font.getStringWidthFloat (layout.lines[i]), (float) area.getWidth()) << c.what << ": " << layout.lines[i];
        EXPECT_LE (font.getHeight() * (float) layout.lines.size(), (float) area.getHeight()) << c.what;
        EXPECT_EQ (layout.lines.joinIntoString (" "), c.text) << c.what << " is not the whole message";

        // A message on one line is shown at the largest size at which it fits.
        if (c.lines == 1 && ! c.fullSize)
        {
            EXPECT_GT (juce::Font (layout.fontHeight + 0.5f, juce::Font::plain).getStringWidthFloat (c.text),
                       (float) area.getWidth()) << c.what << " would still fit half a pixel larger";
        }

        EXPECT_EQ (drawnLines (inkedRows (label)), c.lines) << c.what;
    }
}
