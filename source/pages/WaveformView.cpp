/*
 * Paints the sample page's waveform view, and a click on it auditions the selected slot. paint
 * fills the background, then draws either a note for an empty or missing slot, or in order the
 * owner's waveform path, the grid lines, a veil over the unplayed parts, the grid labels, the
 * envelope line and the playhead. It ends with the outline. The positions come from
 * WaveformGeometry, fed with the slot's values and this view's bounds. The order matters: the veil
 * has to cover the grid lines but not the labels.
 */
#include "pages/SampleTab.h"

#include "editor/Theme.h"
#include "pages/WaveformGeometry.h"

#include <algorithm>

namespace
{
WaveformGeometry::Settings settingsOf (const DrumProcessor::SampleSlot& slot)
{
    // The values must follow the declaration order of Settings: pitch, fine, volumeDb, startMs,
    // attackMs, lengthPercent, decayPercent.
    return { slot.pitch, slot.fine, slot.volumeDb, slot.startMs, slot.attackMs, slot.lengthPercent, slot.decayPercent };
}

/** The veil over what the start and length settings leave out. Dark's page background fades the waveform there;
    on Light's white it would change nothing, so Light darkens with its text colour, far enough (3:1) to be seen. */
juce::Colour leftOutVeil (const Theme::Scheme& scheme)
{
    return scheme.isDark ? scheme.background.withAlpha (0.65f) : scheme.text.withAlpha (0.55f);
}
} // namespace

void SampleTab::WaveformView::mouseDown (const juce::MouseEvent&)
{
    // Any click auditions the slot; where it lands is ignored.
    owner.auditionSelected();
}

void SampleTab::WaveformView::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto& slot = owner.editedSlot();
    const auto bounds = getLocalBounds().toFloat();
    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();
    // A buffer with no channels counts as empty, whatever sample count it reports.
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
        // The owner's waveform path is filled at 40 % opacity, so the lines drawn after it show
        // through.
        g.fillPath (owner.waveformPath);

        const double sampleRate = slot.sourceSampleRate;
        // Duration comes from the source rate, so 96000 samples at 48000 Hz last 2 s.
        const auto duration = (double) numSamples / sampleRate;
        paintGridLines (g, duration);

        const auto range = WaveformGeometry::playRange (settingsOf (slot), numSamples, sampleRate, width);

        // What the start and length settings leave out is dimmed, grid lines included; the time labels stay
        // legible on top.
        g.setColour (leftOutVeil (scheme));
        // The half-pixel tolerance skips a sliver of veil when the played range starts at the left
        // edge or ends at the right.
        if (range.start > 0.5f)
            g.fillRect (0.0f, 0.0f, range.start, height);
        if (range.end < width - 0.5f)
            g.fillRect (range.end, 0.0f, width - range.end, height);

        paintGridLabels (g, duration);

        g.setColour (scheme.accent);
        g.strokePath (WaveformGeometry::envelopePath (range, WaveformGeometry::envelopeLevel (slot.volumeDb), height),
                      juce::PathStrokeType (2.0f));

        // A negative playhead means none is shown. Otherwise it is a fraction of the width, drawn
        // 2 px wide and centred on that point.
        if (owner.shownPlayhead >= 0.0f)
        {
            g.setColour (scheme.playhead);
            g.fillRect (width * owner.shownPlayhead - 1.0f, 0.0f, 2.0f, height);
        }
    }

    g.setColour (scheme.controlOutline);
    // The outline is inset by half a pixel so the 1 px stroke lands on whole pixels, and its sizes
    // are clamped at 0 for a tiny view.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, std::max (width - 1.0f, 0.0f),
                            std::max (height - 1.0f, 0.0f), 4.0f, 1.0f);
}

void SampleTab::WaveformView::paintEmptySlot (juce::Graphics& g, const DrumProcessor::SampleSlot& slot)
{
    // A slot marked missing names its sample in the warning colour; any other empty slot reads as
    // empty.
    g.setColour (slot.missing ? Theme::warningColour (*Theme::gActive) : Theme::secondaryText (*Theme::gActive));
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawText (slot.missing ? "\"" + slot.name + "\" is missing" : juce::String ("(empty slot)"), getLocalBounds(),
                juce::Justification::centred, true);
}

void SampleTab::WaveformView::paintGridLines (juce::Graphics& g, double durationSeconds)
{
    const auto width = (float) getWidth();
    g.setColour (Theme::gActive->controlOutline.withAlpha (0.5f));

    for (const auto t : WaveformGeometry::gridTimes (durationSeconds))
        g.fillRect ((float) (t / durationSeconds) * width, 0.0f, 1.0f, (float) getHeight());
}

void SampleTab::WaveformView::paintGridLabels (juce::Graphics& g, double durationSeconds)
{
    const auto& scheme = *Theme::gActive;
    const auto width = (float) getWidth();
    const auto height = getHeight();
    // The step is worked out again only to choose the label format, and it matches the one
    // gridTimes used for the same duration.
    const auto step = WaveformGeometry::gridStep (durationSeconds);
    const juce::Font font (11.0f, juce::Font::plain);
    g.setFont (font);

    for (const auto t : WaveformGeometry::gridTimes (durationSeconds))
    {
        const auto text = WaveformGeometry::gridLabel (t, step, durationSeconds);
        // Each label starts 4 px right of its line, in a 60 × 12 box 15 px up from the bottom.
        // Text too wide for the box is shortened with an ellipsis.
        const juce::Rectangle<int> box ((int) ((float) (t / durationSeconds) * width) + 4, height - 15, 60, 12);

        // Each label sits on a patch of the view's own fill, so neither the veil nor the waveform under it
        // takes its contrast away.
        const auto textWidth = std::min ((float) box.getWidth(), font.getStringWidthFloat (text));
        g.setColour (scheme.control);
        // The patch is only as wide as the text, capped at the box, and reaches 2 px past it on
        // each side.
        g.fillRoundedRectangle (box.toFloat().withWidth (textWidth).expanded (2.0f, 0.0f), 2.0f);

        g.setColour (Theme::secondaryText (scheme));
        g.drawText (text, box, juce::Justification::centredLeft, true);
    }
}
