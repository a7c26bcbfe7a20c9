#pragma once

#include "editor/PageClock.h"
#include "engine/processor/PluginProcessor.h"
#include "pages/LevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** The "FX" page: the delay, reverb, drive and master compressor in four panels, each with its level meter, its
    return or mix knob, its "M" (mute or bypass) switch and its settings bound to their parameters. A 30 Hz timer
    drives the meters from the effects section's levels and keeps the switches in step with the engine.

    The controls are public so that the editor's scripted runs and the tests can reach them as a user would. */
class FXTab : public juce::Component,
              private juce::Timer
{
public:
    explicit FXTab (TinkerbeatAudioProcessor& p);
    ~FXTab() override;

    /** Recolours the page's own components from the active scheme. */
    void applyThemeColours();

    /** "Free" delay mode shows the millisecond knob, every other mode the synced time box. */
    void updateDelayControlsVisibility();

    /** The reverb's last column shows the one setting the chosen mode has: width, shimmer, ducking or gate hold. */
    void updateVerbControlsVisibility();

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick of the 30 Hz clock: follows the engine's switches, takes its effect levels and moves the meters.
        The page's timer calls it; a test may tick it by hand. */
    void timerCallback() override;

    /** A page shown again starts its meters from what plays now. */
    void visibilityChanged() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

private:
    /** The effects section's four levels, in the order of `heldLevels`. */
    std::array<std::atomic<float>*, 4> engineLevels() const;

    TinkerbeatAudioProcessor& processor;

public:
    juce::Label delayTitle, reverbTitle, driveTitle, compTitle;
    juce::TextButton delayMuteButton, reverbMuteButton, driveMuteButton, compBypassButton;
    juce::Slider delayReturnKnob, reverbReturnKnob, driveMixKnob, compMixKnob;
    LevelMeter delayMeter, reverbMeter, driveMeter, compMeter;

private:
    /** Held meter values: delay, reverb and drive as linear levels, then the gain reduction in dB. */
    std::array<float, 4> heldLevels {};

public:
    juce::ComboBox delayModeBox, delayTimeBox;
    juce::Slider delayFreeKnob, delayFeedbackKnob, delayToneKnob;
    juce::Label delayModeLabel, delayTimeBoxLabel, delayFreeLabel, delayFeedbackLabel, delayToneLabel;

    juce::ComboBox verbModeBox;
    juce::Slider verbSizeKnob, verbDecayKnob, verbPreKnob, verbWidthKnob, verbShimmerKnob, verbDuckKnob, verbGateKnob;
    juce::Label verbModeLabel, verbSizeLabel, verbDecayLabel, verbPreLabel, verbWidthLabel, verbShimmerLabel,
        verbDuckLabel, verbGateLabel;

    juce::ComboBox driveCharBox;
    juce::Slider driveAmountKnob, driveCrushKnob, driveToneKnob;
    juce::Label driveAmountLabel, driveCharLabel, driveCrushLabel, driveToneLabel;

    juce::Slider compAmountKnob, compAttackKnob, compReleaseKnob, compRatioKnob;
    juce::Label compAmountLabel, compAttackLabel, compReleaseLabel, compRatioLabel;

private:
    // Declared after the controls they bind, so that they go first.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;

    std::array<juce::Rectangle<int>, 4> panelBounds;

    void buildSwitches();
    void buildControls();
    void installValueHandlers();

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXTab)
};
