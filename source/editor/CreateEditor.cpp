// The processor's one way into the user interface. It lives here so that the engine includes nothing of the editor.

#include "editor/PluginEditor.h"

juce::AudioProcessorEditor* TinkerbeatAudioProcessor::createEditor()
{
    return new TinkerbeatAudioProcessorEditor (*this);
}
