#pragma once

#include "editor/PageClock.h"
#include "editor/StepperControl.h"
#include "editor/UserClickButton.h"
#include "engine/processor/PluginProcessor.h"
#include "pages/WebLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The "Settings" page: the theme; in the plug-in the global MIDI in, MIDI out and audio out switches; polyrhythm
    with its phase mode; a routing row per lane (mute, solo, MIDI channel and note, and in the plug-in the audio
    output with a "Not Mapped" warning while the host has not enabled it); and two links to the maker's site.
    A 10 Hz timer brings the page in line with the parameters, the polymeter switches and the host's outputs.

    The controls are public so that the editor's scripted runs and the tests can reach them as a user would. */
class SettingsTab : public juce::Component,
                    private juce::Timer
{
public:
    explicit SettingsTab (TinkerbeatAudioProcessor& p);
    ~SettingsTab() override;

    /** Shows the theme index on the theme button: "Light" for 0 or below, else "Dark". */
    void setThemeSelection (int theme);

    /** Brings the routing status, the note steppers and the polyrhythm controls in line with the engine. */
    void refreshFromParameters();

    /** Recolours the page's own components from the active scheme. */
    void applyThemeColours();

    /** A MIDI note's name with sharps, middle C (60) in octave 4: 36 is "C2". */
    static juce::String formatNoteName (int note);

    /** The maker's web site, in front of the links' paths. */
    static constexpr const char* kMakerSite = "https://www.vantrelaudio.example";

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** True while the page is shown, and so its clock ticks. */
    bool isClockTicking() const noexcept { return clock.isTicking(); }

private:
    void timerCallback() override;

    template <typename Item>
    using Lanes = std::array<Item, TinkerbeatAudioProcessor::kNumLanes>;
    using ButtonAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>;
    using ComboBoxAttachment = std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>;

    TinkerbeatAudioProcessor& processor;

public:
    juce::ToggleButton midiInToggle { "MIDI In" }, midiOutToggle { "MIDI Out" }, soundOutToggle { "Audio Out" };

private:
    ButtonAttachment midiInAttachment, midiOutAttachment, soundOutAttachment;

public:
    juce::ToggleButton polyToggle { "Polyrhythm" };
    juce::TextButton phaseButton;
    juce::Label routingLabel, themeLabel;
    juce::TextButton themeButton;

private:
    juce::Rectangle<int> topPanel, routingPanel, linksPanel;

public:
    Lanes<juce::Label> laneLabels, channelLabels;
    Lanes<juce::ComboBox> channelCombos;

private:
    Lanes<ComboBoxAttachment> channelAttachments;

public:
    Lanes<juce::Label> outputLabels;
    Lanes<juce::ComboBox> outputCombos;
    Lanes<juce::Label> outputStatusLabels;

private:
    Lanes<ComboBoxAttachment> outputAttachments;

public:
    Lanes<juce::Label> noteLabels;
    Lanes<StepperControl> noteSteppers;
    Lanes<juce::Label> noteNameLabels;
    Lanes<UserClickTextButton> muteButtons, soloButtons;

private:
    Lanes<ButtonAttachment> muteAttachments, soloAttachments;

public:
    WebLink manualLink { "read the manual", juce::URL (juce::String (kMakerSite) + "/from/tkb-manual") };
    WebLink makerLink { "Discover more nice things from Vantrel Audio", juce::URL (juce::String (kMakerSite) + "/from/tkb") };
    juce::Label orLabel;

private:
    Lanes<juce::AudioParameterInt*> noteParams {};
    Lanes<juce::AudioParameterInt*> outputParams {};

    bool isStandalone() const;
    bool isOutputMapped (int output) const;

    /** The lane's chosen output, 0 (main) .. 8. */
    int laneOutput (int lane) const;

    void buildGlobalSwitches();
    void buildLaneRow (int lane);
    void buildLinks();

    PageClock clock; // last, so that it stops first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};
