#include "editor/PluginEditor.h"

TinkerbeatAudioProcessorEditor::TinkerbeatAudioProcessorEditor (TinkerbeatAudioProcessor& p)
    : AudioProcessorEditor (p), audioProcessor (p)
{
    addAndMakeVisible (content);
    content.addAndMakeVisible (tabs);

    const std::pair<const char*, juce::Component*> pages[] {
        { "Grid", &drumTab }, { "Arranger", &arrangerTab }, { "Kit", &kitTab }, { "Sample", &sampleTab },
        { "Mixer", &mixerTab }, { "FX", &fxTab }, { "Settings", &settingsTab }
    };
    for (auto& [name, page] : pages)
        tabs.addTab (name, juce::Colours::black, page, false);

    setSize (961, 638);
}

TinkerbeatAudioProcessorEditor::~TinkerbeatAudioProcessorEditor() = default;

void TinkerbeatAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void TinkerbeatAudioProcessorEditor::resized()
{
    content.setBounds (getLocalBounds());
    tabs.setBounds (content.getLocalBounds());
}

void TinkerbeatAudioProcessorEditor::showFeedback (const juce::String&) {}
void TinkerbeatAudioProcessorEditor::showFeedback (const juce::String&, const juce::String&) {}
void TinkerbeatAudioProcessorEditor::showFeedback (juce::Component&, const juce::String&, const juce::String&) {}
void TinkerbeatAudioProcessorEditor::setStickyWarning (const juce::String&) {}
void TinkerbeatAudioProcessorEditor::refreshKitTab() { kitTab.refreshAll(); }
juce::File TinkerbeatAudioProcessorEditor::lastSampleDirectory() { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
void TinkerbeatAudioProcessorEditor::setLastSampleDirectory (const juce::File&) {}
void TinkerbeatAudioProcessorEditor::setTheme (int) {}
int TinkerbeatAudioProcessorEditor::currentThemeIndex() { return 1; }
void TinkerbeatAudioProcessorEditor::updatePlayButtonText() {}
void TinkerbeatAudioProcessorEditor::timerCallback() {}
