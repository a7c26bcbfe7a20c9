// The scripted runs as an outside script uses them: the built application started with the auto-run
// variables, a fresh home folder and a display of this test's own, watched only through its status file, the
// files it writes and its exit. Runs that play (the demo, the screenshots) play on a private JACK dummy
// server; the failure paths need no sound.

#include "../ChildProgram.h"
#include "../JackRecorder.h"
#include "../PrivateJackServer.h"
#include "../SignalChecks.h"

#include "editor/Theme.h"
#include "support/PrivateDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsBetween (Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double> (b - a).count(); }

const juce::File kWork (TINKERBEAT_AUTORUN_TEST_WORK);
const juce::File kApplication (TINKERBEAT_STANDALONE_APP);

class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { started = PrivateDisplay::start(); }
    static inline bool started = false;
};

[[maybe_unused]] const auto* const display = ::testing::AddGlobalTestEnvironment (new DisplayEnvironment);

/** The application's settings file under a home folder, as the editor keeps it. */
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tinkerbeat";
    options.filenameSuffix = "settings";
    options.folderName = "Vantrel Audio";
    return options;
}

juce::File settingsFileIn (const juce::File& home)
{
    return home.getChildFile (".config/Vantrel Audio/Tinkerbeat.settings");
}

/** Copies the application to `destination`, keeping it executable; a hard link where the file system allows. */
bool placeApplication (const juce::File& destination)
{
    namespace fs = std::filesystem;
    destination.getParentDirectory().createDirectory();
    std::error_code error;
    fs::create_hard_link (kApplication.getFullPathName().toStdString(), destination.getFullPathName().toStdString(), error);
    if (error)
        fs::copy_file (kApplication.getFullPathName().toStdString(), destination.getFullPathName().toStdString(), error);
    return ! error && destination.existsAsFile();
}

/** One run of the application under the auto-run harness, in a work folder of its own. */
class AutoRunApp
{
public:
    explicit AutoRunApp (const juce::String& name)
        : folder (kWork.getChildFile (name + "-" + juce::String (getpid())))
    {
        folder.deleteRecursively();
        home().createDirectory();
    }

    ~AutoRunApp()
    {
        app.stop (SIGINT);
        if (! ::testing::Test::HasFailure())
            folder.deleteRecursively();
    }

    juce::File home() const { return folder.getChildFile ("home"); }
    juce::File status() const { return folder.getChildFile ("status.json"); }
    juce::File go() const { return folder.getChildFile ("go"); }

    /** Starts `application` (the built one by default) with the given TKB_AUTORUN* values and JACK server. */
    void start (std::vector<std::string> autoRun, const std::string& jackServer, const juce::File& application = kApplication)
    {
        std::vector<std::string> environment { "HOME=" + home().getFullPathName().toStdString(),
                                               "XDG_CONFIG_HOME=" + home().getChildFile (".config").getFullPathName().toStdString(),
                                               // A missing server must never be started by the application's JACK client.
                                               "JACK_NO_START_SERVER=1",
                                               "JACK_DEFAULT_SERVER=" + jackServer };

        // The runner's own auto-run variables are blanked; the test's take their place.
        for (const auto* name : { "TKB_AUTORUN=", "TKB_AUTORUN_STATUS=", "TKB_AUTORUN_GO=", "TKB_AUTORUN_QUIT=" })
        {
            const std::string blank (name);
            const auto given = std::find_if (autoRun.begin(), autoRun.end(),
                                             [&] (const std::string& entry) { return entry.rfind (blank, 0) == 0; });
            environment.push_back (given != autoRun.end() ? *given : blank);
        }
        started = Clock::now();
        ASSERT_TRUE (app.start ({ application.getFullPathName().toStdString() },
                                folder.getChildFile ("app.log").getFullPathName().toStdString(), environment))
            << app.lastError();
    }

    /** The status file's object; void while there is none. */
    juce::var readStatus() const
    {
        return status().existsAsFile() ? juce::JSON::parse (status().loadFileAsString()) : juce::var();
    }

    juce::String state() const { return readStatus().getProperty ("state", {}).toString(); }

    /** Waits for the status to read `wanted`, for at most `seconds`; the time it was first seen, or nothing. */
    std::optional<Clock::time_point> waitForState (const juce::String& wanted, double seconds)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds ((int) (seconds * 1000));
        while (Clock::now() < deadline)
        {
            if (state() == wanted)
                return Clock::now();
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return std::nullopt;
    }

    /** Waits for the application to end by itself; false when it still runs after `seconds`. */
    bool waitForExit (double seconds)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds ((int) (seconds * 1000));
        while (Clock::now() < deadline)
        {
            if (app.hasExited())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        return false;
    }

    std::string log() const { return app.logTail(); }

    const juce::File folder;
    ChildProgram app;
    Clock::time_point started;
};

/** Two images of the same size whose pixels agree on a coarse grid. */
bool alike (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); y += 7)
        for (int x = 0; x < a.getWidth(); x += 7)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** The keys of a status object, in their order. */
juce::StringArray keysOf (const juce::var& status)
{
    juce::StringArray keys;
    if (auto* object = status.getDynamicObject())
        for (const auto& property : object->getProperties())
            keys.add (property.name.toString());
    return keys;
}

void expectStatus (const juce::var& status, const char* state, const char* tool, double seconds)
{
    EXPECT_EQ (keysOf (status).joinIntoString (","), "state,tool,seconds,width,height") << juce::JSON::toString (status);
    EXPECT_EQ (status.getProperty ("state", {}).toString(), state);
    EXPECT_EQ (status.getProperty ("tool", {}).toString(), tool);
    EXPECT_DOUBLE_EQ ((double) status.getProperty ("seconds", 0), seconds);
    // The window opens at 961 x 669 and nothing resizes it.
    EXPECT_EQ ((int) status.getProperty ("width", 0), 961);
    EXPECT_EQ ((int) status.getProperty ("height", 0), 669);
}

void expectError (const juce::var& status, const char* tool, const char* message)
{
    EXPECT_EQ (status.getProperty ("state", {}).toString(), "error") << juce::JSON::toString (status);
    EXPECT_EQ (status.getProperty ("tool", {}).toString(), tool);
    EXPECT_EQ (status.getProperty ("message", {}).toString(), message);
}

/** Runs that play: a JACK dummy server of the test's own, whose audio callbacks move the transport, and a
    client of the test's own that records what the application plays.

    The dummy server's clock runs slower than the wall clock on a busy machine (it sleeps a period after each
    cycle's work), and the transport counts in its frames; so the part of a run that the transport paces is
    measured in recorded frames, and only the harness's own time-outs in wall-clock time. */
class AutoRunOnJack : public ::testing::Test
{
protected:
    static constexpr int kRate = 44100;

    /** A moment seen from outside: the wall clock and the frames recorded by then. */
    struct Moment
    {
        Clock::time_point wall;
        std::int64_t frames;
    };

    /** Starts recording the application's outputs, once it has opened them. */
    void listen (double recordSeconds)
    {
        recorder = std::make_unique<JackRecorder> (server.name(), "tinkerbeat-autorun-recorder", 2, (int) (recordSeconds * kRate));
        ASSERT_TRUE (recorder->isOpen()) << recorder->lastError();
        std::vector<std::string> outputs;
        for (int i = 0; i < 300 && outputs.size() < 2; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            outputs = recorder->findPorts ("^Tinkerbeat:out_", JackPortIsOutput);
        }
        ASSERT_EQ (outputs, (std::vector<std::string> { "Tinkerbeat:out_1", "Tinkerbeat:out_2" })) << app->log();
        ASSERT_TRUE (recorder->connectFrom (outputs));
    }

    Moment now() const { return { Clock::now(), recorder->framesRecorded() }; }

    std::optional<Moment> waitFor (const juce::String& state, double seconds)
    {
        if (! app->waitForState (state, seconds).has_value())
            return std::nullopt;
        return now();
    }

    /** From "running" to "done": `playSeconds` of the transport's time, then the harness's 3 s of grace, which
        its 20 Hz timer counts in 60 ticks that may come late but never early. The sanitizer and Debug builds run
        the application several times slower: how late its ticks come then depends on the machine's load more than
        on the application, so those builds do not judge the end late (the wait for "done" still bounds it). */
    void expectPace (Moment running, Moment done, double playSeconds)
    {
        const auto audio = (double) (done.frames - running.frames) / kRate;
        const auto wall = secondsBetween (running.wall, done.wall);
        const auto rate = audio / wall;
        std::cout << "running to done: " << audio << " s of audio in " << wall << " s; the server runs at " << rate
                  << " of real time" << std::endl;
        EXPECT_GT (rate, 0.5) << "the server hardly ran";
        EXPECT_GE (audio, playSeconds + 3.0 * rate - 0.15) << "the run ended early";
        if constexpr (TINKERBEAT_SLOWDOWN > 1)
            std::cout << "not judged late: this build runs the application several times slower" << std::endl;
        else
            EXPECT_LE (audio, playSeconds + 4.0 * rate + 0.3) << "the run ended late";
    }

    float peakBetween (std::int64_t from, std::int64_t to) const
    {
        return SignalChecks::peak (recorder->channel (0), from, std::min (to, recorder->framesRecorded()));
    }

    void SetUp() override
    {
        ASSERT_TRUE (DisplayEnvironment::started) << "Xvfb could not be started";
        kWork.createDirectory();
        const auto name = "tinkerbeat-autorun-" + std::to_string (getpid());
        serverLog = kWork.getChildFile (name + ".log");
        ASSERT_TRUE (server.start (name, serverLog.getFullPathName().toStdString(), 44100, 512))
            << server.lastError() << "\n" << server.logTail();
    }

    void TearDown() override
    {
        // The application goes before its server, so that the server's registry entry is left tidy.
        recorder.reset();
        app.reset();
        server.stop();

        // The server's log only matters when something failed.
        if (! HasFailure())
            serverLog.deleteFile();
    }

    PrivateJackServer server;
    juce::File serverLog;
    std::unique_ptr<AutoRunApp> app;
    std::unique_ptr<JackRecorder> recorder;
};

/** Runs that fail before anything plays: no sound needed. */
class AutoRunFailure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (DisplayEnvironment::started) << "Xvfb could not be started";
        kWork.createDirectory();
    }

    /** Expects the status to go to "error" with `message` and the application to quit by itself with an exit code
        that a script sees as a failure. */
    void expectFailureAndQuit (AutoRunApp& run, const char* tool, const char* message, double withinSeconds)
    {
        const auto failed = run.waitForState ("error", withinSeconds);
        ASSERT_TRUE (failed.has_value()) << "status: " << run.status().loadFileAsString() << "\nlog:\n" << run.log();
        expectError (run.readStatus(), tool, message);
        ASSERT_TRUE (run.waitForExit (10.0)) << "the application did not quit after the error";
        ASSERT_TRUE (WIFEXITED (run.app.exitStatus())) << "it crashed: status " << run.app.exitStatus();
        EXPECT_NE (WEXITSTATUS (run.app.exitStatus()), 0) << "a script checking the exit code would see success";
    }
};
} // namespace

TEST_F (AutoRunOnJack, TheDemoRunsWhenTheGoFileComesPlaysAtItsPaceAndQuits)
{
    app = std::make_unique<AutoRunApp> ("demo");
    app->start ({ "TKB_AUTORUN=demo", "TKB_AUTORUN_STATUS=" + app->status().getFullPathName().toStdString(),
                  "TKB_AUTORUN_GO=" + app->go().getFullPathName().toStdString() },
                server.name());
    listen (90.0);

    ASSERT_TRUE (waitFor ("armed", 30.0).has_value()) << app->log();
    expectStatus (app->readStatus(), "armed", "demo", 34.0);

    // It waits for the go file, silent, however long.
    const auto waiting = now();
    std::this_thread::sleep_for (std::chrono::seconds (1));
    EXPECT_EQ (app->state(), "armed");

    app->go().create();
    const auto go = now();
    EXPECT_EQ (peakBetween (waiting.frames, go.frames), 0.0f) << "it played before the go file came";

    // The harness looks for the go file 20 times a second; a loaded machine may delay its timer, so only a wait far
    // beyond that counts as missing the file.
    const auto running = waitFor ("running", 5.0);
    ASSERT_TRUE (running.has_value()) << "the go file was not seen\n" << app->log();
    expectStatus (app->readStatus(), "running", "demo", 34.0);

    // 17 bars at 120 BPM: the transport stops a tenth of a beat before bar 18, the closing hit follows.
    const auto done = waitFor ("done", 34.0 / 0.5 + 10.0);
    ASSERT_TRUE (done.has_value()) << app->log();
    expectPace (*running, *done, 34.0);
    expectStatus (app->readStatus(), "done", "demo", 34.0);
    EXPECT_GT (peakBetween (running->frames, done->frames), 0.05f) << "the demo was not heard";

    ASSERT_TRUE (app->waitForExit (10.0)) << "the application did not quit by itself";
    EXPECT_TRUE (WIFEXITED (app->app.exitStatus()) && WEXITSTATUS (app->app.exitStatus()) == 0)
        << "status " << app->app.exitStatus() << "\n" << app->log();
}

TEST_F (AutoRunOnJack, TheScreenshotsWriteEveryPageInBothThemesIntoTheSourceTreeAndKeepTheTheme)
{
    app = std::make_unique<AutoRunApp> ("screenshots");

    // The tool needs only this much of a source tree: a CMakeLists.txt and resources/ above the application.
    const auto tree = app->folder.getChildFile ("tree");
    const auto resources = tree.getChildFile ("resources");
    ASSERT_TRUE (resources.createDirectory());
    tree.getChildFile ("CMakeLists.txt").replaceWithText ("# a source tree\n");
    resources.getChildFile ("DemoScript.json").replaceWithText ("{}\n");
    const auto application = tree.getChildFile ("build/Tinkerbeat_artefacts/Release/Standalone/Tinkerbeat");
    ASSERT_TRUE (placeApplication (application));

    // The user's theme is Dark; the last pass is Light.
    {
        auto options = settingsOptions();
        juce::PropertiesFile settings (settingsFileIn (app->home()), options);
        settings.setValue ("theme", true);
        ASSERT_TRUE (settings.save());
    }
    const auto settingsBefore = settingsFileIn (app->home()).loadFileAsString();

    app->start ({ "TKB_AUTORUN=screenshots", "TKB_AUTORUN_STATUS=" + app->status().getFullPathName().toStdString() },
                server.name(), application);

    listen (100.0);

    const auto running = waitFor ("running", 30.0);
    ASSERT_TRUE (running.has_value()) << app->status().loadFileAsString() << "\n" << app->log();
    expectStatus (app->readStatus(), "running", "screenshots", 42.0);

    // The last capture comes 0.15 beats into bar 20 at 120 BPM.
    const auto done = waitFor ("done", 42.0 / 0.5 + 10.0);
    ASSERT_TRUE (done.has_value()) << app->status().loadFileAsString() << "\n" << app->log();
    expectPace (*running, *done, 80.15 * 60.0 / 120.0);
    ASSERT_TRUE (app->waitForExit (10.0)) << "the application did not quit by itself";

    // Exactly the planned files, beside what was there.
    juce::StringArray expected { "DemoScript.json" };
    for (const auto* theme : { "Dark", "Light" })
        for (const auto* tab : { "Grid", "Arranger", "Kit", "Sample", "Mixer", "FX", "Settings" })
            expected.add (juce::String ("Screenshot_") + tab + "_" + theme + ".PNG");
    expected.add ("Screenshot_Polyrhythm_Dark.PNG");
    expected.sort (false);

    juce::StringArray found;
    for (const auto& file : resources.findChildFiles (juce::File::findFilesAndDirectories, false))
        found.add (file.getFileName());
    found.sort (false);
    EXPECT_EQ (found.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Each a 2024 x 1408 picture of its theme: the window's background in a corner and below the pages, the
    // status strip's panel at its left end; and no two alike.
    std::vector<juce::Image> images;
    for (const auto& name : expected)
    {
        if (! name.startsWith ("Screenshot_"))
            continue;
        SCOPED_TRACE (name.toStdString());
        juce::FileInputStream in (resources.getChildFile (name));
        ASSERT_TRUE (in.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.canUnderstand (in));
        in.setPosition (0);
        const auto image = png.decodeImage (in);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 2024);
        EXPECT_EQ (image.getHeight(), 1408);

        const auto& scheme = name.contains ("_Light") ? Theme::kLight : Theme::kDark;
        const auto near = [&] (int x, int y, juce::Colour expectedColour)
        {
            const auto actual = image.getPixelAt (x, y);
            EXPECT_LE (std::abs (actual.getRed() - expectedColour.getRed()) + std::abs (actual.getGreen() - expectedColour.getGreen())
                           + std::abs (actual.getBlue() - expectedColour.getBlue()), 6)
                << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (false) << ", not "
                << expectedColour.toDisplayString (false);
        };
        near (4, 4, scheme.background);
        near (1000, 2 * 646, scheme.background);
        near (2 * 19, 2 * 670, scheme.panel);

        for (const auto& other : images)
            EXPECT_FALSE (alike (image, other)) << "two screenshots show the same";
        images.push_back (image);
    }

    EXPECT_EQ (settingsFileIn (app->home()).loadFileAsString(), settingsBefore) << "the user's theme was not put back";
}

TEST_F (AutoRunFailure, AnApplicationAwayFromAnySourceTreeSaysSoAndQuits)
{
    AutoRunApp run ("no-tree");

    // Under the temporary folder, which no source tree holds.
    const auto awayFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tinkerbeat-away-" + juce::String (getpid()));
    const std::unique_ptr<const juce::File, void (*) (const juce::File*)> removeAway (&awayFolder,
        [] (const juce::File* folder) { folder->deleteRecursively(); });
    const auto away = awayFolder.getChildFile ("bin/Tinkerbeat");
    ASSERT_TRUE (placeApplication (away));
    for (auto folder = away.getParentDirectory(); folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
        ASSERT_FALSE (folder.getChildFile ("CMakeLists.txt").existsAsFile() && folder.getChildFile ("resources").isDirectory())
            << folder.getFullPathName() << " looks like a source tree";

    run.start ({ "TKB_AUTORUN=screenshots", "TKB_AUTORUN_STATUS=" + run.status().getFullPathName().toStdString() },
               "tinkerbeat-no-server", away);
    expectFailureAndQuit (run, "screenshots", "Screenshots: source tree not found next to the app", 30.0);
}

TEST_F (AutoRunFailure, AnUnknownToolIsReportedAndTheApplicationStaysWhenAskedTo)
{
    AutoRunApp run ("unknown-tool");
    run.start ({ "TKB_AUTORUN=video", "TKB_AUTORUN_STATUS=" + run.status().getFullPathName().toStdString(),
                 "TKB_AUTORUN_QUIT=0" },
               "tinkerbeat-no-server");

    ASSERT_TRUE (run.waitForState ("error", 30.0).has_value()) << run.log();
    expectError (run.readStatus(), "video", "auto-run: unknown tool \"video\"");
    EXPECT_FALSE (run.waitForExit (2.0)) << "TKB_AUTORUN_QUIT=0 keeps the application open";
}
