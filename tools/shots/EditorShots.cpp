// Writes the editor window as PNG images, one per wrapper type and theme, at the design size (scale 1), so that
// each pixel sits at the design's coordinates:
//
//     build/TinkerbeatShots <folder>
//
// writes Editor_Plugin_Light.png (1012 x 672), Editor_Plugin_Dark.png, Editor_Standalone_Light.png (1012 x 704)
// and Editor_Standalone_Dark.png. A home folder of its own keeps the user's settings and presets out of the shots.

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool shoot (juce::AudioProcessor::WrapperType wrapper, const char* wrapperName, const juce::File& folder)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<TinkerbeatAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (
        dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor()));
    if (editor == nullptr)
        return false;

    editor->setSize (EditorLayout::kDesignWidth, EditorLayout::designHeight (editor->isStandalone()));

    bool ok = true;
    for (const auto theme : { 0, 1 })
    {
        editor->setTheme (theme);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile (juce::String ("Editor_") + wrapperName + (theme == 0 ? "_Light" : "_Dark") + ".png");
        const auto written = writePng (image, file);
        std::printf ("%s %s\n", written ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
        ok = ok && written;
    }
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto home = juce::File::createTempFile ("tinkerbeat-shots-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        ok = shoot (juce::AudioProcessor::wrapperType_VST3, "Plugin", folder)
             && shoot (juce::AudioProcessor::wrapperType_Standalone, "Standalone", folder);
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
