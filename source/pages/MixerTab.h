#pragma once

#include "editor/PageClock.h"
#include "editor/UserClickButton.h"
#include "engine/processor/PluginProcessor.h"
#include "pages/Meter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The "Mixer" page: a strip per lane (EQ or sends and drive, volume fader with the lane's meter, pan, mute and
    solo) and the master strip. Every control is bound to its parameter; the page keeps no mixer state of its own
    besides which knob view is showing. A 30 Hz timer drives the fader meters from the engine's levels.

    The controls are public so that the editor's scripted runs and the tests can reach them as a user would. */
class MixerTab : public juce::Component,
                 private juce::Timer
{
public:
    explicit MixerTab (TinkerbeatAudioProcessor& p);
    ~MixerTab() override;

    /** Shows the sends and drive (true) or the EQ (false) on all nine strips; posts a message when it changes. */
    void setFxView (bool fx);

    /** Recolours the page's own components from the active scheme. */
    void applyThemeColours();

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick of the 30 Hz meter clock: takes the engine's levels and moves the bars. The page's timer calls it;
        a test may tick it by hand. */
    void timerCallback() override;

    /** A page shown again starts its meters from what plays now. */
    void visibilityChanged() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

private:
    template <typename Item>
    using Lanes = std::array<Item, TinkerbeatAudioProcessor::kNumLanes>;
    using SliderAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>;
    using ButtonAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>;

    TinkerbeatAudioProcessor& processor;
    bool fxView = false;

public:
    Lanes<MeterFader> faders;
    Lanes<juce::Slider> panKnobs, eqLowKnobs, eqMidKnobs, eqHighKnobs, delaySendKnobs, verbSendKnobs, driveKnobs;
    Lanes<juce::Label> titleLabels, panLabels, volLabels, eqLowLabels, eqMidLabels, eqHighLabels,
        delayLabels, verbLabels, driveLabels;
    Lanes<UserClickTextButton> muteButtons, soloButtons;
    Lanes<juce::TextButton> viewButtons;

    MeterFader masterFader;
    juce::Slider masterEqLowKnob, masterEqMidKnob, masterEqHighKnob, masterDelaySendKnob, masterVerbSendKnob,
        masterDriveKnob;
    juce::Label masterTitleLabel, masterVolLabel, masterEqLowLabel, masterEqMidLabel, masterEqHighLabel,
        masterDelayLabel, masterVerbLabel, masterDriveLabel;
    juce::TextButton masterViewButton;

private:
    // Declared after the controls they bind, so that they go first.
    Lanes<SliderAttachment> volAttachments, panAttachments, eqLowAttachments, eqMidAttachments, eqHighAttachments,
        delaySendAttachments, verbSendAttachments, driveAttachments;
    Lanes<ButtonAttachment> muteAttachments, soloAttachments;
    SliderAttachment masterVolAttachment, masterEqLowAttachment, masterEqMidAttachment, masterEqHighAttachment,
        masterDelaySendAttachment, masterVerbSendAttachment, masterDriveAttachment;

    /** Held level of each meter, linear: lanes 0..7, then the master. */
    std::array<float, TinkerbeatAudioProcessor::kNumLanes + 1> meterHold {};

    std::atomic<float>& levelOfStrip (int strip) const;
    void buildLaneStrip (int lane);
    void buildMasterStrip();

    /** Binds a slider to its parameter, with the default on double-click or Alt-click and a status message built
        by `describe` from the new value. */
    void bindSlider (juce::Slider& slider, SliderAttachment& attachment, const juce::String& parameterId,
                     std::function<juce::String (float)> describe);

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerTab)
};
