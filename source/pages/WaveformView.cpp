#include "pages/SampleTab.h"

#include "editor/Theme.h"
#include "pages/WaveformGeometry.h"

namespace
{
WaveformGeometry::Settings settingsOf (const DrumProcessor::SampleSlot& slot)
{
    return { slot.pitch, slot.fine, slot.volumeDb, slot.startMs, slot.attackMs, slot.lengthPercent, slot.decayPercent };
}
} // namespace

void SampleTab::WaveformView::mouseDown (const juce::MouseEvent&)
{
    owner.auditionSelected();
}

void SampleTab::WaveformView::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto& slot = owner.editedSlot();
    const auto bounds = getLocalBounds().toFloat();
    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();
    const auto numSamples = slot.audio.getNumChannels() > 0 ? slot.audio.getNumSamples() : 0;

    g.setColour (scheme.control);
    g.fillRoundedRectangle (bounds, 4.0f);

    if (numSamples < 1)
    {
        paintEmptySlot (g, slot);
    }
    else
    {
        g.setColour (scheme.accent.withAlpha (0.4f));
        g.fillPath (owner.waveformPath);

        const double sampleRate = slot.sourceSampleRate;
        paintTimeGrid (g, (double) numSamples / sampleRate);

        const auto range = WaveformGeometry::playRange (settingsOf (slot), numSamples, sampleRate, width);

        // What the start and length settings leave out is dimmed, grid included.
        g.setColour (scheme.background.withAlpha (0.65f));
        if (range.start > 0.5f)
            g.fillRect (0.0f, 0.0f, range.start, height);
        if (range.end < width - 0.5f)
            g.fillRect (range.end, 0.0f, width - range.end, height);

        g.setColour (scheme.accent);
        g.strokePath (WaveformGeometry::envelopePath (range, WaveformGeometry::envelopeLevel (slot.volumeDb), height),
                      juce::PathStrokeType (2.0f));

        if (owner.shownPlayhead >= 0.0f)
        {
            g.setColour (scheme.playhead);
            g.fillRect (width * owner.shownPlayhead - 1.0f, 0.0f, 2.0f, height);
        }
    }

    g.setColour (scheme.controlOutline);
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, std::max (width - 1.0f, 0.0f),
                            std::max (height - 1.0f, 0.0f), 4.0f, 1.0f);
}

void SampleTab::WaveformView::paintEmptySlot (juce::Graphics& g, const DrumProcessor::SampleSlot& slot)
{
    g.setColour (slot.missing ? Theme::kWarningColour : Theme::gActive->dimText);
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText (slot.missing ? "\"" + slot.name + "\" is missing" : juce::String ("(empty slot)"), getLocalBounds(),
                juce::Justification::centred, true);
}

void SampleTab::WaveformView::paintTimeGrid (juce::Graphics& g, double durationSeconds)
{
    const auto& scheme = *Theme::gActive;
    const auto width = (float) getWidth();
    const auto height = getHeight();
    const auto step = WaveformGeometry::gridStep (durationSeconds);

    g.setFont (juce::Font (11.0f, juce::Font::plain));

    for (const auto t : WaveformGeometry::gridTimes (durationSeconds))
    {
        const auto x = (float) (t / durationSeconds) * width;

        g.setColour (scheme.controlOutline.withAlpha (0.5f));
        g.fillRect (x, 0.0f, 1.0f, (float) height);

        g.setColour (scheme.dimText);
        g.drawText (WaveformGeometry::gridLabel (t, step, durationSeconds), (int) x + 4, height - 15, 60, 12,
                    juce::Justification::centredLeft, true);
    }
}
