/*
 * Builds the effects page, which has four stacked panels (delay, reverb, drive, master
 * compressor), each with a title, meter, return or mix knob, switch and a row of controls. Three
 * binding tables drive the whole page: they tell the constructor what to style and attach to
 * parameters, tell the handlers what status text to post, and tell the timer which engine flags to
 * mirror. Attachments are made before the value handlers are installed, and the mode combos then
 * show or hide the controls that only some modes use. A 30 Hz timer copies the engine's switch
 * flags and levels onto the switches and meters.
 */
#include "pages/FXTab.h"

#include "editor/EditorServices.h"
#include "editor/PanelPainting.h"
#include "editor/ParameterAttachments.h"
#include "editor/Theme.h"
#include "engine/processor/ParameterLookup.h"
#include "pages/LaneSwitches.h"
#include "pages/MeterBallistics.h"

namespace
{
/** A knob, its parameter and how its status message writes the value. */
struct KnobBinding
{
    // Pointers to members let one table serve any FXTab and are resolved with this->*.
    juce::Slider FXTab::*knob;
    const char* parameterId;
    const char* prefix;
    int decimals;
    const char* suffix;
};

// An entry here gives a knob its style, parameter attachment and status text; its position is set
// separately in resized.
const KnobBinding kKnobs[] = {
    { &FXTab::delayReturnKnob,   ParamIds::delayReturn,     "Delay Return: ",      2, "" },
    { &FXTab::reverbReturnKnob,  ParamIds::verbReturn,      "Reverb Return: ",     2, "" },
    { &FXTab::driveMixKnob,      ParamIds::driveMix,        "Drive Mix: ",         2, "" },
    { &FXTab::compMixKnob,       ParamIds::compMix,         "Comp Mix: ",          2, "" },
    { &FXTab::delayFreeKnob,     ParamIds::delayFree,       "Delay Time: ",        0, " ms" },
    { &FXTab::delayFeedbackKnob, ParamIds::delayFeedback,   "Delay Feedback: ",    2, "" },
    { &FXTab::delayToneKnob,     ParamIds::delayTone,       "Delay Tone: ",        2, "" },
    { &FXTab::verbSizeKnob,      ParamIds::verbSize,        "Reverb Size: ",       2, "" },
    { &FXTab::verbDecayKnob,     ParamIds::verbDecay,       "Reverb Decay: ",      2, "" },
    { &FXTab::verbPreKnob,       ParamIds::verbPreDelay,    "Reverb Pre-delay: ",  0, " ms" },
    { &FXTab::verbWidthKnob,     ParamIds::verbWidth,       "Reverb Width: ",      2, "" },
    { &FXTab::verbShimmerKnob,   ParamIds::verbShimmer,     "Shimmer Amount: ",    2, "" },
    { &FXTab::verbDuckKnob,      ParamIds::verbDucking,     "Reverb Ducking: ",    2, "" },
    { &FXTab::verbGateKnob,      ParamIds::verbGateHold,    "Reverb Gate Hold: ",  0, " ms" },
    { &FXTab::driveAmountKnob,   ParamIds::driveAmount,     "Drive Amount: ",      2, "" },
    { &FXTab::driveCrushKnob,    ParamIds::driveCrush,      "Drive Crush: ",       2, "" },
    { &FXTab::driveToneKnob,     ParamIds::driveTone,       "Drive Tone: ",        2, "" },
    { &FXTab::compAmountKnob,    ParamIds::masterComp,      "Comp Amount: ",       2, "" },
    { &FXTab::compAttackKnob,    ParamIds::compAttack,      "Comp Attack: ",       1, " ms" },
    { &FXTab::compReleaseKnob,   ParamIds::compRelease,     "Comp Release: ",      0, " ms" },
    { &FXTab::compRatioKnob,     ParamIds::compRatio,       "Comp Ratio: ",        1, ":1" },
};

struct ComboBinding
{
    juce::ComboBox FXTab::*box;
    const char* parameterId;
    const char* prefix;
};

// Of these, only delayModeBox and verbModeBox also change which controls are visible.
const ComboBinding kCombos[] = {
    { &FXTab::delayModeBox, ParamIds::delayMode,      "Delay Mode: " },
    { &FXTab::delayTimeBox, ParamIds::delayTime,      "Delay Time: " },
    { &FXTab::verbModeBox,  ParamIds::verbMode,       "Reverb Mode: " },
    { &FXTab::driveCharBox, ParamIds::driveCharacter, "Drive Character: " },
};

/** An "M" switch and the effects-section flag it mirrors. */
struct SwitchBinding
{
    juce::TextButton FXTab::*button;
    // The switch writes this atomic on click, and timerCallback reads it back each tick.
    std::atomic<bool> FxSection::*flag;
    const char* name;
    const char* onWord;
    const char* offWord;
};

const SwitchBinding kSwitches[] = {
    { &FXTab::delayMuteButton,  &FxSection::delayMuted,   "Delay",  "muted",    "unmuted" },
    { &FXTab::reverbMuteButton, &FxSection::reverbMuted,  "Reverb", "muted",    "unmuted" },
    { &FXTab::driveMuteButton,  &FxSection::driveMuted,   "Drive",  "muted",    "unmuted" },
    { &FXTab::compBypassButton, &FxSection::compBypassed, "Comp",   "bypassed", "enabled" },
};

constexpr int kTicksPerSecond = 30;
// These are zero-based item indexes, so they must match the order of the mode parameters' choice
// lists, which buildControls loads into the boxes.
constexpr int kDelayFreeModeIndex = 1;
// Each of these three reverb modes shows its own knob in column 4; every other mode shows Width
// there.
constexpr int kShimmerModeIndex = 4, kDuckedModeIndex = 5, kGatedModeIndex = 6;
} // namespace

FXTab::FXTab (TinkerbeatAudioProcessor& p) : processor (p), clock (*this, *this, kTicksPerSecond)
{
    const std::pair<juce::Label*, const char*> titles[] = {
        { &delayTitle, "Delay" }, { &reverbTitle, "Reverb" }, { &driveTitle, "Drive" }, { &compTitle, "Master Comp" },
    };
    for (const auto& [title, text] : titles)
    {
        title->setText (text, juce::dontSendNotification);
        title->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (*title);
    }

    // The combos are filled with their choices here, before the attachments below set their
    // values.
    buildSwitches();
    buildControls();

    // Bound before the handlers are installed, so that the controls' first values post nothing.
    for (const auto& binding : kKnobs)
        sliderAttachments.push_back (attachToParameter (processor.parameters, binding.parameterId, this->*binding.knob));
    for (const auto& binding : kCombos)
        comboAttachments.push_back (attachToParameter (processor.parameters, binding.parameterId, this->*binding.box));

    installValueHandlers();

    applyThemeColours();
    // Visibility is set once from the attached values, since the handlers that would normally
    // update it were not yet installed when those values arrived.
    updateDelayControlsVisibility();
    updateVerbControlsVisibility();
}

FXTab::~FXTab()
{
    // Stops timerCallback before the members it reads are destroyed.
    stopTimer();
}

void FXTab::buildSwitches()
{
    for (const auto& binding : kSwitches)
    {
        auto& button = this->*binding.button;
        auto& flag = processor.fxSection.*binding.flag;

        button.setButtonText ("M");
        button.setClickingTogglesState (true);
        button.setToggleState (flag.load(), juce::dontSendNotification);
        addAndMakeVisible (button);

        // The toggle state has already flipped when onClick runs, so the engine flag takes the new
        // state. The message reads, for example, "Comp bypassed" or "Delay unmuted".
        button.onClick = [this, &button, &flag, binding]
        {
            const auto on = button.getToggleState();
            flag.exchange (on);
            postFeedback (*this, juce::String (binding.name) + " " + (on ? binding.onWord : binding.offWord), juce::String ("action.fxmute"));
        };
    }
}

void FXTab::buildControls()
{
    for (auto* meter : { &delayMeter, &reverbMeter, &driveMeter, &compMeter })
        addAndMakeVisible (*meter);

    for (const auto& binding : kKnobs)
    {
        auto& knob = this->*binding.knob;
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (knob);
    }

    for (const auto& binding : kCombos)
    {
        auto& box = this->*binding.box;
        // Only choice parameters fill the box. Item IDs start at 1, so item index 0 has ID 1.
        auto& parameter = ParameterLookup::parameter (processor.parameters, binding.parameterId);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
            box.addItemList (choice->choices, 1);
        addAndMakeVisible (box);
    }

    const std::pair<juce::Label*, const char*> labels[] = {
        { &delayModeLabel, "Mode" }, { &delayTimeBoxLabel, "Time" }, { &delayFreeLabel, "Time" },
        { &delayFeedbackLabel, "Feedback" }, { &delayToneLabel, "Tone" },
        { &verbModeLabel, "Mode" }, { &verbSizeLabel, "Size" }, { &verbDecayLabel, "Decay" },
        { &verbPreLabel, "Pre-delay" }, { &verbWidthLabel, "Width" }, { &verbShimmerLabel, "Amount" },
        { &verbDuckLabel, "Ducking" }, { &verbGateLabel, "Hold" },
        { &driveAmountLabel, "Amount" }, { &driveCharLabel, "Character" }, { &driveCrushLabel, "Crush" },
        { &driveToneLabel, "Tone" },
        { &compAmountLabel, "Amount" }, { &compAttackLabel, "Attack" }, { &compReleaseLabel, "Release" },
        { &compRatioLabel, "Ratio" },
    };
    for (const auto& [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }
}

void FXTab::installValueHandlers()
{
    for (const auto& binding : kKnobs)
    {
        auto& knob = this->*binding.knob;
        knob.onValueChange = [this, &knob, binding]
        {
            // Example: delayFree at 250.4 posts "Delay Time: 250 ms", and compRatio at 4.0 posts
            // "Comp Ratio: 4.0:1".
            const auto text = binding.prefix + juce::String (knob.getValue(), binding.decimals) + binding.suffix;
            postFeedback (*this, knob, text, juce::String (binding.parameterId));
        };
    }

    for (const auto& binding : kCombos)
    {
        auto& box = this->*binding.box;
        box.onChange = [this, &box, binding]
        {
            // The panel follows its mode however the mode changed: a click, a preset, the host.
            if (&box == &delayModeBox)
                updateDelayControlsVisibility();
            else if (&box == &verbModeBox)
                updateVerbControlsVisibility();

            postFeedback (*this, binding.prefix + box.getText(), juce::String (binding.parameterId));
        };
    }
}

void FXTab::updateDelayControlsVisibility()
{
    // Free mode shows the millisecond knob; other modes show the synced time box. Both sit in
    // column 1.
    const auto free = delayModeBox.getSelectedItemIndex() == kDelayFreeModeIndex;
    delayFreeKnob.setVisible (free);
    delayFreeLabel.setVisible (free);
    delayTimeBox.setVisible (! free);
    delayTimeBoxLabel.setVisible (! free);
}

void FXTab::updateVerbControlsVisibility()
{
    const auto mode = verbModeBox.getSelectedItemIndex();
    // Example: mode 5 shows only the Ducking knob in column 4, while modes 0 to 3 and those above
    // 6 show Width.
    const auto hasWidth = mode < kShimmerModeIndex || mode > kGatedModeIndex;

    verbWidthKnob.setVisible (hasWidth);
    verbWidthLabel.setVisible (hasWidth);
    verbShimmerKnob.setVisible (mode == kShimmerModeIndex);
    verbShimmerLabel.setVisible (mode == kShimmerModeIndex);
    verbDuckKnob.setVisible (mode == kDuckedModeIndex);
    verbDuckLabel.setVisible (mode == kDuckedModeIndex);
    verbGateKnob.setVisible (mode == kGatedModeIndex);
    verbGateLabel.setVisible (mode == kGatedModeIndex);
}

void FXTab::applyThemeColours()
{
    const auto& scheme = *Theme::gActive;

    // This covers every label child, titles included.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, scheme.text);

    for (const auto& binding : kSwitches)
    {
        // All four switches take the lane muted colour, the compressor's bypass included.
        LaneSwitches::colour (this->*binding.button, LaneSwitches::kMutedColour);
    }
}

void FXTab::lookAndFeelChanged()
{
    applyThemeColours();
}

void FXTab::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    g.fillAll (scheme.background);

    for (const auto& panel : panelBounds)
        PanelPainting::paintPanel (g, panel.toFloat());
}

void FXTab::resized()
{
    const auto width = getWidth();
    // Panel k sits at y = 10 + 126k and is 116 high, leaving a 10-pixel gap; panel 3 starts at
    // 388.
    for (int k = 0; k < (int) panelBounds.size(); ++k)
        panelBounds[(size_t) k] = { 16, 10 + 126 * k, width - 32, 116 };

    struct Header
    {
        juce::Label& title;
        LevelMeter& meter;
        juce::Slider& knob;
        juce::TextButton& button;
    };
    const Header headers[] = {
        { delayTitle, delayMeter, delayReturnKnob, delayMuteButton },
        { reverbTitle, reverbMeter, reverbReturnKnob, reverbMuteButton },
        { driveTitle, driveMeter, driveMixKnob, driveMuteButton },
        { compTitle, compMeter, compMixKnob, compBypassButton },
    };

    // The width left of x 180 plus margins is split into five columns of a, and a combo takes 72%
    // of a column. Example: width 1000 gives a = 150 and d = 108, and column 4 spans 820 to 970.
    const auto a = (width - 250) / 5;
    const auto d = a * 72 / 100;
    const auto columnX = [a] (int column) { return 180 + column * (a + 10); };

    // What each column of a panel holds; a column may stack controls of which one is visible at a time.
    struct Cell
    {
        int panel, column;
        juce::Component& control;
        juce::Label& label;
    };
    const Cell cells[] = {
        { 0, 0, delayModeBox, delayModeLabel },
        { 0, 1, delayTimeBox, delayTimeBoxLabel },
        { 0, 1, delayFreeKnob, delayFreeLabel },
        { 0, 2, delayFeedbackKnob, delayFeedbackLabel },
        { 0, 3, delayToneKnob, delayToneLabel },
        { 1, 0, verbModeBox, verbModeLabel },
        { 1, 1, verbSizeKnob, verbSizeLabel },
        { 1, 2, verbDecayKnob, verbDecayLabel },
        { 1, 3, verbPreKnob, verbPreLabel },
        { 1, 4, verbWidthKnob, verbWidthLabel },
        { 1, 4, verbShimmerKnob, verbShimmerLabel },
        { 1, 4, verbDuckKnob, verbDuckLabel },
        { 1, 4, verbGateKnob, verbGateLabel },
        { 2, 0, driveCharBox, driveCharLabel },
        { 2, 1, driveAmountKnob, driveAmountLabel },
        { 2, 2, driveCrushKnob, driveCrushLabel },
        { 2, 3, driveToneKnob, driveToneLabel },
        { 3, 0, compAmountKnob, compAmountLabel },
        { 3, 1, compAttackKnob, compAttackLabel },
        { 3, 2, compReleaseKnob, compReleaseLabel },
        { 3, 3, compRatioKnob, compRatioLabel },
    };

    for (size_t k = 0; k < panelBounds.size(); ++k)
    {
        const auto x = panelBounds[k].getX(), y = panelBounds[k].getY();
        headers[k].title.setBounds (x + 14, y + 38, 62, 40);
        headers[k].meter.setBounds (x + 90, y + 16, 14, 83);
        // The header arrays are indexed alongside panelBounds, so the panel order is delay,
        // reverb, drive, comp.
        headers[k].knob.setBounds (x + 118, y + 25, 36, 36);
        headers[k].button.setBounds (x + 122, y + 67, 28, 24);
    }

    for (const auto& cell : cells)
    {
        const auto y = panelBounds[(size_t) cell.panel].getY();
        const auto x = columnX (cell.column);

        // Combos are d wide, 26 high and lowered to y + 36. Knobs are 70 by 70 at y + 14. Both are
        // centred in the column.
        if (dynamic_cast<juce::ComboBox*> (&cell.control) != nullptr)
            cell.control.setBounds (x + (a - d) / 2, y + 36, d, 26);
        else
            cell.control.setBounds (x + (a - 70) / 2, y + 14, 70, 70);

        // Every label spans its column's full width under the control, so stacked controls in one
        // column share the same label spot.
        cell.label.setBounds (x, y + 86, a, 16);
    }
}

// The order here matches heldLevels and the four meter updates in timerCallback.
std::array<std::atomic<float>*, 4> FXTab::engineLevels() const
{
    auto& fx = processor.fxSection;
    return { &fx.delayReturnLevel, &fx.reverbReturnLevel, &fx.driveLevel, &fx.compGainReduction };
}

void FXTab::visibilityChanged()
{
    // Called before the clock hears of the change, so the tick that catches up reads only what comes from now.
    if (isVisible() && ! clock.isTicking())
    {
        const auto levels = engineLevels();
        for (size_t i = 0; i < levels.size(); ++i)
            MeterBallistics::forget (*levels[i], heldLevels[i]);
    }
}

void FXTab::timerCallback()
{
    auto& fx = processor.fxSection;

    // A preset load clears the switches in the engine; show that at once.
    for (const auto& binding : kSwitches)
        (this->*binding.button).setToggleState ((fx.*binding.flag).load(), juce::dontSendNotification);

    const auto show = [] (LevelMeter& meter, float fraction)
    {
        if (fraction != meter.level) // a meter that shows nothing new is not repainted
        {
            meter.level = fraction;
            meter.repaint();
        }
    };

    const auto levels = engineLevels();
    for (size_t i = 0; i < levels.size(); ++i)
        heldLevels[i] = MeterBallistics::hold (heldLevels[i], MeterBallistics::take (*levels[i]));

    show (delayMeter, MeterBallistics::barFraction (heldLevels[0]));
    show (reverbMeter, MeterBallistics::barFraction (heldLevels[1]));
    show (driveMeter, MeterBallistics::barFraction (heldLevels[2]));
    // Example: 10 dB of reduction fills half the bar, and 20 dB or more fills it.
    show (compMeter, juce::jlimit (0.0f, 1.0f, heldLevels[3] / 20.0f)); // gain reduction in dB, full at 20 dB
}
