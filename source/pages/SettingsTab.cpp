/*
 * Builds the settings page and keeps it in step with the processor. The theme button, global
 * switches, polyrhythm and phase controls, one routing row per lane and two links are all built in
 * the constructor. Each handler set up here ends in postFeedback with a message and a key that
 * names the parameter or action. After construction, the timer calls refreshFromParameters, which
 * writes a text, tooltip, value or visibility only when it differs from what is shown. Layout uses
 * fixed coordinates; the standalone build hides the host-dependent controls and moves polyrhythm
 * into their place.
 */
#include "pages/SettingsTab.h"

#include "editor/EditorServices.h"
#include "editor/PanelPainting.h"
#include "editor/ParameterAttachments.h"
#include "editor/Theme.h"
#include "engine/processor/ParameterLookup.h"
#include "pages/LaneSwitches.h"

namespace
{
// Tick rate handed to the page clock; refreshFromParameters runs at this rate, which is why it
// skips unchanged writes.
constexpr int kTicksPerSecond = 10;

// Shown on an output box while its output is unmapped, and set permanently on the status label.
const juce::String kNotMappedTip { "The host has not enabled this output. Its direct audio is silent until enabled." };
const juce::String kMappedTip { "Stereo output. Connect this output in your host." };

// Shared by the phase button's setup, its click handler and the refresh, so the refresh's text
// comparison matches exactly.
juce::String phaseText (bool sync) { return sync ? "Phase: Sync" : "Phase: Drift"; }

/** Width of a text in the page's 15 pt plain font, truncated. */
int textWidth (const juce::String& text) { return (int) juce::Font (15.0f).getStringWidthFloat (text); }

// Text and justification are set without notification before the label is added and made visible
// on the page.
void addLabel (juce::Component& page, juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    page.addAndMakeVisible (label);
}

} // namespace

// Every row is built before colours are applied and parameters read, so applyThemeColours and
// refreshFromParameters find every lane's controls filled in.
SettingsTab::SettingsTab (TinkerbeatAudioProcessor& p) : processor (p), clock (*this, *this, kTicksPerSecond)
{
    buildGlobalSwitches();

    addLabel (*this, routingLabel, "Routing", juce::Justification::centredLeft);
    addLabel (*this, themeLabel, "Theme", juce::Justification::centredLeft);
    themeButton.setButtonText ("Light"); // the editor shows its theme through setThemeSelection
    // The button shows the current theme, so "Light" means this click goes to dark (index 1) and
    // anything else goes back to light (0). The text is updated first so that the feedback message
    // names the new theme.
    themeButton.onClick = [this]
    {
        const auto toDark = themeButton.getButtonText() == "Light";
        const auto index = toDark ? 1 : 0;
        setThemeSelection (index);

        // When no editor is found, only the button text changes.
        if (auto* editor = EditorServices::holding (*this))
            editor->setTheme (index);

        postFeedback (*this, "Theme: " + themeButton.getButtonText(), juce::String ("action.theme"));
    };
    addAndMakeVisible (themeButton);

    for (int lane = 0; lane < TinkerbeatAudioProcessor::kNumLanes; ++lane)
        buildLaneRow (lane);

    buildLinks();

    applyThemeColours();
    refreshFromParameters();
}

SettingsTab::~SettingsTab()
{
    // Stops this page's own timer before the members, the clock among them, are destroyed.
    stopTimer();
}

bool SettingsTab::isStandalone() const
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

bool SettingsTab::isOutputMapped (int output) const
{
    // Output 0, the main bus, is always mapped; any other output needs its bit in availableOutputs
    // and an index below kNumOutputBuses. Example: available 0b101 maps outputs 0 and 2, while
    // output 1 and any negative index are unmapped.
    const std::uint32_t available = processor.availableOutputs;
    return output == 0 || (output > 0 && output < TinkerbeatAudioProcessor::kNumOutputBuses && ((available >> output) & 1u) != 0);
}

int SettingsTab::laneOutput (int lane) const
{
    // The parameter's own value, not the engine's cached raw value: a host change reaches the output box (and so
    // its handler) before the cached value has been updated.
    if (auto* parameter = outputParams[(size_t) lane])
        return juce::jlimit (0, TinkerbeatAudioProcessor::kNumOutputBuses - 1, parameter->get());
    // Reached only when the lane's output parameter is not an AudioParameterInt.
    return processor.getLaneOutput (lane);
}

void SettingsTab::buildGlobalSwitches()
{
    // Pairs each toggle with its attachment slot and parameter so that one loop builds all three
    // switches.
    struct Switch
    {
        juce::ToggleButton& toggle;
        ButtonAttachment& attachment;
        const char* parameterId;
        const char* name;
    };
    const Switch switches[] = {
        { midiInToggle, midiInAttachment, ParamIds::midiIn, "MIDI In" },
        { midiOutToggle, midiOutAttachment, ParamIds::midiOut, "MIDI Out" },
        { soundOutToggle, soundOutAttachment, ParamIds::soundOut, "Audio Out" },
    };

    for (const auto& item : switches)
    {
        auto& toggle = item.toggle;
        // Copied into Strings and captured by value, because the switches array ends when this
        // function returns.
        const juce::String name (item.name), parameterId (item.parameterId);
        toggle.onClick = [this, &toggle, name, parameterId]
        {
            postFeedback (*this, name + (toggle.getToggleState() ? ": on" : ": off"), parameterId);
        };
        item.attachment = attachToParameter (processor.parameters, parameterId, toggle);
        addAndMakeVisible (toggle);
        toggle.setVisible (! isStandalone()); // the standalone has no host to route MIDI or mute audio for
    }

    auto& drums = processor.drumProcessor;
    // Polyrhythm and phase are atomics on the drum processor, not parameters, so they are read
    // here, written in the handlers, and re-read on each refresh to catch changes made elsewhere.
    polyToggle.setToggleState (drums.polymeterOn.load(), juce::dontSendNotification);
    polyToggle.onClick = [this]
    {
        const auto on = polyToggle.getToggleState();
        processor.drumProcessor.polymeterOn.exchange (on);
        phaseButton.setVisible (on);
        postFeedback (*this, juce::String (on ? "Polyrhythm: on" : "Polyrhythm: off"), juce::String ("action.polyrhythm"));
    };
    addAndMakeVisible (polyToggle);

    phaseButton.setButtonText (phaseText (drums.polyPhaseSync.load()));
    phaseButton.onClick = [this]
    {
        auto& phaseSync = processor.drumProcessor.polyPhaseSync;
        // Flips the stored phase mode and shows the new mode's text.
        const auto sync = ! phaseSync.load();
        phaseSync.exchange (sync);
        phaseButton.setButtonText (phaseText (sync));
        postFeedback (*this, "Poly phase: " + juce::String (sync ? "Sync" : "Drift"), juce::String ("action.polyphase"));
    };
    // Added hidden; its visibility then follows the polymeter state here, in the polyrhythm
    // handler and on each refresh.
    addChildComponent (phaseButton);
    phaseButton.setVisible (drums.polymeterOn.load());
}

void SettingsTab::buildLaneRow (int lane)
{
    const auto i = (size_t) lane;
    const juce::String name (DrumLanes::kLanes[i].displayName);
    const auto channelId = DrumLanes::paramId (lane, LaneSuffix::midiChannel);
    const auto outputId = DrumLanes::paramId (lane, LaneSuffix::audioOut);
    const auto noteId = DrumLanes::paramId (lane, LaneSuffix::midiNote);

    addLabel (*this, laneLabels[i], name, juce::Justification::centredLeft);
    addLabel (*this, channelLabels[i], "Ch", juce::Justification::centredRight);
    addLabel (*this, noteLabels[i], "Note", juce::Justification::centredRight);
    addLabel (*this, noteNameLabels[i], {}, juce::Justification::centredLeft);

    // dynamic_cast gives null when the parameter is not an AudioParameterInt, and every use of
    // noteParams and outputParams checks for that.
    noteParams[i] = dynamic_cast<juce::AudioParameterInt*> (&ParameterLookup::parameter (processor.parameters, noteId));
    outputParams[i] = dynamic_cast<juce::AudioParameterInt*> (&ParameterLookup::parameter (processor.parameters, outputId));

    auto& channelCombo = channelCombos[i];
    // "Off" is id 1 and channel n is id n + 1, so channel 16 is id 17; ids start at 1 because a
    // ComboBox id of 0 means no selection.
    channelCombo.addItem ("Off", 1);
    for (int channel = 1; channel <= 16; ++channel)
        channelCombo.addItem (juce::String (channel), channel + 1);
    channelAttachments[i] = attachToParameter (processor.parameters, channelId, channelCombo);
    channelCombo.onChange = [this, &channelCombo, name, channelId]
    {
        postFeedback (*this, name + " MIDI Ch: " + channelCombo.getText(), channelId);
    };
    addAndMakeVisible (channelCombo);

    addLabel (*this, outputLabels[i], "Audio Out", juce::Justification::centredRight);
    auto& outputCombo = outputCombos[i];
    // Item ids match the numbers shown, 1 for main up to kNumOutputBuses.
    outputCombo.addItem ("1 (Main)", 1);
    for (int output = 2; output <= TinkerbeatAudioProcessor::kNumOutputBuses; ++output)
        outputCombo.addItem (juce::String (output), output);
    outputAttachments[i] = attachToParameter (processor.parameters, outputId, outputCombo);
    outputCombo.onChange = [this, lane, &outputCombo, name, outputId]
    {
        // Refreshes first so that the status label and tooltip show the new choice before the
        // message is built. laneOutput reads the parameter itself, as explained there.
        refreshFromParameters();
        auto text = name + " Audio Out: " + outputCombo.getText();
        if (! isOutputMapped (laneOutput (lane)))
            text << " Not Mapped. Enable this output in your host.";
        postFeedback (*this, text, outputId);
    };
    addAndMakeVisible (outputCombo);
    addLabel (*this, outputStatusLabels[i], {}, juce::Justification::centredLeft);
    outputStatusLabels[i].setTooltip (kNotMappedTip); // the label shows text only while the output is not mapped

    // The standalone plays every lane on its one output.
    for (juce::Component* c : { (juce::Component*) &outputLabels[i], (juce::Component*) &outputCombo, (juce::Component*) &outputStatusLabels[i] })
        c->setVisible (! isStandalone());

    auto& stepper = noteSteppers[i];
    // The full MIDI note range, in whole steps.
    stepper.setRange (0.0, 127.0, 1.0);
    if (auto* parameter = noteParams[i])
    {
        stepper.setValue (parameter->get(), juce::dontSendNotification);
        // Set only when the parameter was found.
        stepper.defaultValue = (double) TinkerbeatAudioProcessor::kDefaultMidiNotes[i];
    }
    // Sends the note to the host as one gesture, converted into the parameter's 0..1 range. The
    // name label is updated at once rather than on the next tick.
    stepper.onValueChange = [this, i, name, noteId] (double value)
    {
        const auto note = (int) value;
        if (auto* parameter = noteParams[i])
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) note));
            parameter->endChangeGesture();
        }
        noteNameLabels[i].setText (formatNoteName (note), juce::dontSendNotification);
        postFeedback (*this, name + " MIDI Note: " + juce::String (note) + " (" + formatNoteName (note) + ")", noteId);
    };
    addAndMakeVisible (stepper);

    LaneSwitches::bindMuteSolo (*this, processor.parameters, lane, muteButtons[i], muteAttachments[i], soloButtons[i],
                                soloAttachments[i]);
    addAndMakeVisible (muteButtons[i]);
    addAndMakeVisible (soloButtons[i]);
}

void SettingsTab::buildLinks()
{
    for (auto* link : { &manualLink, &makerLink })
    {
        link->setFont (juce::Font (15.0f), false, juce::Justification::centredLeft);
        addAndMakeVisible (*link);
    }
    manualLink.onClick = [this] { postFeedback (*this, juce::String ("Opening manual..."), juce::String ("action.manual")); };
    makerLink.onClick = [this] { postFeedback (*this, juce::String ("Opening Vantrel Audio..."), juce::String ("action.vantrel")); };

    addLabel (*this, orLabel, "or", juce::Justification::centred);
}

void SettingsTab::setThemeSelection (int theme)
{
    // Any index of 0 or below shows "Light", and 1 or above shows "Dark".
    themeButton.setButtonText (theme <= 0 ? "Light" : "Dark");
}

juce::String SettingsTab::formatNoteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 4);
}

void SettingsTab::refreshFromParameters()
{
    for (int lane = 0; lane < TinkerbeatAudioProcessor::kNumLanes; ++lane)
    {
        const auto i = (size_t) lane;
        const auto mapped = isOutputMapped (laneOutput (lane));

        // Texts and tips are only set when they change: the page refreshes ten times a second.
        const juce::String status (mapped ? "" : "Not Mapped");
        if (outputStatusLabels[i].getText() != status)
            outputStatusLabels[i].setText (status, juce::dontSendNotification);
        const auto& comboTip = mapped ? kMappedTip : kNotMappedTip;
        if (outputCombos[i].getTooltip() != comboTip)
            outputCombos[i].setTooltip (comboTip);

        if (auto* parameter = noteParams[i])
        {
            const auto note = parameter->get();
            // Compared as ints so that the stepper's double value does not cause needless writes.
            if ((int) noteSteppers[i].getValue() != note)
                noteSteppers[i].setValue (note, juce::dontSendNotification);

            const auto noteName = formatNoteName (note);
            if (noteNameLabels[i].getText() != noteName)
                noteNameLabels[i].setText (noteName, juce::dontSendNotification);
        }
    }

    const auto& drums = processor.drumProcessor;
    const auto polymeter = drums.polymeterOn.load();
    // The polymeter state can change away from this page, so the toggle and the phase button's
    // visibility are matched to it without sending notifications.
    if (polyToggle.getToggleState() != polymeter)
        polyToggle.setToggleState (polymeter, juce::dontSendNotification);
    if (phaseButton.isVisible() != polymeter)
        phaseButton.setVisible (polymeter);

    const auto phase = phaseText (drums.polyPhaseSync.load());
    if (phaseButton.getButtonText() != phase)
        phaseButton.setButtonText (phase);
}

void SettingsTab::timerCallback()
{
    refreshFromParameters();
}

void SettingsTab::applyThemeColours()
{
    const auto& scheme = *Theme::gActive;

    for (auto* toggle : { &midiInToggle, &midiOutToggle, &soundOutToggle, &polyToggle })
        toggle->setColour (juce::ToggleButton::textColourId, scheme.text);

    for (auto* label : { &themeLabel, &routingLabel, &orLabel })
        label->setColour (juce::Label::textColourId, scheme.text);

    for (size_t i = 0; i < laneLabels.size(); ++i)
    {
        for (auto* label : { &laneLabels[i], &channelLabels[i], &outputLabels[i], &noteLabels[i] })
            label->setColour (juce::Label::textColourId, scheme.text);
        // The status label uses the accent colour, because it shows text only while an output is
        // unmapped.
        outputStatusLabels[i].setColour (juce::Label::textColourId, scheme.accent);
        noteNameLabels[i].setColour (juce::Label::textColourId, Theme::secondaryText (scheme));
        LaneSwitches::colourMuteSolo (muteButtons[i], soloButtons[i]);
    }

    for (auto* link : { &manualLink, &makerLink })
        link->setColour (juce::HyperlinkButton::textColourId, scheme.accent);
}

void SettingsTab::lookAndFeelChanged()
{
    applyThemeColours();
}

void SettingsTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    g.fillAll (scheme.background);

    // The rectangles come from resized; before the first layout they are empty.
    for (const auto& panel : { topPanel, routingPanel, linksPanel })
        PanelPainting::paintPanel (g, panel.toFloat());
}

void SettingsTab::resized()
{
    const auto w = getWidth();

    // Each panel spans the width less 16 px on each side. The routing panel is 418 px tall to hold
    // the heading and the lane rows.
    topPanel = { 16, 10, w - 32, 46 };
    routingPanel = { 16, 66, w - 32, 418 };
    linksPanel = { 16, 494, w - 32, 46 };

    themeLabel.setBounds (32, 19, 54, 28);
    themeButton.setBounds (94, 19, 80, 28);
    midiInToggle.setBounds (254, 19, 110, 28);
    midiOutToggle.setBounds (404, 19, 110, 28);
    soundOutToggle.setBounds (554, 19, 110, 28);

    // The standalone has no MIDI and audio switches, so polyrhythm moves to their place.
    const auto polyX = isStandalone() ? 254 : 744;
    polyToggle.setBounds (polyX, 19, 110, 28);
    // Sized from the wider text "Phase: Drift", at least 76 px plus 24, so the button keeps one
    // width when it toggles to "Phase: Sync".
    phaseButton.setBounds (polyX + 126, 19, juce::jmax (textWidth ("Phase: Drift"), 76) + 24, 28);

    routingLabel.setBounds (32, 80, 300, 28);

    for (size_t i = 0; i < laneLabels.size(); ++i)
    {
        // Rows start at y = 122 and step by 44, so lane 2 sits at 210. The 28 px controls sit 6 px
        // down to centre them in the 40 px labels.
        const auto h = 122 + 44 * (int) i;
        laneLabels[i].setBounds (32, h, 110, 40);
        muteButtons[i].setBounds (154, h + 6, 28, 28);
        soloButtons[i].setBounds (188, h + 6, 28, 28);
        channelLabels[i].setBounds (240, h, 30, 40);
        channelCombos[i].setBounds (270, h + 6, 80, 28);
        noteLabels[i].setBounds (374, h, 44, 40);
        noteSteppers[i].setBounds (418, h + 6, 90, 28);
        noteNameLabels[i].setBounds (520, h, 60, 40);
        outputLabels[i].setBounds (592, h, 76, 40);
        outputCombos[i].setBounds (668, h + 6, 80, 28);
        outputStatusLabels[i].setBounds (772, h, 100, 40);
    }

    // The three parts of the link row are centred as one group in the links panel.
    const auto m = textWidth (makerLink.getButtonText());
    const auto r = textWidth (orLabel.getText());
    const auto u = textWidth (manualLink.getButtonText());
    // The group is u + m + r + 32 wide (widths plus padding and gaps), centred in the panel that
    // starts at 16 and is w - 32 wide. Example: w = 900, m = 300, r = 20, u = 100 gives o = 224,
    // so the group ends at 676 and leaves 208 px on each side within 16..884.
    const auto o = (w - (u + m + r) - 64) / 2 + 16;
    makerLink.setBounds (o, 503, m + 4, 28);
    orLabel.setBounds (o + m + 10, 503, r + 12, 28);
    manualLink.setBounds (o + m + r + 28, 503, u + 4, 28);
}
