#pragma once

#include "editor/PageClock.h"
#include "engine/processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

/** The "Sample" tab: edits one slot at a time, the kit and sample pages' shared selection in DrumProcessor. A
    header chooses, previews, loads and resets the slot; the waveform view shows it; seven knobs write its
    settings straight into the slot, where the audio thread reads them. A 30 Hz timer follows whatever changed
    elsewhere (selection, preset and state loads, the kit page) and moves the preview's position. */
class SampleTab : public juce::Component,
                  private juce::Timer
{
public:
    /** Keeps only the processor's DrumProcessor. */
    explicit SampleTab (TinkerbeatAudioProcessor& processor);
    ~SampleTab() override;

    /** Brings the header, knobs, name and waveform in line with the edited slot. */
    void syncFromProcessor();

    /** Rebuilds the waveform outline from the edited slot for the view's size. Does not repaint. */
    void rebuildWaveformPath();

    /** Moves the selection through all 32 slots by -1 or +1, wrapping around. */
    void cycleSlot (int step);

    /** Takes the slot chosen in the slot list as the selection. */
    void selectionChangedFromCombos();

    /** Previews the edited slot, or reports that it is missing or empty. */
    void auditionSelected();

    /** Resets the edited slot to its built-in sample. */
    void resetSelected();

    /** Opens the sample chooser for the edited slot; the file goes to the slot edited when it was opened. */
    void launchLoadForSelected();

    /** Where a file chosen for a slot arrives; an empty juce::File means the chooser was cancelled. */
    void handleChosenFile (int lane, int slot, const juce::File& file);

    /** One tick of the 30 Hz clock. */
    void timerCallback() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The waveform view: the edited slot's samples, time grid, play range, envelope and preview position. A
        click previews the slot. */
    class WaveformView : public juce::Component
    {
    public:
        explicit WaveformView (SampleTab& ownerPage) : owner (ownerPage) {}

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        void paintEmptySlot (juce::Graphics&, const DrumProcessor::SampleSlot&);
        void paintGridLines (juce::Graphics&, double durationSeconds);
        void paintGridLabels (juce::Graphics&, double durationSeconds);

        SampleTab& owner;
    };

    /** What the page last showed of the edited slot. New audio is told by the slot's audio generation, which
        the sample store never hands out twice; sample memory addresses can repeat after a free. */
    struct SlotSnapshot
    {
        int lane = -1;
        int slot = -1;
        std::uint64_t audioGeneration = 0;
        int numSamples = 0;
        bool missing = false;
        std::array<float, 7> settings {}; // pitch, fine, volumeDb, startMs, attackMs, lengthPercent, decayPercent

        bool operator== (const SlotSnapshot& other) const noexcept;
    };

    /** The edited slot as it is now. */
    SlotSnapshot captureSnapshot() const;

private:
    /** The slot the shared selection names, clamped so that a stray value can never index outside the slots. */
    const DrumProcessor::SampleSlot& editedSlot() const;

    void applyThemeColours();
    void showPlayhead (float position);

    using Setter = void (*) (DrumProcessor::SampleSlot&, float);
    using ValueText = juce::String (*) (double);

    void bindKnob (juce::Slider& knob, int index, Setter setter, ValueText valueText, const juce::String& word,
                   const juce::String& helpKey);

    DrumProcessor& drumProcessor;

public:
    // Children, public so that tests and the scripted tools press them as a user would.
    WaveformView waveformView { *this };
    juce::Label slotLabel;
    juce::Label nameLabel;
    juce::ComboBox slotCombo;
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton playButton { "Play" };
    juce::TextButton stopButton { "Stop" };
    juce::TextButton loadButton { "Load" };
    juce::TextButton resetButton { "Reset" };

private:
    std::unique_ptr<juce::FileChooser> fileChooser;

public:
    float shownPlayhead = -1.0f; // preview position shown, as a fraction of the sample; -1 for none

    juce::Slider pitchKnob, fineKnob, volumeKnob, startKnob, attackKnob, lengthKnob, decayKnob;
    juce::Label pitchLabel, fineLabel, volumeLabel, startLabel, attackLabel, lengthLabel, decayLabel;

    SlotSnapshot snapshot;
    juce::Path waveformPath; // drawn by the view, in its coordinates; empty when there is nothing to show

private:
    std::array<juce::Slider*, 7> knobs() noexcept;
    std::array<juce::Label*, 7> captions() noexcept;

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleTab)
};
