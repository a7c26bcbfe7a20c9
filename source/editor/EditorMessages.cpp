// The editor's status strip: transient messages behind the gate, their 2-second life, the sticky warnings (missing
// samples, a user presets file unreadable or read with repairs), and the refresh after a host state restore.

#include "editor/PluginEditor.h"

#include "editor/HelpText.h"
#include "editor/Theme.h"

namespace
{
constexpr int kTicksPerSecond = 30;
constexpr int kMessageTicks = 2 * kTicksPerSecond;

juce::String missingSamplesWarning (const juce::StringArray& missing)
{
    return missing.isEmpty() ? juce::String() : "Missing sample(s): " + missing.joinIntoString (", ");
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
juce::String quotedFileName (const juce::File& file) { return quoted (file.getFileName()); }

juce::String userPresetsFileWarning (const PresetManager::UserFileTrouble& trouble)
{
    // The kept copy is named with its folder, so that the user can find it.
    if (trouble.keptCopy != juce::File())
        return (trouble.keptCopyWasRepaired ? "Read damaged user presets with repairs; kept the original as "
                                            : "Could not read user presets; kept a copy as ")
             + quotedFileName (trouble.keptCopy) + " in " + quoted (trouble.keptCopy.getParentDirectory().getFullPathName());
    if (trouble.unreadable)
        return "Could not read user presets in " + quotedFileName (PresetManager::getUserPresetsFile());
    if (trouble.repaired)
        return "Read damaged user presets in " + quotedFileName (PresetManager::getUserPresetsFile()) + " with repairs";
    return {};
}
} // namespace

bool TinkerbeatAudioProcessorEditor::messagesAllowed() const
{
    return ready && ! audioProcessor.applyingState.load();
}

void TinkerbeatAudioProcessorEditor::startMessage (const juce::String& text)
{
    feedbackText = text;
    feedbackTicks = kMessageTicks;
    refreshStrip();
    startTimerHz (kTicksPerSecond);
}

void TinkerbeatAudioProcessorEditor::showFeedback (const juce::String& text)
{
    if (messagesAllowed())
        startMessage (text);
}

void TinkerbeatAudioProcessorEditor::showFeedback (const juce::String& text, const juce::String& helpKey)
{
    if (! messagesAllowed())
        return;

    const auto help = HelpText::lookup (helpKey);
    startMessage (help.isEmpty() ? text : text + " - " + help);
}

void TinkerbeatAudioProcessorEditor::showFeedback (juce::Component& anchor, const juce::String& text,
                                                   const juce::String& helpKey)
{
    // Only the user's hand on this very control speaks; automation, presets and code stay silent.
    if (anchor.isMouseOver (false) || anchor.isMouseButtonDown (false))
        showFeedback (text, helpKey);
}

void TinkerbeatAudioProcessorEditor::setStickyWarning (const juce::String& text)
{
    stickyWarning = text;
    if (text.isNotEmpty())
        presetsFileWarningFirst = false;
    refreshStrip();
}

void TinkerbeatAudioProcessorEditor::reportUserPresetsFile()
{
    const auto text = userPresetsFileWarning (audioProcessor.presetManager.userFileTrouble());
    if (text == presetsFileWarning)
        return;

    presetsFileWarning = text;
    if (text.isNotEmpty())
        presetsFileWarningFirst = true;
    refreshStrip();
}

const juce::String& TinkerbeatAudioProcessorEditor::shownWarning() const
{
    // While both stand, the later one is shown; the other comes back when it is cleared.
    const auto presetsFileShown = presetsFileWarning.isNotEmpty() && (presetsFileWarningFirst || stickyWarning.isEmpty());
    return presetsFileShown ? presetsFileWarning : stickyWarning;
}

void TinkerbeatAudioProcessorEditor::refreshStrip()
{
    if (feedbackTicks >= 1)
    {
        messageStrip.setText (feedbackText);
        messageStrip.setTextColour (Theme::gActive->text);
    }
    else if (const auto& warning = shownWarning(); warning.isNotEmpty())
    {
        messageStrip.setText (warning);
        messageStrip.setTextColour (Theme::warningColour (*Theme::gActive));
    }
    else
    {
        messageStrip.setText ({});
    }
}

void TinkerbeatAudioProcessorEditor::timerCallback()
{
    if (feedbackTicks > 0 && --feedbackTicks == 0)
        refreshStrip();

    // A window at rest is not woken: the clock runs again with the next message.
    if (feedbackTicks == 0)
        stopTimer();
}

void TinkerbeatAudioProcessorEditor::handleStateRestored()
{
    drumTab.updateButtonStates();
    kitTab.refreshAll();
    arrangerTab.chainReloaded();
    setStickyWarning (missingSamplesWarning (audioProcessor.missingSamples));
}
