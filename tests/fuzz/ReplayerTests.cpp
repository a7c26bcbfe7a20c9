// The replayer that the suite runs the seeds through: each failure reported as what it is and the run failed by its
// exit status, each input's verdict checked against the list of what it must do.

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
// Folder whose children expectFailure names; each name is joined into a full path before it is
// handed to the replayer.
const juce::File kSelfCheck (TINKERBEAT_SOURCE_DIR "/tests/fuzz/self-check");

// Outcome of one replayer run. If the process cannot be started, finished stays false and exitCode
// stays -1, so the caller's ASSERT on finished catches it.
struct Replay
{
    bool finished = false;
    int exitCode = -1;
    juce::String output;

    // Matches whole lines only, so output that merely contains the expected text inside a longer
    // line does not count.
    bool printed (const juce::String& line) const { return juce::StringArray::fromLines (output).contains (line); }
};

Replay replay (const juce::StringArray& arguments)
{
    juce::StringArray command (TINKERBEAT_FUZZ_REPLAYER);
    command.addArray (arguments);

    juce::ChildProcess process;
    Replay result;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    // Reading all output before waiting means a child that writes a lot cannot stall on a full
    // pipe while the test waits for it to exit.
    result.output = process.readAllProcessOutput();
    // Allows up to 60 s; past that, finished is false and callers stop before trusting an exit
    // code.
    result.finished = process.waitForProcessToFinish (60000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

/** The replayer on one self-check input: it must report the failure on a line of its own and exit with 1. */
void expectFailure (const char* input, const juce::String& report)
{
    const auto path = kSelfCheck.getChildFile (input).getFullPathName();
    // The two-second timeout is what the hang case expects to read back in its report as "no
    // result within 2 s".
    const auto result = replay ({ "--target", "selfcheck", "--timeout", "2", path });

    ASSERT_TRUE (result.finished) << result.output;
    EXPECT_EQ (result.exitCode, 1) << result.output;
    // For crash this expects "FAILED crash selfcheck <full path>: killed by signal 9 (Killed)".
    EXPECT_TRUE (result.printed ("FAILED " + juce::String (input) + " selfcheck " + path + ": " + report)) << result.output;
    EXPECT_TRUE (result.printed ("1 input run, 1 failed")) << result.output;
}
} // namespace

TEST (Fuzz, CatchesACrash) { expectFailure ("crash", "killed by signal 9 (Killed)"); }

TEST (Fuzz, CatchesAHang) { expectFailure ("hang", "no result within 2 s"); }

TEST (Fuzz, CatchesABrokenPromise) { expectFailure ("promise", "broken promise (selfcheck): self-check promise: broken on purpose"); }

// Every case runs the same input, which keeps every promise, so only the verdicts list decides
// between exit code 0 and 1.
TEST (Fuzz, PassesOnlyInputsThatDoWhatTheirVerdictsSay)
{
    const ScratchFolder scratch ("verdicts");
    const auto folder = scratch.file ("selfcheck");
    ASSERT_TRUE (folder.createDirectory());
    // The lists name inputs as folder/name, which is why the input sits in a folder called
    // selfcheck: they refer to it as selfcheck/fine.
    ASSERT_TRUE (folder.getChildFile ("fine").replaceWithText ("fine"));
    const auto input = folder.getChildFile ("fine").getFullPathName();

    const struct
    {
        const char* what;
        const char* verdicts; // nullptr: no list given
        int exitCode;
        juce::String line;
    } cases[] = {
        { "no list", nullptr, 0, "ok     selfcheck " + input + " (keeps every promise)" },
        { "the verdict it gives", "# a comment\nselfcheck/fine: keeps every promise\n", 0, "ok     selfcheck " + input + " (keeps every promise)" },
        { "another verdict", "selfcheck/fine: breaks its promise\n", 1,
          "FAILED verdict selfcheck " + input + ": it did \"keeps every promise\" where it must do \"breaks its promise\"" },
        { "a list without it", "selfcheck/other: keeps every promise\n", 1,
          "FAILED verdict selfcheck " + input + ": it did \"keeps every promise\", and the verdicts say nothing of selfcheck/fine" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray arguments { "--target", "selfcheck" };
        if (c.verdicts != nullptr)
        {
            // Each case overwrites the same file, so no earlier case's list is left behind.
            const auto list = scratch.file ("verdicts.txt");
            ASSERT_TRUE (list.replaceWithText (c.verdicts));
            arguments.addArray ({ "--verdicts", list.getFullPathName() });
        }
        arguments.add (input);

        const auto result = replay (arguments);
        ASSERT_TRUE (result.finished) << result.output;
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.printed (c.line)) << result.output;
    }
}
