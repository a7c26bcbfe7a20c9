/*
 * Lays out one strip per drum lane plus a master strip. Each strip has three knob rows that a
 * shared toggle switches between EQ and the FX sends and drive, and a fader whose track is drawn
 * as a level meter. Lane strips also carry pan, mute and solo. Every slider is attached to its
 * parameter and posts its named value on change. A 30 Hz tick takes each strip's level from the
 * processor, holds and decays it through MeterBallistics, and repaints only the faders whose bar
 * moved; visibilityChanged discards levels raised while the page was hidden.
 */
#include "pages/MixerTab.h"

#include "editor/EditorServices.h"
#include "editor/PanelPainting.h"
#include "editor/ParameterAttachments.h"
#include "editor/Theme.h"
#include "engine/processor/ParameterLookup.h"
#include "pages/LaneSwitches.h"
#include "pages/MeterBallistics.h"
#include "pages/MixerValueText.h"

namespace
{
// The master strip is last, at index kNumLanes.
constexpr int kNumStrips = TinkerbeatAudioProcessor::kNumLanes + 1;
constexpr int kTicksPerSecond = 30;

void styleKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

// addChildComponent followed by setVisible lets labels of the FX view start hidden.
void addLabel (juce::Component& page, juce::Label& label, const juce::String& text, bool visible = true)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    page.addChildComponent (label);
    label.setVisible (visible);
}

} // namespace

MixerTab::MixerTab (TinkerbeatAudioProcessor& p) : processor (p), clock (*this, *this, kTicksPerSecond)
{
    for (int lane = 0; lane < TinkerbeatAudioProcessor::kNumLanes; ++lane)
        buildLaneStrip (lane);

    buildMasterStrip();

    // Every new page opens on the sends and drive; with no parent yet, the switch posts nothing.
    setFxView (true);
    applyThemeColours();
}

MixerTab::~MixerTab()
{
    // Stops the tick before members are destroyed, since the Timer base would stop it only after
    // them.
    stopTimer();
}

void MixerTab::bindSlider (juce::Slider& slider, SliderAttachment& attachment, const juce::String& parameterId,
                           std::function<juce::String (float)> describe)
{
    // Attaching before onValueChange is installed means the slider picks up its parameter's value
    // without posting anything.
    attachment = attachToParameter (processor.parameters, parameterId, slider);

    const auto& parameter = ParameterLookup::parameter (processor.parameters, parameterId);
    // Alt with a double-click returns the slider to the parameter's default, converted from
    // normalised form to the slider's range.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()),
                                      juce::ModifierKeys::altModifier);

    // Runs on every change; the anchored message lets through only those made with the pointer on the slider.
    slider.onValueChange = [this, &slider, parameterId, describe = std::move (describe)]
    {
        postFeedback (*this, slider, describe ((float) slider.getValue()), parameterId);
    };
}

void MixerTab::buildLaneStrip (int lane)
{
    const auto& info = DrumLanes::kLanes[(size_t) lane];
    const juce::String name (info.displayName);
    const auto id = [lane] (const char* suffix) { return DrumLanes::paramId (lane, suffix); };
    const auto i = (size_t) lane;

    addLabel (*this, titleLabels[i], info.shortName);

    // The EQ and pan knobs start visible; the FX knobs are added hidden, and setFxView decides
    // which set shows.
    for (auto* knob : { &eqHighKnobs[i], &eqMidKnobs[i], &eqLowKnobs[i], &panKnobs[i] })
    {
        styleKnob (*knob);
        addAndMakeVisible (*knob);
    }
    addLabel (*this, eqHighLabels[i], "High");
    addLabel (*this, eqMidLabels[i], "Mid");
    addLabel (*this, eqLowLabels[i], "Low");
    addLabel (*this, panLabels[i], "Pan");

    for (auto* knob : { &delaySendKnobs[i], &verbSendKnobs[i], &driveKnobs[i] })
    {
        styleKnob (*knob);
        addChildComponent (*knob);
    }
    addLabel (*this, delayLabels[i], "Delay", false);
    addLabel (*this, verbLabels[i], "Verb", false);
    addLabel (*this, driveLabels[i], "Drive", false);

    // Every strip's view button flips the whole page, not just its own strip.
    viewButtons[i].onClick = [this] { setFxView (! fxView); };
    addAndMakeVisible (viewButtons[i]);

    addAndMakeVisible (muteButtons[i]);
    addAndMakeVisible (soloButtons[i]);

    faders[i].setSliderStyle (juce::Slider::LinearVertical);
    faders[i].setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (faders[i]);
    addLabel (*this, volLabels[i], "Vol");

    // Builds a slider's describe function: the lane's display name, then the field's caption, then
    // the value text from MixerValueText.
    const auto withName = [name] (const char* what, juce::String (*text) (float))
    {
        return [name, what, text] (float v) { return name + what + text (v); };
    };
    bindSlider (faders[i], volAttachments[i], id (LaneSuffix::volume), withName (" Vol: ", MixerValueText::laneLevel));
    bindSlider (panKnobs[i], panAttachments[i], id (LaneSuffix::pan), withName (" Pan: ", MixerValueText::pan));
    bindSlider (eqLowKnobs[i], eqLowAttachments[i], id (LaneSuffix::eqLow), withName (" Low: ", MixerValueText::decibels));
    bindSlider (eqMidKnobs[i], eqMidAttachments[i], id (LaneSuffix::eqMid), withName (" Mid: ", MixerValueText::decibels));
    bindSlider (eqHighKnobs[i], eqHighAttachments[i], id (LaneSuffix::eqHigh), withName (" High: ", MixerValueText::decibels));
    bindSlider (delaySendKnobs[i], delaySendAttachments[i], id (LaneSuffix::delaySend), withName (" Delay Send: ", MixerValueText::twoDecimals));
    bindSlider (verbSendKnobs[i], verbSendAttachments[i], id (LaneSuffix::verbSend), withName (" Reverb Send: ", MixerValueText::twoDecimals));
    bindSlider (driveKnobs[i], driveAttachments[i], id (LaneSuffix::drive), withName (" Drive: ", MixerValueText::twoDecimals));

    // Mute and solo are bound last, after their buttons have been added as children.
    LaneSwitches::bindMuteSolo (*this, processor.parameters, lane, muteButtons[i], muteAttachments[i], soloButtons[i],
                                soloAttachments[i]);
}

void MixerTab::buildMasterStrip()
{
    addLabel (*this, masterTitleLabel, "Master");

    for (auto* knob : { &masterEqHighKnob, &masterEqMidKnob, &masterEqLowKnob })
    {
        styleKnob (*knob);
        addAndMakeVisible (*knob);
    }
    addLabel (*this, masterEqHighLabel, "High");
    addLabel (*this, masterEqMidLabel, "Mid");
    addLabel (*this, masterEqLowLabel, "Low");

    for (auto* knob : { &masterDelaySendKnob, &masterVerbSendKnob, &masterDriveKnob })
    {
        styleKnob (*knob);
        addChildComponent (*knob);
    }
    addLabel (*this, masterDelayLabel, "Delay", false);
    addLabel (*this, masterVerbLabel, "Verb", false);
    addLabel (*this, masterDriveLabel, "Drive", false);

    masterViewButton.onClick = [this] { setFxView (! fxView); };
    addAndMakeVisible (masterViewButton);

    masterFader.setSliderStyle (juce::Slider::LinearVertical);
    masterFader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (masterFader);
    addLabel (*this, masterVolLabel, "Vol");

    const auto master = [] (const char* what, juce::String (*text) (float))
    {
        // Master captions take a fixed "Master " prefix in place of a lane name.
        return [what, text] (float v) { return juce::String ("Master ") + what + text (v); };
    };
    bindSlider (masterFader, masterVolAttachment, ParamIds::masterVolume, master ("Vol: ", MixerValueText::masterLevel));
    bindSlider (masterEqLowKnob, masterEqLowAttachment, ParamIds::masterEqLow, master ("Low: ", MixerValueText::decibels));
    bindSlider (masterEqMidKnob, masterEqMidAttachment, ParamIds::masterEqMid, master ("Mid: ", MixerValueText::decibels));
    bindSlider (masterEqHighKnob, masterEqHighAttachment, ParamIds::masterEqHigh, master ("High: ", MixerValueText::decibels));
    bindSlider (masterDelaySendKnob, masterDelaySendAttachment, ParamIds::masterDelaySend, master ("Delay Send: ", MixerValueText::twoDecimals));
    bindSlider (masterVerbSendKnob, masterVerbSendAttachment, ParamIds::masterVerbSend, master ("Reverb Send: ", MixerValueText::twoDecimals));
    bindSlider (masterDriveKnob, masterDriveAttachment, ParamIds::masterDrive, master ("Drive: ", MixerValueText::twoDecimals));
}

void MixerTab::setFxView (bool fx)
{
    // changed is computed before fxView is overwritten, so feedback is posted only when the view
    // actually changes.
    const auto changed = fx != fxView;
    fxView = fx;

    const auto show = [] (bool visible, std::initializer_list<juce::Component*> components)
    {
        for (auto* component : components)
            component->setVisible (visible);
    };

    // faders.size() is the lane count; the master strip's controls are handled after the loop.
    for (size_t i = 0; i < faders.size(); ++i)
    {
        show (! fx, { &eqHighKnobs[i], &eqMidKnobs[i], &eqLowKnobs[i], &eqHighLabels[i], &eqMidLabels[i], &eqLowLabels[i] });
        show (fx, { &delaySendKnobs[i], &verbSendKnobs[i], &driveKnobs[i], &delayLabels[i], &verbLabels[i], &driveLabels[i] });
        viewButtons[i].setButtonText (fx ? "FX" : "EQ");
    }
    show (! fx, { &masterEqHighKnob, &masterEqMidKnob, &masterEqLowKnob, &masterEqHighLabel, &masterEqMidLabel, &masterEqLowLabel });
    show (fx, { &masterDelaySendKnob, &masterVerbSendKnob, &masterDriveKnob, &masterDelayLabel, &masterVerbLabel, &masterDriveLabel });
    masterViewButton.setButtonText (fx ? "FX" : "EQ");

    if (changed)
        postFeedback (*this, juce::String (fx ? "Mixer view: FX" : "Mixer view: EQ"), juce::String ("action.mixerview"));
}

void MixerTab::applyThemeColours()
{
    const auto& scheme = *Theme::gActive;

    const auto colourFader = [&scheme] (MeterFader& fader)
    {
        fader.setColour (juce::Slider::backgroundColourId, scheme.cell);
        fader.setColour (juce::Slider::trackColourId, scheme.accent);
        fader.setColour (juce::Slider::thumbColourId, scheme.controlOutline);
    };

    for (auto& fader : faders)
        colourFader (fader);
    colourFader (masterFader);

    // Every Label child is recoloured, including those hidden in the current view.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, scheme.text);

    for (size_t i = 0; i < muteButtons.size(); ++i)
        LaneSwitches::colourMuteSolo (muteButtons[i], soloButtons[i]);
}

void MixerTab::lookAndFeelChanged()
{
    applyThemeColours();
}

void MixerTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    g.fillAll (scheme.background);

    // Nine columns with eight 10 px gaps and 16 px margins on each side account for the 112. At a
    // width of 1000, each column is 888 / 9 = 98 px wide.
    const auto columnWidth = (getWidth() - 112) / 9;
    for (int k = 0; k < kNumStrips; ++k)
    {
        const auto x = (float) (16 + k * (columnWidth + 10));
        PanelPainting::paintPanel (g, { x, 10.0f, (float) columnWidth, 546.0f });
    }
}

void MixerTab::resized()
{
    // Columns follow the width; rows are fixed for a page 556 high.
    const auto a = (getWidth() - 112) / 9;
    // At a width of 1000: a = 98, b = 40, c = 32, e = 60 and m = 41, giving knob rows at 48, 105
    // and 162, captions at 89, 146 and 203, and the view button at 226.
    const auto b = juce::jmin (a - 12, 40); // knob
    const auto c = juce::jmin (a - 18, 32); // fader
    const auto e = juce::jmin (a - 12, 60); // view button
    const auto m = (a - 16) / 2;            // mute and solo

    const auto placeStrip = [=] (int k, juce::Label& title, std::array<juce::Slider*, 2> top, std::array<juce::Slider*, 2> middle,
                                 std::array<juce::Slider*, 2> bottom, std::array<juce::Label*, 2> topLabels,
                                 std::array<juce::Label*, 2> middleLabels, std::array<juce::Label*, 2> bottomLabels,
                                 juce::TextButton& view)
    {
        const auto x0 = 16 + k * (a + 10);
        const auto centred = [=] (int width) { return x0 + (a - width) / 2; };

        title.setBounds (x0, 16, a, 18);
        // Both members of each pair get the same place, since only one of them is visible in
        // either view.
        for (auto* knob : top)    knob->setBounds (centred (b), 48, b, b);
        for (auto* knob : middle) knob->setBounds (centred (b), b + 65, b, b);
        for (auto* knob : bottom) knob->setBounds (centred (b), 2 * b + 82, b, b);
        for (auto* label : topLabels)    label->setBounds (x0, b + 49, a, 14);
        for (auto* label : middleLabels) label->setBounds (x0, 2 * b + 66, a, 14);
        for (auto* label : bottomLabels) label->setBounds (x0, 3 * b + 83, a, 14);
        view.setBounds (centred (e), 3 * b + 106, e, 20);
    };

    for (int k = 0; k < TinkerbeatAudioProcessor::kNumLanes; ++k)
    {
        const auto i = (size_t) k;
        const auto x0 = 16 + k * (a + 10);
        const auto centred = [=] (int width) { return x0 + (a - width) / 2; };

        placeStrip (k, titleLabels[i], { &eqHighKnobs[i], &delaySendKnobs[i] }, { &eqMidKnobs[i], &verbSendKnobs[i] },
                    { &eqLowKnobs[i], &driveKnobs[i] }, { &eqHighLabels[i], &delayLabels[i] },
                    { &eqMidLabels[i], &verbLabels[i] }, { &eqLowLabels[i], &driveLabels[i] }, viewButtons[i]);

        // The fader fills the space from below the view button to the Vol caption: with b = 40 it
        // starts at 249 and is 193 high.
        faders[i].setBounds (centred (c), 3 * b + 129, c, 353 - 4 * b);
        volLabels[i].setBounds (x0, 484 - b, a, 18);
        panKnobs[i].setBounds (centred (b), 506 - b, b, b);
        panLabels[i].setBounds (x0, 508, a, 18);
        muteButtons[i].setBounds (x0 + 6, 530, m, 20);
        soloButtons[i].setBounds (x0 + m + 10, 530, m, 20);
    }

    const auto k = TinkerbeatAudioProcessor::kNumLanes;
    const auto x0 = 16 + k * (a + 10);
    placeStrip (k, masterTitleLabel, { &masterEqHighKnob, &masterDelaySendKnob }, { &masterEqMidKnob, &masterVerbSendKnob },
                { &masterEqLowKnob, &masterDriveKnob }, { &masterEqHighLabel, &masterDelayLabel },
                { &masterEqMidLabel, &masterVerbLabel }, { &masterEqLowLabel, &masterDriveLabel }, masterViewButton);
    // The master strip has no pan, mute or solo, so its fader runs further down; jmax keeps it at
    // least 40 px high.
    masterFader.setBounds (x0 + (a - c) / 2, 3 * b + 129, c, juce::jmax (40, 401 - 3 * b));
    masterVolLabel.setBounds (x0, 534, a, 18);
}

std::atomic<float>& MixerTab::levelOfStrip (int strip) const
{
    // Strip kNumLanes is the master; any other strip reads its lane's level.
    return strip == TinkerbeatAudioProcessor::kNumLanes ? processor.masterLevel : processor.laneLevels[strip];
}

void MixerTab::visibilityChanged()
{
    // Called before the clock hears of the change, so the tick that catches up reads only what comes from now.
    if (isVisible() && ! clock.isTicking())
        for (int k = 0; k < kNumStrips; ++k)
            MeterBallistics::forget (levelOfStrip (k), meterHold[(size_t) k]);
}

void MixerTab::timerCallback()
{
    for (int k = 0; k < kNumStrips; ++k)
    {
        auto& held = meterHold[(size_t) k];
        // take leaves 0 in the engine's level, so each rise is counted once. With no new input, a
        // held 1.0 falls to 0.85, and its bar falls from 1.0 to about 0.98.
        held = MeterBallistics::hold (held, MeterBallistics::take (levelOfStrip (k)));

        // Only a bar that moves is repainted: a held value still falling below -60 dB shows nothing new.
        auto& fader = k == TinkerbeatAudioProcessor::kNumLanes ? masterFader : faders[(size_t) k];
        const auto level = MeterBallistics::barFraction (held);
        // Exact comparison is enough, because the same held value always gives the same fraction.
        if (level != fader.level)
        {
            fader.level = level;
            fader.repaint();
        }
    }
}
