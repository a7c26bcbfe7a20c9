// The presets judge against rewrites like the preset library's: what it may drop without a copy (an empty id, a
// byte-order mark, NUL bytes at the end) and what it may not.

#include "PresetsJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The byte-order mark the judge strips, but only from the very start of the original.
const std::string kBom ("\xef\xbb\xbf");
// Three NULs, which the judge strips only when nothing but more NULs follows them.
const std::string kNuls (3, '\0');

/** Presets as the library writes them: under "presets", each with an id and a description, the new one last. */
std::string rewritten (const std::string& entries)
{
    // The library's shape: an object under "presets" with CR LF line ends and a new preset
    // appended. The judge compares entries by index and only as many as the original held, so the
    // appended one never counts as lost.
    return "{\r\n  \"presets\": [\r\n    " + entries
           + ",\r\n    {\"id\": \"n3w0\", \"name\": \"Fuzz Save\", \"description\": \"\", \"params\": {}}\r\n  ]\r\n}\r\n";
}

// The bare-array form with one entry; its rewrite adds a description and the new preset, keeping
// every datum.
const std::string kPlain = R"([{"id": "a1b2", "name": "Kept", "params": {"drumswing": 0.5}}])";
const std::string kPlainRewritten = rewritten (R"({"id": "a1b2", "name": "Kept", "description": "", "params": {"drumswing": 0.5}})");

// One row judged alone; `promise` is compared as a string, so the exact broken promise matters,
// not just that one broke.
struct Case
{
    const char* what;
    std::string original;
    std::string now;                 // the file after the library's rewrite
    std::vector<std::string> copies; // the .bad-N copies beside it
    const char* promise;             // the one found broken; nullptr when nothing was lost
};

const std::vector<Case>& cases()
{
    // A space before the BOM, or a newline after the NULs, leaves those bytes in place, and these
    // rows expect kRepairedLost. A BOM and NULs alone strip to blank text, which passes whatever
    // the rewrite. A numeric id is not an empty string id, so replacing it is a change. An
    // original found among the copies passes though it needed repair.
    static const std::vector<Case> table {
        { "an untouched file", kPlain, kPlain, {}, nullptr },
        { "every entry kept with keys added", kPlain, kPlainRewritten, {}, nullptr },
        { "an empty id given a fresh one", R"([{"id": "", "name": "Blank", "params": {"drumswing": 0.5}}])",
          rewritten (R"({"id": "f7e1", "name": "Blank", "description": "", "params": {"drumswing": 0.5}})"), {}, nullptr },
        { "a missing id given one", R"([{"name": "None", "params": {}}])",
          rewritten (R"({"id": "f7e1", "name": "None", "description": "", "params": {}})"), {}, nullptr },
        { "an id changed", kPlain,
          rewritten (R"({"id": "ffff", "name": "Kept", "description": "", "params": {"drumswing": 0.5}})"), {},
          PresetsJudge::kEntryLost },
        { "an empty id given one, and a value changed", R"([{"id": "", "name": "Blank", "params": {"drumswing": 0.5}}])",
          rewritten (R"({"id": "f7e1", "name": "Blank", "description": "", "params": {"drumswing": 0.25}})"), {},
          PresetsJudge::kEntryLost },
        { "an id that is not text replaced", R"([{"id": 7, "name": "Number", "params": {}}])",
          rewritten (R"({"id": "f7e1", "name": "Number", "description": "", "params": {}})"), {},
          PresetsJudge::kEntryLost },
        { "an entry gone", R"([{"id": "a1b2", "name": "Kept"}, {"id": "c3d4", "name": "Gone"}])", kPlainRewritten, {},
          PresetsJudge::kEntryLost },
        { "a byte-order mark at the start dropped", kBom + kPlain, kPlainRewritten, {}, nullptr },
        { "NULs after the text and its whitespace dropped", kPlain + "\r\n" + kNuls, kPlainRewritten, {}, nullptr },
        { "a byte-order mark and NULs dropped", kBom + kPlain + kNuls, kPlainRewritten, {}, nullptr },
        { "a file of a byte-order mark and NULs alone", kBom + "\n" + kNuls, rewritten (R"({"id": "a1b2", "name": "Kept"})"),
          {}, nullptr },
        { "a byte-order mark with another repair, no copy", kBom + R"([{"id": "a1b2", "name": "Kept",}])",
          kPlainRewritten, {}, PresetsJudge::kRepairedLost },
        { "a byte-order mark with another repair, copied", kBom + R"([{"id": "a1b2", "name": "Kept",}])",
          kPlainRewritten, { kBom + R"([{"id": "a1b2", "name": "Kept",}])" }, nullptr },
        { "NULs with text after them", kPlain + kNuls + "\n", kPlainRewritten, {}, PresetsJudge::kRepairedLost },
        { "NULs inside the text", R"([{"id": "a1b2", "name": "Ke)" + kNuls + R"(pt"}])", kPlainRewritten, {},
          PresetsJudge::kRepairedLost },
        { "a byte-order mark after the start", " " + kBom + kPlain, kPlainRewritten, {}, PresetsJudge::kRepairedLost },
        { "a byte-order mark dropped and a value changed", kBom + kPlain,
          rewritten (R"({"id": "a1b2", "name": "Kept", "description": "", "params": {"drumswing": 1}})"), {},
          PresetsJudge::kEntryLost },
        { "more than the list, no copy", R"({"presets": [], "theme": "dark"})", rewritten ("{}"), {},
          PresetsJudge::kExtraLost },
        { "a rewrite that is not strict JSON", kPlain, "{\"presets\": [", {}, PresetsJudge::kUnreadableWrite },
    };
    return table;
}

TEST (FuzzPresetsJudge, DropsOnlyWhatHoldsNoDataWithoutACopy)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.what);
        const auto outcome = PresetsJudge::judge (c.original, c.now, c.copies);
        // With no promise expected, any break fails and prints its promise and detail. Otherwise a
        // different promise, such as kRepairedLost where kEntryLost was expected, also fails.
        if (c.promise == nullptr)
            EXPECT_TRUE (outcome.kept()) << outcome.promise << ": " << outcome.detail;
        else
            EXPECT_EQ (outcome.promise, c.promise) << outcome.detail;
    }
}
} // namespace
