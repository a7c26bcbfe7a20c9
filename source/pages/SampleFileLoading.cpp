/*
 * Puts a file the user picks into a drum slot and words the messages about it. A caller opens the
 * dialog with launchChooser, and its callback hands the picked file to loadChosenFile. That
 * function reads the file once through setSlotFromFile and maps any refusal to an Outcome and a
 * message; the caller then reports a load with reportSlotChanged. The editor pointer may be null:
 * then no folder is remembered, no message is shown and the dialog starts on the desktop.
 */
#include "pages/SampleFileLoading.h"

#include "editor/EditorServices.h"

namespace SampleFileLoading
{
namespace
{
// Integer division drops any remainder, so the message shows the limit rounded down to whole
// mebibytes.
constexpr int kLimitMb = (int) (DrumProcessor::kMaxSampleBytes / (1024 * 1024));
}

juce::String slotRefName (int lane, int slot)
{
    // Only the lane is clamped, so a stray lane names the nearest end lane. The slot is shown
    // counted from 1: slot 1 reads "slot 2".
    const auto& info = DrumLanes::kLanes[(size_t) juce::jlimit (0, DrumLanes::kNumLanes - 1, lane)];
    return juce::String (info.displayName) + " slot " + juce::String (slot + 1);
}

void launchChooser (std::unique_ptr<juce::FileChooser>& holder, const juce::File& startFolder,
                    std::function<void (const juce::File&)> onChosen)
{
    // Where no desktop chooser exists the framework shows its own file browser; either way the result comes here.
    holder = std::make_unique<juce::FileChooser> ("Load sample (.wav)", startFolder, "*.wav", true);
    // The dialog runs after this call returns, so the chooser has to live in the caller's holder;
    // assigning a new one releases any earlier chooser.
    holder->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
}

juce::File startFolder (EditorServices* editor)
{
    return editor != nullptr ? editor->lastSampleDirectory()
                             : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

Outcome loadChosenFile (DrumProcessor& drums, EditorServices* editor, int lane, int slot,
                        const juce::File& file)
{
    // A default juce::File is what reaches here when the dialog was cancelled, so nothing is
    // remembered or loaded.
    if (file == juce::File())
        return Outcome::cancelled;

    // The folder is stored before the load is tried, so a refused file's folder still opens next
    // time.
    if (editor != nullptr)
        editor->setLastSampleDirectory (file.getParentDirectory());

    // One read of the file judges and loads it: a size check apart would read it again, maybe changed.
    DrumProcessor::LoadRefusal refusal;
    if (! drums.setSlotFromFile (lane, slot, file, &refusal))
    {
        // Only a size that is known and positive gets the size message. A tooLarge refusal with
        // sizeMb 0 falls through to notLoadableMessage, which ends with " is too large".
        const bool sized = refusal.reason == DrumProcessor::FileRefusal::tooLarge && refusal.sizeMb > 0;
        if (editor != nullptr)
            editor->showFeedback (sized ? tooLargeMessage (file, refusal.sizeMb)
                                        : notLoadableMessage (file, refusal.reason, refusal.unsupportedKind));
        // The outcome follows the reason alone, so tooLarge is returned whether or not a size was
        // known.
        return refusal.reason == DrumProcessor::FileRefusal::tooLarge ? Outcome::tooLarge : Outcome::notLoadable;
    }

    return Outcome::loaded;
}

void reportSlotChanged (EditorServices& editor, int lane, int slot, const juce::String& what,
                        const juce::String& helpKey)
{
    editor.setStickyWarning ({});
    editor.showFeedback (slotRefName (lane, slot) + ": " + what, helpKey);
}

juce::String tooLargeMessage (const juce::File& file, int sizeMb)
{
    return "Sample too large: " + file.getFileName() + " needs " + juce::String (sizeMb) + " MB decoded (limit "
           + juce::String (kLimitMb) + " MB)";
}

juce::String notLoadableMessage (const juce::File& file, DrumProcessor::FileRefusal refusal,
                                const juce::String& unsupportedKind)
{
    using Refusal = DrumProcessor::FileRefusal;
    const auto why = [refusal, &unsupportedKind]() -> juce::String
    {
        switch (refusal)
        {
            case Refusal::unreadable: return " cannot be read";
            case Refusal::empty:      return " is empty";
            case Refusal::notWav:     return " is not a WAV file";
            case Refusal::damaged:    return " is damaged or cut short";
            case Refusal::unsupported:
                // The kind is added in parentheses only when the store named one.
                return " is a kind of WAV file this app does not read"
                       + (unsupportedKind.isNotEmpty() ? " (" + unsupportedKind + ")" : juce::String());
            case Refusal::tooLarge:   return " is too large";
            // With no reason, the message stops at the file name.
            case Refusal::none:       break;
        }
        return {};
    }();

    return "Could not load sample: " + file.getFileName() + why;
}
} // namespace SampleFileLoading
