// The judges of the state and WAV targets against crafted runs: one row per promise, each broken and each kept, so
// that a judge that stopped judging fails here.

#include "OutputJudge.h"
#include "StateJudge.h"
#include "WavJudge.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// Equals the default --bound. The cases place one sample exactly at it (kept) and one beyond it
// (broken), so only magnitudes above the bound break the promise.
constexpr double kBound = 1.0e5;
// Decoded WAV samples are judged against this limit rather than kBound: 4.0 is kept and -4.01 is
// broken.
constexpr float kSampleLimit = 4.0f;

// What a fresh processor saves. A run whose first save equals it changed nothing, which is why the
// non-object input cases pair it with kApplied.
const std::string kNewState = R"({"version": 1, "params": {"drumswing": 0.0}})";
const std::string kApplied = R"({"version": 1, "params": {"drumswing": 0.5}})";

/** Two channels of quiet sound, with `odd` put at frame 5 of the second. */
Render sound (float odd = 0.25f)
{
    // Samples are laid out one channel after another, so channel 1 starts at index 8. The detail
    // expected further down names "sample 5 of channel 1".
    Render render { "after the state was restored", 2, 8, std::vector<float> (16, 0.125f) };
    render.samples[8 + 5] = odd;
    return render;
}

// Arguments in order: the input fed in, the fresh state, what was played, the first save and the
// save after restoring it. The round trip breaks when the last two differ.
StateRun stateRun (std::string input, Render played, std::string first, std::string second)
{
    return { std::move (input), kNewState, std::move (played), std::move (first), std::move (second) };
}

WavRun loaded (Render decoded)
{
    WavRun run;
    run.loaded = true;
    run.decoded = std::move (decoded);
    return run;
}

// The second bus carries the render under test, and the first always plays quiet sound. `second`
// defaults to the first save, so the round trip holds unless a case passes something else.
WavRun inProcessor (Render played, std::string second = kApplied)
{
    auto run = loaded (sound());
    run.inProcessor = true;
    run.played = { sound(), std::move (played) };
    run.first = kApplied;
    run.second = std::move (second);
    return run;
}

const auto kNan = std::numeric_limits<float>::quiet_NaN();
const auto kInfinity = std::numeric_limits<float>::infinity();
} // namespace

TEST (FuzzStateJudge, EachPromiseBrokenIsFoundAndAKeptOneIsNot)
{
    // Each row holds a run and the promise the judge must name, so every promise is seen broken
    // once and kept at least once.
    const struct
    {
        const char* what;
        StateRun run;
        const char* promise; // nullptr: every promise kept
    } cases[] = {
        { "a state applied, played, saved and saved again alike", stateRun (kApplied, sound(), kApplied, kApplied), nullptr },
        { "not-a-number played", stateRun (kApplied, sound (kNan), kApplied, kApplied), OutputJudge::kNotFinite },
        { "an infinity played", stateRun (kApplied, sound (-kInfinity), kApplied, kApplied), OutputJudge::kNotFinite },
        { "a sample past the bound played", stateRun (kApplied, sound (-2.0e5f), kApplied, kApplied), OutputJudge::kBeyondBound },
        { "a sample at the bound played", stateRun (kApplied, sound (1.0e5f), kApplied, kApplied), nullptr },
        { "a restore that changes the saved bytes", stateRun (kApplied, sound(), kApplied, kNewState), OutputJudge::kRoundTrip },
        { "an array that changes something", stateRun ("[1, 2]", sound(), kApplied, kApplied), StateJudge::kNonObjectChanged },
        { "a number that changes something", stateRun (" 7 ", sound(), kApplied, kApplied), StateJudge::kNonObjectChanged },
        { "nothing at all that changes something", stateRun ("", sound(), kApplied, kApplied), StateJudge::kNonObjectChanged },
        { "an array that changes nothing", stateRun ("[1, 2]", sound(), kNewState, kNewState), nullptr },
        { "an object a forgiving reader repairs, applied", stateRun (R"({"params": {"drumswing": 0.5},})", sound(), kApplied, kApplied), nullptr },
        { "a saved state that is not strict JSON", stateRun (kApplied, sound(), R"({"swing": nan})", R"({"swing": nan})"),
          StateJudge::kNotStrictJson },
        { "a saved state that is not an object", stateRun (kApplied, sound(), "[]", "[]"), StateJudge::kNotStrictJson },
    };

    // SCOPED_TRACE tags any failure with the row's description. A kept row prints the promise and
    // detail it wrongly reported.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = StateJudge::judge (c.run, kBound);
        if (c.promise == nullptr)
            EXPECT_TRUE (outcome.kept()) << outcome.promise << ": " << outcome.detail;
        else
            EXPECT_EQ (outcome.promise, c.promise) << outcome.detail;
    }

    // The detail joins the render's label, the value as printed ("nan"), the frame index and the
    // channel.
    EXPECT_EQ (StateJudge::judge (stateRun (kApplied, sound (kNan), kApplied, kApplied), kBound).detail,
               "after the state was restored: nan at sample 5 of channel 1 (bus 1)");
    // The verdict compares the first save with the fresh state: kApplied differs, so "applied".
    EXPECT_STREQ (StateJudge::verdict (stateRun (kApplied, sound(), kApplied, kApplied)), "applied");
    EXPECT_STREQ (StateJudge::verdict (stateRun ("[]", sound(), kNewState, kNewState)), "changes nothing");
}

TEST (FuzzWavJudge, EachPromiseBrokenIsFoundAndAKeptOneIsNot)
{
    // Default-constructed apart from the refusal, so it is not loaded and no output is judged.
    WavRun refused;
    refused.refusal = "damaged";

    const struct
    {
        const char* what;
        WavRun run;
        const char* promise; // nullptr: every promise kept
    } cases[] = {
        { "a refused file", refused, nullptr },
        { "a file decoded to sound", loaded (sound()), nullptr },
        { "not-a-number decoded", loaded (sound (kNan)), OutputJudge::kNotFinite },
        { "an infinity decoded", loaded (sound (kInfinity)), OutputJudge::kNotFinite },
        { "a sample decoded past the sample limit", loaded (sound (-4.01f)), OutputJudge::kBeyondBound },
        { "a sample decoded at the sample limit", loaded (sound (4.0f)), nullptr },
        { "played in a processor, saved and saved again alike", inProcessor (sound()), nullptr },
        { "not-a-number played", inProcessor (sound (kNan)), OutputJudge::kNotFinite },
        { "a sample past the bound played", inProcessor (sound (3.0e5f)), OutputJudge::kBeyondBound },
        { "a project that does not restore to the bytes it saved", inProcessor (sound(), kNewState), OutputJudge::kRoundTrip },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = WavJudge::judge (c.run, kSampleLimit, kBound);
        if (c.promise == nullptr)
            EXPECT_TRUE (outcome.kept()) << outcome.promise << ": " << outcome.detail;
        else
            EXPECT_EQ (outcome.promise, c.promise) << outcome.detail;
    }

    EXPECT_EQ (WavJudge::verdict (refused), "refused: damaged");
    // A loaded file's verdict counts frames: sound() has 8.
    EXPECT_EQ (WavJudge::verdict (loaded (sound())), "loads 8 frames");
}
