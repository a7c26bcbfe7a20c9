// The effects page as a user meets it: the "M" switches drive the effects section's switches and follow it,
// the mode boxes swap the controls that belong to the mode, every control follows its parameter, and the
// meters follow the effects section's levels.

#include "pages/FXTab.h"
#include "pages/PageFixture.h"
#include "pages/PageTestSupport.h"
#include "support/RepaintRecorder.h"
#include "hosting/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
using PageTest::pumpUntil;
using PageTest::runMessageLoopFor;

using FxPage = PageTest::PageFixture<FXTab>;

/** The page on the screen, for tests that type into it: the keyboard focus is the display's. */
struct FxPageOnScreen : FxPage
{
};

TEST_F (FxPage, MuteSwitchesDriveTheEffectsSectionAndFollowIt)
{
    PageTest::PageUser user (page);
    auto& fx = processor.fxSection;

    const std::pair<juce::TextButton*, std::atomic<bool>*> switches[] = {
        { &page.delayMuteButton, &fx.delayMuted },
        { &page.reverbMuteButton, &fx.reverbMuted },
        { &page.driveMuteButton, &fx.driveMuted },
        { &page.compBypassButton, &fx.compBypassed },
    };

    for (const auto& [button, flag] : switches)
    {
        user.click (*button);
        EXPECT_TRUE (flag->load());
        EXPECT_TRUE (button->getToggleState());
    }

    user.click (page.reverbMuteButton);
    EXPECT_FALSE (fx.reverbMuted.load());

    // A preset load clears the switches in the engine; the page shows it within a tick.
    fx.clearMutes();
    EXPECT_TRUE (PageTest::pumpForPeriods ([&] { return ! page.delayMuteButton.getToggleState() && ! page.compBypassButton.getToggleState()
                                                      && ! page.driveMuteButton.getToggleState(); }, 34, 2));
}

TEST_F (FxPageOnScreen, TheDelayModeBoxSwapsTheTimeBoxForTheMillisecondKnob)
{
    PageTest::PageUser user (page, DesktopUser::Placement::onScreen);
    ASSERT_EQ (page.delayModeBox.getSelectedItemIndex(), 0);
    EXPECT_TRUE (page.delayTimeBox.isVisible());
    EXPECT_FALSE (page.delayFreeKnob.isVisible());

    user.typeKey (page.delayModeBox, juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_TRUE (pumpUntil ([this] { return page.delayFreeKnob.isVisible(); }, 5000));
    EXPECT_EQ (parameterValue (ParamIds::delayMode), 1.0f) << "the user's choice reaches the parameter";
    EXPECT_EQ (page.delayModeBox.getText(), "Free");
    EXPECT_TRUE (page.delayFreeLabel.isVisible());
    EXPECT_FALSE (page.delayTimeBox.isVisible());
    EXPECT_FALSE (page.delayTimeBoxLabel.isVisible());

    // A mode set elsewhere (a preset, the host) swaps them back.
    setParameter (processor.parameters, ParamIds::delayMode, 2.0f);
    EXPECT_TRUE (page.delayTimeBox.isVisible());
    EXPECT_FALSE (page.delayFreeKnob.isVisible());
}

TEST_F (FxPage, TheReverbsLastColumnShowsExactlyTheSettingOfItsMode)
{
    const auto modes = page.verbModeBox.getNumItems();
    ASSERT_EQ (modes, 7);

    for (int mode = 0; mode < modes; ++mode)
    {
        setParameter (processor.parameters, ParamIds::verbMode, (float) mode);
        const std::pair<juce::Slider*, juce::Label*> column[] = {
            { &page.verbWidthKnob, &page.verbWidthLabel }, { &page.verbShimmerKnob, &page.verbShimmerLabel },
            { &page.verbDuckKnob, &page.verbDuckLabel }, { &page.verbGateKnob, &page.verbGateLabel },
        };

        int shown = 0;
        for (const auto& [knob, label] : column)
        {
            EXPECT_EQ (knob->isVisible(), label->isVisible()) << "mode " << mode;
            shown += knob->isVisible() ? 1 : 0;
        }
        EXPECT_EQ (shown, 1) << "mode " << mode;

        const auto* expected = mode == 4 ? &page.verbShimmerKnob : mode == 5 ? &page.verbDuckKnob
                             : mode == 6 ? &page.verbGateKnob : &page.verbWidthKnob;
        EXPECT_TRUE (expected->isVisible()) << "mode " << mode;
    }
}

TEST_F (FxPage, KnobsMoveTheirParametersAndFollowTheHost)
{
    PageTest::PageUser user (page);

    const std::pair<juce::Slider*, const char*> knobs[] = {
        { &page.delayReturnKnob, ParamIds::delayReturn }, { &page.verbDecayKnob, ParamIds::verbDecay },
        { &page.driveCrushKnob, ParamIds::driveCrush },    { &page.compRatioKnob, ParamIds::compRatio },
    };

    for (const auto& [knob, id] : knobs)
    {
        SCOPED_TRACE (id);
        const auto before = parameterValue (id);
        user.dragVertically (*knob, before > 0.5f * (float) knob->getMaximum() ? 40 : -40);
        EXPECT_NE (parameterValue (id), before);

        setParameter (processor.parameters, id, before);
        EXPECT_FLOAT_EQ ((float) knob->getValue(), before);
    }
}

TEST_F (FxPage, MetersFollowTheEffectLevelsAndTheGainReduction)
{
    page.setVisible (true);
    auto& fx = processor.fxSection;

    // The page's own clock takes the levels.
    fx.reverbReturnLevel = 1.0f;
    fx.compGainReduction = 10.0f;
    ASSERT_TRUE (pumpUntil ([this] { return page.reverbMeter.level > 0.0f && page.compMeter.level > 0.0f; }, 5000));
    EXPECT_EQ (fx.reverbReturnLevel.load(), 0.0f) << "read by exchange with zero";
    EXPECT_EQ (fx.compGainReduction.load(), 0.0f);

    // From here the clock is ticked by hand, with the message loop left alone: a busy machine may run the page's
    // timer twice in one go after a stall.
    fx.reverbReturnLevel = 1.0f;
    fx.compGainReduction = 10.0f;
    page.timerCallback();
    EXPECT_EQ (page.reverbMeter.level, 1.0f);
    EXPECT_NEAR (page.compMeter.level, 0.5f, 1.0e-6f) << "20 dB of gain reduction fill the meter";

    page.timerCallback();
    EXPECT_NEAR (page.compMeter.level, 0.425f, 1.0e-6f) << "the hold falls by 0.85 per tick";

    fx.compGainReduction = 30.0f;
    page.timerCallback();
    EXPECT_EQ (page.compMeter.level, 1.0f);
    EXPECT_EQ (page.delayMeter.level, 0.0f);
    EXPECT_EQ (page.driveMeter.level, 0.0f);
}

TEST_F (FxPage, AMeterTickRepaintsOnlyTheMeterThatMoved)
{
    page.setVisible (true);
    RepaintRecorder recorder (page);
    runMessageLoopFor (100);
    EXPECT_EQ (recorder.area(), 0) << "a silent page repaints nothing";

    processor.fxSection.driveLevel = 0.5f;
    ASSERT_TRUE (pumpUntil ([this] { return page.driveMeter.level > 0.0f; }, 5000));

    ASSERT_FALSE (recorder.areas.isEmpty());
    for (const auto& area : recorder.areas)
        EXPECT_EQ (area, page.driveMeter.getBounds());
}
} // namespace
