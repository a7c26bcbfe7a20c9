// Paints the grid and arranger pages of the standalone editor, in both themes, into PNG files, so that a
// reviewer can check them against the design: TinkerbeatPageImages [folder] (default: ./page-images).
// The pages show a generated pattern with a per-step slot lane, mute and solo, the playheads after a bar's
// first beat, the same scene with polymeter lanes, and an arranger chain playing its third slot. Settings go to
// a temporary home folder.

#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;

/** Runs the processor's own (standalone) transport for a number of blocks. */
void play (TinkerbeatAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), kBlockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        midi.clear();
        processor.processBlock (buffer, midi);
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Pattern content that shows what the grid draws: velocities, slot labels, mute and solo. */
void fillGrid (TinkerbeatAudioProcessor& processor, DrumTab& grid)
{
    juce::Random seeded (11);
    grid.randomizePattern (seeded);

    auto& drum = processor.drumProcessor;
    drum.setLaneStarMode (6, true);
    for (int step = 0; step < 16; step += 3)
        drum.patterns[0][6][step] = 1 + (step / 3) % 4;
    grid.updateButtonStates();

    processor.parameters.getParameter ("drumsnaremute")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("drumchatsolo")->setValueNotifyingHost (1.0f);
}

void fillChain (DrumProcessor& drum, ArrangerTab& arranger)
{
    drum.clearChain();
    const int entries[][2] { { 0, 1 }, { 0, 1 }, { 2, 2 }, { 1, 4 }, { 4, 1 }, { 3, 8 } };
    drum.setChainSlot (0, entries[0][0], entries[0][1]);
    for (int i = 1; i < (int) std::size (entries); ++i)
        drum.insertChainSlot (i, entries[i][0], entries[i][1]);
    arranger.chainReloaded();
    arranger.selectSlot (3);
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tinkerbeat-page-images-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "page-images");
    folder.createDirectory();

    for (int theme : { 0, 1 })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        auto processor = std::make_unique<TinkerbeatAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
        processor->prepareToPlay (kSampleRate, kBlockSize);

        std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (
            dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor()));
        editor->setTheme (theme);
        editor->setSize (1012, 704); // the standalone design size, at scale 1

        const juce::String themeName = theme == 0 ? "Light" : "Dark";
        const auto shoot = [&] (int tab, const juce::String& name) {
            editor->tabs.setCurrentTabIndex (tab);
            const auto file = folder.getChildFile (name + "_" + themeName + ".png");
            const bool ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds()), file);
            std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
            return ok;
        };

        fillGrid (*processor, editor->drumTab);
        processor->setStandalonePlaying (true);
        play (*processor, 46); // past beat 1: the playheads stand on step 5
        editor->drumTab.timerCallback();
        bool ok = shoot (0, "Grid");

        // Polymeter: the lane boxes appear and each lane spreads its steps over its loop length.
        auto& drum = processor->drumProcessor;
        drum.polymeterOn = true;
        const int clocks[][2] { { 3, 4 }, { 32, 16 }, { 6, 3 }, { 5, 4 }, { 16, 16 }, { 7, 8 }, { 12, 12 }, { 2, 16 } };
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        {
            drum.laneStepsPerScene[0][lane] = clocks[lane][0];
            drum.laneLengthsPerScene[0][lane] = clocks[lane][1];
        }
        play (*processor, 8); // the clock takes up the new geometry
        editor->drumTab.timerCallback();
        ok = shoot (0, "GridPolymeter") && ok;
        drum.polymeterOn = false;

        processor->setStandalonePlaying (false);
        fillChain (processor->drumProcessor, editor->arrangerTab);
        processor->parameters.getParameter ("drumarrangeron")->setValueNotifyingHost (1.0f);
        processor->setStandalonePlaying (true);
        play (*processor, 420); // 9.75 beats: half way through the third slot's first bar
        editor->arrangerTab.timerCallback();
        ok = shoot (1, "Arranger") && ok;

        processor->setStandalonePlaying (false);
        editor.reset();
        if (! ok)
            return 1;
    }
    return 0;
}
