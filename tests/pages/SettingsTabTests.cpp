// The settings page as a user meets it: global switches, the routing rows with their "Not Mapped" warning that
// follows the host's outputs, the MIDI note steppers, polyrhythm with its phase mode, and the links.

#include "pages/PageFixture.h"
#include "pages/PageTestSupport.h"
#include "pages/SettingsTab.h"
#include "support/OutputBuses.h"
#include "support/ScopedWrapperType.h"
#include "hosting/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
using PageTest::pumpForPeriods;
using PageTest::pumpUntil;
using PageTest::runMessageLoopFor;

using SettingsPage = PageTest::PageFixture<SettingsTab>;

/** The page on the screen, for tests that type into it: the keyboard focus is the display's. */
struct SettingsPageOnScreen : SettingsPage
{
};

// Each of the three switches starts on. A click turns its parameter off, and the host turning it
// back on makes the switch follow.
TEST_F (SettingsPage, GlobalSwitchesSetTheirParameters)
{
    PageTest::PageUser user (page);

    const std::pair<juce::ToggleButton*, const char*> switches[] = {
        { &page.midiInToggle, ParamIds::midiIn }, { &page.midiOutToggle, ParamIds::midiOut }, { &page.soundOutToggle, ParamIds::soundOut },
    };
    for (const auto& [toggle, id] : switches)
    {
        ASSERT_TRUE (toggle->isShowing()) << id;
        EXPECT_EQ (parameterValue (id), 1.0f) << id;
        user.click (*toggle);
        EXPECT_EQ (parameterValue (id), 0.0f) << id;

        setParameter (processor.parameters, id, 1.0f);
        EXPECT_TRUE (toggle->getToggleState()) << id << " follows the host";
    }
}

// Two down-arrow presses move the clap's combo from the main output to index 2, shown as "3". The
// change arrives asynchronously, hence the wait of up to 5000 ms.
TEST_F (SettingsPageOnScreen, RoutingStatusFollowsTheOutputsTheHostEnables)
{
    processor.prepareToPlay (44100.0, 512);
    PageTest::PageUser user (page, DesktopUser::Placement::onScreen);

    // The user sends the clap to output 3 while the host has only the main output enabled.
    user.typeKey (page.outputCombos[2], juce::KeyPress (juce::KeyPress::downKey));
    user.typeKey (page.outputCombos[2], juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_TRUE (pumpUntil ([this] { return processor.getLaneOutput (2) == 2; }, 5000));
    EXPECT_EQ (page.outputCombos[2].getText(), "3");
    EXPECT_EQ (page.outputStatusLabels[2].getText(), "Not Mapped");
    // The combo shares the status label's tooltip, so either one explains the warning.
    EXPECT_EQ (page.outputCombos[2].getTooltip(), page.outputStatusLabels[2].getTooltip());
    EXPECT_TRUE (page.outputStatusLabels[0].getText().isEmpty()) << "the main output is always mapped";

    // Enabling or disabling the bus is shown within two 100 ms periods, without any user action.
    setOutputBusEnabled (processor, 2, true);
    EXPECT_TRUE (pumpForPeriods ([this] { return page.outputStatusLabels[2].getText().isEmpty(); }, 100, 2))
        << "the status follows at the page's next 10 Hz tick";
    EXPECT_EQ (page.outputCombos[2].getTooltip(), "Stereo output. Connect this output in your host.");

    setOutputBusEnabled (processor, 2, false);
    EXPECT_TRUE (pumpForPeriods ([this] { return page.outputStatusLabels[2].getText() == "Not Mapped"; }, 100, 2));

    // A saved choice restored for a lane also shows at once.
    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::tom, LaneSuffix::audioOut), 8.0f);
    // Index 5 is the tom's row. Output 8 shows as "9", and it reads correctly without any message
    // loop being run.
    EXPECT_EQ (page.outputCombos[5].getText(), "9");
    EXPECT_EQ (page.outputStatusLabels[5].getText(), "Not Mapped");
}

// The kick's default note is 36, named "C2". The "+" end raises it to 37 ("C#2"), and a
// double-click brings it back to 36.
TEST_F (SettingsPage, NoteStepperSetsTheLanesNoteAndFollowsTheHost)
{
    const auto kickMidiNote = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiNote);

    PageTest::PageUser user (page);
    auto& kick = page.noteSteppers[0];
    EXPECT_EQ (kick.getValue(), 36.0);
    EXPECT_EQ (page.noteNameLabels[0].getText(), "C2");

    // "+" is the stepper's right end.
    user.click (kick, { kick.getWidth() - 5, kick.getHeight() / 2 });
    EXPECT_EQ (parameterValue (kickMidiNote), 37.0f);
    EXPECT_EQ (page.noteNameLabels[0].getText(), "C#2");

    user.doubleClick (kick); // on the value text: back to the lane's default
    EXPECT_EQ (parameterValue (kickMidiNote), 36.0f);

    setParameter (processor.parameters, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::midiNote), 60.0f);
    EXPECT_TRUE (pumpForPeriods ([this] { return page.noteSteppers[1].getValue() == 60.0 && page.noteNameLabels[1].getText() == "C4"; }, 100, 2));

    // The octave is note / 12 − 1: 61 / 12 = 5, so the name is C#4. Note 0 gives C-1.
    EXPECT_EQ (SettingsTab::formatNoteName (61), "C#4");
    EXPECT_EQ (SettingsTab::formatNoteName (0), "C-1");
}

// Index 3 is the closed hat, shown on channel 10. One up-arrow press sets the parameter to 9, and
// 0 shows as "Off".
TEST_F (SettingsPageOnScreen, ChannelBoxesShowOffAndSetTheChannel)
{
    const auto closedHatMidiChannel = DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::midiChannel);

    PageTest::PageUser user (page, DesktopUser::Placement::onScreen);
    EXPECT_EQ (page.channelCombos[3].getText(), "10");

    user.typeKey (page.channelCombos[3], juce::KeyPress (juce::KeyPress::upKey));
    ASSERT_TRUE (pumpUntil ([&] { return parameterValue (closedHatMidiChannel) == 9.0f; }, 5000));

    setParameter (processor.parameters, closedHatMidiChannel, 0.0f);
    EXPECT_EQ (page.channelCombos[3].getText(), "Off");
}

// The phase button appears only while polyrhythm is on. It starts at Sync, and a click switches it
// to Drift.
TEST_F (SettingsPage, PolyrhythmShowsThePhaseModeWhichFlipsOnClick)
{
    PageTest::PageUser user (page);
    auto& drums = processor.drumProcessor;
    EXPECT_FALSE (page.phaseButton.isVisible());

    user.click (page.polyToggle);
    EXPECT_TRUE (drums.polymeterOn.load());
    EXPECT_TRUE (page.phaseButton.isVisible());
    EXPECT_EQ (page.phaseButton.getButtonText(), "Phase: Sync");

    user.click (page.phaseButton);
    EXPECT_FALSE (drums.polyPhaseSync.load());
    EXPECT_EQ (page.phaseButton.getButtonText(), "Phase: Drift");

    // A preset or a scripted run switching them elsewhere shows within a tick.
    drums.polymeterOn = false;
    drums.polyPhaseSync = true;
    EXPECT_TRUE (pumpForPeriods ([this] { return ! page.polyToggle.getToggleState() && ! page.phaseButton.isVisible(); }, 100, 2));
    drums.polymeterOn = true;
    EXPECT_TRUE (pumpForPeriods ([this] { return page.phaseButton.isVisible() && page.phaseButton.getButtonText() == "Phase: Sync"; }, 100, 2));
}

// Soloing perc by a click turns its mute off. Turning solo off leaves mute as it is. When the host
// sets both, both stay on.
TEST_F (SettingsPage, MuteAndSoloOfALaneExcludeEachOtherOnAUsersClickOnly)
{
    const auto percMute = DrumLanes::paramId (DrumLanes::perc, LaneSuffix::mute);
    const auto percSolo = DrumLanes::paramId (DrumLanes::perc, LaneSuffix::solo);

    PageTest::PageUser user (page);

    user.click (page.muteButtons[6]);
    EXPECT_EQ (parameterValue (percMute), 1.0f);
    user.click (page.soloButtons[6]);
    EXPECT_EQ (parameterValue (percSolo), 1.0f);
    EXPECT_EQ (parameterValue (percMute), 0.0f);
    EXPECT_FALSE (page.muteButtons[6].getToggleState());

    user.click (page.soloButtons[6]);
    EXPECT_EQ (parameterValue (percMute), 0.0f) << "solo off leaves mute alone";

    // The host's automation (or a preset) sets both: the switches follow and neither turns the other off.
    setParameter (processor.parameters, percSolo, 1.0f);
    setParameter (processor.parameters, percMute, 1.0f);
    EXPECT_TRUE (page.soloButtons[6].getToggleState());
    EXPECT_TRUE (page.muteButtons[6].getToggleState());
    EXPECT_EQ (parameterValue (percSolo), 1.0f);
}

TEST_F (SettingsPage, LinksOpenTheMakersPagesWithoutABrowserInTests)
{
    PageTest::PageUser user (page);
    juce::StringArray opened;
    // Each link's `openUrl` is replaced so that it only records the URL, and no browser opens.
    for (auto* link : { &page.manualLink, &page.makerLink })
        link->openUrl = [&opened] (const juce::URL& url) { opened.add (url.toString (false)); };

    user.click (page.makerLink);
    user.click (page.manualLink);

    const juce::String site (SettingsTab::kMakerSite);
    // The maker link is clicked first, so its URL comes first.
    EXPECT_EQ (opened.joinIntoString (" "), site + "/from/tkb " + site + "/from/tkb-manual");
    EXPECT_TRUE (juce::URL (site).isWellFormed());
}

TEST_F (SettingsPage, LinkRowIsCentredInItsPanel)
{
    const auto left = page.makerLink.getX();
    const auto right = page.manualLink.getRight();
    EXPECT_LT (page.makerLink.getRight(), page.orLabel.getX());
    EXPECT_LT (page.orLabel.getRight(), page.manualLink.getX());
    // The row lies between insets of 16 pixels on each side. The margins left and right must be
    // equal to within 40 pixels.
    EXPECT_NEAR (left - 16, (page.getWidth() - 16) - right, 40) << "left margin " << left << ", right edge " << right;
}

// The wrapper type is Standalone only while `standalone` lives. The processor and page are built
// inside that scope, without the editor fixture.
TEST (SettingsPageStandalone, ShowsNeitherHostSwitchesNorOutputRouting)
{
    ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    TinkerbeatAudioProcessor processor;
    SettingsTab page (processor);
    page.setSize (1012, 556);

    for (auto* toggle : { &page.midiInToggle, &page.midiOutToggle, &page.soundOutToggle })
        EXPECT_FALSE (toggle->isVisible());
    // With the host switches hidden, polyrhythm moves to x = 254, and the phase button sits 126
    // pixels to its right.
    EXPECT_EQ (page.polyToggle.getX(), 254);
    EXPECT_EQ (page.phaseButton.getX(), 254 + 126);

    for (size_t lane = 0; lane < page.outputCombos.size(); ++lane)
    {
        EXPECT_FALSE (page.outputCombos[lane].isVisible());
        EXPECT_FALSE (page.outputLabels[lane].isVisible());
        EXPECT_FALSE (page.outputStatusLabels[lane].isVisible());
        // Only the output routing is hidden, while each lane's note stepper stays visible.
        EXPECT_TRUE (page.noteSteppers[lane].isVisible());
    }
}
} // namespace
