#pragma once

#include "engine/sequencer/DrumProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class EditorServices;

/** What the kit and sample pages share about putting a user's file into a slot: the chooser they open, the load
    and the messages that report a refusal. */
namespace SampleFileLoading
{
enum class Outcome
{
    cancelled,   // the chooser gave no file: nothing happened
    tooLarge,    // refused as too large, before decoding; reported
    notLoadable, // refused by the sample store; reported
    loaded       // the slot holds the file; the caller reports it
};

/** A slot as messages name it: "Closed Hat slot 2". */
juce::String slotRefName (int lane, int slot);

/** Replaces `holder` with a new "Load sample (.wav)" chooser opening in `startFolder` and launches it; the file
    the user picks (or an empty juce::File when cancelled) reaches `onChosen`. */
void launchChooser (std::unique_ptr<juce::FileChooser>& holder, const juce::File& startFolder,
                    std::function<void (const juce::File&)> onChosen);

/** The folder the chooser opens in: the editor's remembered folder, or the desktop without an editor. */
juce::File startFolder (EditorServices* editor);

/** Puts a chosen file into a slot. With an editor the file's folder is remembered (also for a refused file)
    and a refusal is reported; the slot is unchanged unless the outcome is `loaded`. */
Outcome loadChosenFile (DrumProcessor& drums, EditorServices* editor, int lane, int slot,
                        const juce::File& file);

/** Reports a slot that now holds new audio (a load or a reset): any sticky warning goes, then
    "Closed Hat slot 2: <what>" shows with `helpKey`. */
void reportSlotChanged (EditorServices& editor, int lane, int slot, const juce::String& what,
                        const juce::String& helpKey);

/** "Sample too large: loop.wav needs 64 MB decoded (limit 50 MB)". */
juce::String tooLargeMessage (const juce::File& file, int sizeMb);

/** "Could not load sample: loop.wav" and why: " is empty", " is not a WAV file", " is damaged or cut short",
    " cannot be read", " is a kind of WAV file this app does not read (64-bit float)" with the kind given, or
    " is too large" for a file too large to be read whose audio's size is not known. */
juce::String notLoadableMessage (const juce::File& file, DrumProcessor::FileRefusal refusal,
                                 const juce::String& unsupportedKind = {});
} // namespace SampleFileLoading
