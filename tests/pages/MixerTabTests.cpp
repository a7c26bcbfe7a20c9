// The mixer page as a user meets it: its strips switch views, its faders and knobs move their parameters and
// follow the host, mute and solo exclude each other on a user's click, and its meters follow the engine's levels.

#include "pages/MixerTab.h"
#include "pages/MixerValueText.h"
#include "pages/PageFixture.h"
#include "pages/PageTestSupport.h"
#include "support/RepaintRecorder.h"
#include "hosting/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
using PageTest::pumpUntil;
using PageTest::runMessageLoopFor;

using MixerPage = PageTest::PageFixture<MixerTab>;

TEST (MixerValueTexts, ReadLikeTheLevelsTheyName)
{
    // Each case names one formatter as a plain function pointer, so a single table covers five
    // different formats.
    struct Case { juce::String (*text) (float); float value; const char* expected; };
    // The lowest pairs of each level scale set where the text turns to "-inf dB". Pan rounds to
    // whole percent, so 0.004 still reads "C" while 0.01 reads "R 1".
    const Case cases[] = {
        { MixerValueText::laneLevel, 0.7f, "-3.1 dB" },   { MixerValueText::laneLevel, 0.79f, "-0.0 dB" },
        { MixerValueText::laneLevel, 1.0f, "+6.0 dB" },   { MixerValueText::laneLevel, 0.08f, "-58.6 dB" },
        { MixerValueText::laneLevel, 0.07f, "-inf dB" },  { MixerValueText::laneLevel, 0.0f, "-inf dB" },
        { MixerValueText::masterLevel, 0.71f, "-6.0 dB" }, { MixerValueText::masterLevel, 1.0f, "+0.0 dB" },
        { MixerValueText::masterLevel, 2.0f, "+6.0 dB" }, { MixerValueText::masterLevel, 0.04f, "-56.4 dB" },
        { MixerValueText::masterLevel, 0.03f, "-inf dB" }, { MixerValueText::masterLevel, 0.0f, "-inf dB" },
        { MixerValueText::decibels, 0.0f, "+0.0 dB" },    { MixerValueText::decibels, -12.0f, "-12.0 dB" },
        { MixerValueText::decibels, -0.04f, "-0.0 dB" },
        { MixerValueText::pan, 0.0f, "C" },               { MixerValueText::pan, -0.25f, "L 25" },
        { MixerValueText::pan, 0.01f, "R 1" },            { MixerValueText::pan, 1.0f, "R 100" },
        { MixerValueText::pan, 0.004f, "C" },
        { MixerValueText::twoDecimals, 0.0f, "0.00" },    { MixerValueText::twoDecimals, 0.5f, "0.50" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.value), juce::String (c.expected)) << "value " << c.value;
}

TEST_F (MixerPage, OpensOnTheSendsAndAnyViewButtonSwitchesEveryStrip)
{
    PageTest::PageUser user (page);

    // Checks every lane strip and the master together. In the sends view the delay-send knobs and
    // drive labels show, the EQ controls are hidden, and the view buttons read "FX". The EQ view
    // is the reverse, with buttons reading "EQ".
    const auto showsSends = [this] (bool sends)
    {
        for (size_t i = 0; i < page.faders.size(); ++i)
            if (page.delaySendKnobs[i].isVisible() != sends || page.eqHighKnobs[i].isVisible() == sends
                || page.driveLabels[i].isVisible() != sends || page.eqLowLabels[i].isVisible() == sends
                || page.viewButtons[i].getButtonText() != (sends ? "FX" : "EQ"))
                return false;
        return page.masterDriveKnob.isVisible() == sends && page.masterEqLowKnob.isVisible() != sends
               && page.masterViewButton.getButtonText() == (sends ? "FX" : "EQ");
    };

    EXPECT_TRUE (showsSends (true));

    // A click on one lane's button switches every strip, not just lane 3's. A click on the
    // master's button switches them all back.
    user.click (page.viewButtons[3]);
    EXPECT_TRUE (showsSends (false));

    user.click (page.masterViewButton);
    EXPECT_TRUE (showsSends (true));
}

TEST_F (MixerPage, FadersAndKnobsMoveTheirParametersAndDoubleClickRestoresTheDefault)
{
    PageTest::PageUser user (page);
    // The EQ view is shown first so the EQ knobs in the table below can be dragged.
    page.setFxView (false);

    // Each case pairs a control with its parameter and its default in the parameter's own range.
    struct Case { juce::Slider* control; juce::String parameterId; float defaultValue; };
    const Case cases[] = {
        { &page.faders[1], DrumLanes::paramId (DrumLanes::snare, LaneSuffix::volume), 0.7f },
        { &page.masterFader, ParamIds::masterVolume, 0.71f },
        { &page.panKnobs[4], DrumLanes::paramId (DrumLanes::openHat, LaneSuffix::pan), 0.0f },
        { &page.eqMidKnobs[0], DrumLanes::paramId (DrumLanes::kick, LaneSuffix::eqMid), 0.0f },
        { &page.masterEqHighKnob, ParamIds::masterEqHigh, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId);
        // A negative drag moves up and must raise the value. Double-click, and later alt-click,
        // must put back the exact default.
        user.dragVertically (*c.control, -40); // upwards raises
        EXPECT_GT (parameterValue (c.parameterId), c.defaultValue);

        user.doubleClick (*c.control);
        EXPECT_FLOAT_EQ (parameterValue (c.parameterId), c.defaultValue);

        user.dragVertically (*c.control, 30);
        EXPECT_LT (parameterValue (c.parameterId), c.defaultValue);

        user.click (*c.control, juce::ModifierKeys::altModifier);
        EXPECT_FLOAT_EQ (parameterValue (c.parameterId), c.defaultValue);
    }

    // The sends view is restored so the reverb-send knob is on screen for the last drag.
    page.setFxView (true);
    user.dragVertically (page.verbSendKnobs[7], -40);
    EXPECT_GT (parameterValue (DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::verbSend)), 0.0f);
}

TEST_F (MixerPage, EveryControlFollowsTheHost)
{
    // The values are set from the test, as a host would set them. Only after the message loop runs
    // do the controls follow them.
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::clap, LaneSuffix::volume), 0.25f);
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::tom, LaneSuffix::pan), -0.5f);
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::perc, LaneSuffix::eqLow), 6.0f);
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::drive), 0.4f);
    setParameter (processor.parameters, ParamIds::masterVolume, 1.5f);
    setParameter (processor.parameters, ParamIds::masterDelaySend, 0.3f);
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute), 1.0f);
    runMessageLoopFor (30); // the attachments follow asynchronously when the change comes from another thread

    // Each parameter maps to a control by lane index: clap is fader 2, tom is pan knob 5, perc is
    // EQ-low knob 6, closed hat is drive knob 3, and snare is mute button 1.
    EXPECT_NEAR (page.faders[2].getValue(), 0.25, 1.0e-6);
    EXPECT_NEAR (page.panKnobs[5].getValue(), -0.5, 1.0e-6);
    EXPECT_NEAR (page.eqLowKnobs[6].getValue(), 6.0, 1.0e-5);
    EXPECT_NEAR (page.driveKnobs[3].getValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (page.masterFader.getValue(), 1.5, 1.0e-5);
    EXPECT_NEAR (page.masterDelaySendKnob.getValue(), 0.3, 1.0e-6);
    EXPECT_TRUE (page.muteButtons[1].getToggleState());
}

TEST_F (MixerPage, MuteAndSoloOfOneLaneExcludeEachOtherOnAUsersClickAndHostAutomationExcludesNothing)
{
    const auto closedHatSolo = DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::solo);
    const auto kickSolo = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::solo);

    PageTest::PageUser user (page);

    // The closed-hat strip at index 3 is soloed, then muted: a mute from a click turns that lane's
    // solo off.
    user.click (page.soloButtons[3]);
    EXPECT_EQ (parameterValue (closedHatSolo), 1.0f);

    user.click (page.muteButtons[3]);
    EXPECT_EQ (parameterValue (DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::mute)), 1.0f);
    EXPECT_EQ (parameterValue (closedHatSolo), 0.0f) << "mute on turns the lane's solo off";
    EXPECT_FALSE (page.soloButtons[3].getToggleState());

    user.click (page.muteButtons[3]);
    EXPECT_EQ (parameterValue (closedHatSolo), 0.0f) << "mute off leaves solo alone";

    // This solos the kick. The closed hat's solo is unaffected, and the kick's solo stays on for
    // the automation check below.
    user.click (page.soloButtons[0]);
    EXPECT_EQ (parameterValue (closedHatSolo), 0.0f) << "the rule stays within one lane";

    // The host's automation moves the kick's mute while its solo is on: the switch follows, and the solo stays,
    // as a host's automation never rewrites another parameter.
    ASSERT_EQ (parameterValue (kickSolo), 1.0f);
    // Host automation is the one path that sets mute while solo is on, and both switches are then
    // left on.
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute), 1.0f);
    runMessageLoopFor (30);
    EXPECT_TRUE (page.muteButtons[0].getToggleState());
    EXPECT_EQ (parameterValue (kickSolo), 1.0f);
    EXPECT_TRUE (page.soloButtons[0].getToggleState());
}

TEST_F (MixerPage, MetersTakeTheEngineLevelsAndFallByAFactorPerTick)
{
    PageTest::PageUser user (page);

    // The page's own clock takes the levels.
    processor.laneLevels[2] = 1.0f;
    processor.masterLevel = 0.1f;
    // The page's own timer must pick up both levels. After it does, the engine's values are zero
    // because reading a level exchanges it with zero.
    ASSERT_TRUE (pumpUntil ([this] { return page.faders[2].level > 0.0f && page.masterFader.level > 0.0f; }, 5000));
    EXPECT_EQ (processor.laneLevels[2].load(), 0.0f) << "the page reads a level by exchanging it with zero";
    EXPECT_EQ (processor.masterLevel.load(), 0.0f);

    // From here the clock is ticked by hand, with the message loop left alone: a busy machine may run the page's
    // timer twice in one go after a stall, and ticks are what is counted.
    processor.laneLevels[2] = 1.0f;
    // On a 60 dB bar, -20 dB shows as (-20 + 60) / 60, about 0.667. Full scale shows as 1.
    processor.masterLevel = 0.1f; // -20 dB
    page.timerCallback();
    EXPECT_EQ (page.faders[2].level, 1.0f);
    EXPECT_NEAR (page.masterFader.level, 40.0f / 60.0f, 1.0e-3f);

    // With no new level, one tick later the bar has fallen by 0.85, about 1.41 dB.
    page.timerCallback();
    // With no new level the amplitude is multiplied by 0.85, about -1.41 dB. That lowers the bar
    // by 1.41 / 60, from 1 to about 0.9765.
    EXPECT_NEAR (page.faders[2].level, 0.9765f, 1.0e-3f);

    // From full it is empty after 43 ticks, about 1.4 s.
    int ticks = 1;
    while (page.faders[2].level > 0.0f && ticks < 100)
    {
        page.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 43);

    // No other lane was given a level, so every other meter stays at zero.
    for (size_t i = 0; i < page.faders.size(); ++i)
        EXPECT_EQ (page.faders[i].level, 0.0f) << "lane " << i;
}

TEST_F (MixerPage, AMeterTickRepaintsOnlyTheFaderWhoseLevelMoved)
{
    page.setVisible (true);
    RepaintRecorder recorder (page);
    // The message loop runs for a while with no levels, and the recorder must see no repaint at
    // all.
    runMessageLoopFor (100);
    EXPECT_EQ (recorder.area(), 0) << "a silent page repaints nothing";

    // The only level comes from lane 5. Every area repainted must then lie within fader 5, and
    // their sum may not exceed that fader's area.
    processor.laneLevels[5] = 0.5f;
    ASSERT_TRUE (pumpUntil ([this] { return page.faders[5].level > 0.0f; }, 5000));

    ASSERT_FALSE (recorder.areas.isEmpty());
    for (const auto& area : recorder.areas)
        EXPECT_TRUE (page.faders[5].getBounds().contains (area)) << area.toString();
    EXPECT_LE (recorder.area(), page.faders[5].getWidth() * page.faders[5].getHeight());
    EXPECT_FALSE (recorder.wholeComponent);
}
} // namespace
