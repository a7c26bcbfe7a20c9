// The application itself, used as a person uses it: it starts on the run's private JACK server and opens its
// window on the (virtual) display; the test clicks the real Play button in that window with xdotool, records
// what the application plays through JACK, and hears the Default preset's kick on every beat at the stepper's
// 120 BPM; a second click stops it, and a third starts again from the downbeat.

#include "ChildProgram.h"
#include "JackRecorder.h"
#include "SignalChecks.h"
#include "StandaloneRig.h"

#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <thread>

namespace
{
using namespace SignalChecks;

constexpr int kRate = StandaloneRig::kSampleRate;
constexpr int kBeat = StandaloneRig::kSamplesPerBeat;
constexpr int kPeriod = StandaloneRig::kPeriod;
constexpr float kSound = 1.0e-4f; // the engine's silence is exact zeros

/** What a command prints, or empty when it fails. */
std::string output (const std::string& command)
{
    std::string text;
    if (auto* pipe = popen ((command + " 2>/dev/null").c_str(), "r"))
    {
        char buffer[256];
        while (fgets (buffer, sizeof (buffer), pipe) != nullptr)
            text += buffer;
        if (pclose (pipe) != 0)
            return {};
    }
    return text;
}

int shellValue (const std::string& shellText, const std::string& name)
{
    const auto at = shellText.find (name + "=");
    return at == std::string::npos ? -1 : std::atoi (shellText.c_str() + at + name.size() + 1);
}

/** The application's window as xdotool sees it. */
struct AppWindow
{
    std::string id;
    int width = 0, height = 0;

    /** Clicks a point given in the editor's design units, where the window shows it. */
    bool click (juce::Point<int> designPoint) const
    {
        // The editor opens 961 x 669 inside the window's frame: borders left, right and below, the title bar above.
        constexpr int editorWidth = EditorLayout::kInitialWidth;
        const int editorHeight = EditorLayout::initialHeight (EditorLayout::kStandaloneHeight);
        const auto border = (width - editorWidth) / 2;
        const auto top = height - editorHeight - border;

        const auto fit = EditorLayout::fit (editorWidth, editorHeight, EditorLayout::kStandaloneHeight);
        const auto x = border + fit.offsetX + juce::roundToInt ((float) designPoint.x * fit.scale);
        const auto y = top + fit.offsetY + juce::roundToInt ((float) designPoint.y * fit.scale);
        return std::system (("xdotool mousemove --window " + id + " " + std::to_string (x) + " " + std::to_string (y)
                             + " click 1").c_str()) == 0;
    }
};

class ApplicationOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs a display: run under xvfb-run";
        ASSERT_FALSE (output ("command -v xdotool").empty()) << "xdotool is missing (scripts/setup.sh installs it)";
        const auto problem = privateJackServerProblem();
        ASSERT_TRUE (problem.empty()) << problem;

        const std::string work = TINKERBEAT_STANDALONE_TEST_WORK;
        const auto home = work + "/app-home-" + std::to_string (getpid());
        juce::File (home).deleteRecursively();
        juce::File (home).createDirectory();
        log = work + "/app-" + std::to_string (getpid()) + ".log";

        // A fresh home: no saved audio settings, no window position, the Default preset as at first start.
        ASSERT_TRUE (app.start ({ TINKERBEAT_STANDALONE_APP }, log, { "HOME=" + home })) << app.lastError();

        for (int i = 0; i < 300 && window.id.empty() && app.isRunning(); ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            const auto found = output ("xdotool search --onlyvisible --name '^Tinkerbeat$'");
            window.id = found.substr (0, found.find ('\n'));
        }
        ASSERT_FALSE (window.id.empty()) << "the application showed no window; its log:\n" << app.logTail();

        const auto geometry = output ("xdotool getwindowgeometry --shell " + window.id);
        window.width = shellValue (geometry, "WIDTH");
        window.height = shellValue (geometry, "HEIGHT");
        ASSERT_GT (window.width, 0) << geometry;

        recorder = std::make_unique<JackRecorder> (privateJackServerName(), "tinkerbeat-app-recorder", 2, 20 * kRate);
        ASSERT_TRUE (recorder->isOpen()) << recorder->lastError();
        std::vector<std::string> outputs;
        for (int i = 0; i < 300 && outputs.size() < 2; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            outputs = recorder->findPorts ("^Tinkerbeat:out_", JackPortIsOutput);
        }
        ASSERT_EQ (outputs, (std::vector<std::string> { "Tinkerbeat:out_1", "Tinkerbeat:out_2" }))
            << "the application did not play through JACK; its log:\n" << app.logTail();
        ASSERT_TRUE (recorder->connectFrom (outputs));
    }

    void TearDown() override
    {
        recorder.reset();
        app.stop (SIGINT); // the application quits cleanly on an interrupt and leaves the server tidy
    }

    std::int64_t now() const { return recorder->framesRecorded(); }

    bool waitUntil (std::int64_t frame) const
    {
        return recorder->waitForFrames (frame, (double) (frame - now()) / kRate + 10.0);
    }

    /** Clicks the Play button and returns the recorder's frame count from just before the click. */
    std::int64_t clickPlay()
    {
        const auto before = now();
        EXPECT_TRUE (window.click (EditorLayout::kStandaloneFrame.playButton.getCentre())) << "xdotool failed";
        return before;
    }

    const float* left() const { return recorder->channel (0); }

    ChildProgram app;
    std::string log;
    AppWindow window;
    std::unique_ptr<JackRecorder> recorder;
};

/** The kick starts again on each beat after `start`, with the first block that begins at or after the beat's
    time, as every step does. The kick rings for over a second, so each new one shows as its attack rising well
    above the last one's tail. */
void expectKickOnEachBeat (const float* x, std::int64_t start, int beats)
{
    const auto firstPeak = peak (x, start, start + 2048);
    ASSERT_GT (firstPeak, 0.1f) << "the first kick is hardly audible";

    const auto attackLevel = 0.75f * firstPeak;
    const auto firstAttack = firstAbove (x, start, start + 2048, attackLevel);

    for (int beat = 1; beat < beats; ++beat)
    {
        const auto firstBlockOfBeat = ((std::int64_t) beat * kBeat + kPeriod - 1) / kPeriod * kPeriod;
        const auto due = firstAttack + firstBlockOfBeat;
        const auto attack = firstAbove (x, due - kBeat / 4, due + 2 * kPeriod, attackLevel);
        // The last kick's fading tail, added to the new attack, lets it cross the level some 70 samples later.
        EXPECT_GE (attack, due - 32) << "beat " << beat << " came early or the tail never decayed";
        EXPECT_LE (attack, due + 128) << "beat " << beat << " came late or not at all";
        EXPECT_NEAR (peak (x, attack, attack + 2048), firstPeak, 0.05f * firstPeak) << "beat " << beat << " is another sound";
    }
}
} // namespace

TEST_F (ApplicationOnScreen, PlayButtonInTheWindowPlaysTheDefaultKickOnItsBeatsAndStopsIt)
{
    const auto idleFrom = now();
    ASSERT_TRUE (waitUntil (idleFrom + kRate / 2));
    EXPECT_EQ (peak (left(), idleFrom, now()), 0.0f) << "the application plays before Play is pressed";

    // Play: the kick on every quarter note from the first block after the click.
    const auto clicked = clickPlay();
    ASSERT_TRUE (waitUntil (clicked + 4 * kRate));
    const auto start = firstAbove (left(), clicked, now(), kSound);
    ASSERT_LT (start, now()) << "nothing was heard after clicking Play; the application's log:\n" << app.logTail();
    std::cout << "first kick " << 1000.0 * (double) (start - clicked) / kRate << " ms after the click" << std::endl;
    EXPECT_LT (start - clicked, kRate) << "the kick came more than a second after the click";
    expectKickOnEachBeat (left(), start, 6);
    EXPECT_EQ (firstAbove (recorder->channel (1), clicked, start, kSound), start) << "the right channel lags";

    // Stop: the sounding kick is released and the machine falls silent.
    ASSERT_TRUE (waitUntil (start + 6 * kBeat + kBeat / 4));
    const auto stopClicked = clickPlay();
    ASSERT_TRUE (waitUntil (stopClicked + 2 * kRate));
    const auto lastSound = lastAbove (left(), stopClicked, now(), kSound);
    std::cout << "silent " << 1000.0 * (double) (lastSound - stopClicked) / kRate << " ms after the stop click" << std::endl;
    EXPECT_LT (lastSound - stopClicked, kRate / 2) << "the transport kept playing after the second click";
    EXPECT_EQ (peak (left(), stopClicked + kRate, now()), 0.0f);

    // Play again: the pattern starts over at its downbeat, not where it stopped a quarter beat past a kick.
    const auto again = clickPlay();
    ASSERT_TRUE (waitUntil (again + 3 * kRate));
    const auto restart = firstAbove (left(), again, now(), kSound);
    EXPECT_LT (restart - again, start - clicked + kBeat / 2) << "the restart waited for the next beat: no rewind";
    expectKickOnEachBeat (left(), restart, 4);
}
