#include "PresetsJudge.h"

#include "OutputJudge.h"
#include "StrictJson.h"

#include <algorithm>

namespace
{
using StrictJson::Value;

Outcome broken (const char* promise, const std::string& detail)
{
    return { promise, detail };
}

bool isBlank (const std::string& bytes)
{
    return bytes.find_first_not_of (" \t\r\n") == std::string::npos;
}

/** The text without a UTF-8 byte-order mark at its very start and NUL bytes at its very end: what some editors
    add to a file, and all that a rewrite may leave out of it unasked. */
std::string withoutEditorPadding (const std::string& bytes)
{
    static const std::string byteOrderMark ("\xef\xbb\xbf");
    const size_t from = bytes.compare (0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
    auto to = bytes.size();
    while (to > from && bytes[to - 1] == '\0')
        --to;
    return bytes.substr (from, to - from);
}

/** The preset entries of a presets file: a bare array, or an object holding nothing but "presets". */
const Value* presetEntries (const Value& root, std::string& why)
{
    if (root.kind == Value::Kind::array)
        return &root;

    if (root.kind != Value::Kind::object)
    {
        why = "its value is " + StrictJson::describe (root);
        return nullptr;
    }

    for (const auto& [key, value] : root.members)
        if (key != "presets")
        {
            why = "it holds \"" + key + "\" besides the presets";
            return nullptr;
        }

    const auto* entries = root.member ("presets");
    if (entries == nullptr || entries->kind != Value::Kind::array)
    {
        why = entries == nullptr ? "it holds no presets" : "its presets are " + StrictJson::describe (*entries);
        return nullptr;
    }
    return entries;
}

/** An empty id identifies nothing: the library gives such an entry a fresh one, which loses nothing. */
bool isEmptyId (const std::string& key, const Value& value)
{
    return key == "id" && value.kind == Value::Kind::string && value.text.empty();
}

/** Nothing when every datum of the entry is in the rewritten one; otherwise what was lost. */
Outcome entryLost (const Value& entry, const Value& kept, const std::string& prefix)
{
    if (entry.kind != Value::Kind::object || kept.kind != Value::Kind::object)
    {
        if (auto change = StrictJson::difference (entry, kept); ! change.empty())
            return broken (PresetsJudge::kEntryLost, prefix + " changed: " + change);
        return {};
    }

    // The rewrite may add keys to an entry (an id, a description), never change or drop one.
    for (const auto& [key, value] : entry.members)
    {
        if (isEmptyId (key, value))
            continue;
        const auto* keptValue = kept.member (key);
        if (keptValue == nullptr)
            return broken (PresetsJudge::kEntryLost, prefix + " lost \"" + key + "\"");
        if (auto change = StrictJson::difference (value, *keptValue); ! change.empty())
            return broken (PresetsJudge::kEntryLost, prefix + " changed \"" + key + "\": " + change);
    }
    return {};
}
} // namespace

namespace PresetsJudge
{
Outcome judge (const std::string& original, const std::string& rewritten, const std::vector<std::string>& copies)
{
    if (rewritten == original || std::find (copies.begin(), copies.end(), original) != copies.end())
        return {};

    const auto text = withoutEditorPadding (original);
    if (isBlank (text))
        return {};

    const auto before = StrictJson::parse (text);
    if (! before.ok)
        return broken (kRepairedLost, "the original is not strict JSON (" + before.error + ")");

    std::string why;
    const auto* entries = presetEntries (before.value, why);
    if (entries == nullptr)
        return broken (kExtraLost, "the original is not a plain preset list (" + why + ")");

    const auto after = StrictJson::parse (rewritten);
    if (! after.ok)
        return broken (kUnreadableWrite, after.error);
    const auto* written = presetEntries (after.value, why);
    if (written == nullptr)
        return broken (kUnreadableWrite, "not a plain preset list (" + why + ")");

    for (size_t i = 0; i < entries->items.size(); ++i)
    {
        const auto prefix = "entry " + std::to_string (i);
        if (i >= written->items.size())
            return broken (kEntryLost, prefix + " is gone");
        if (auto lost = entryLost (entries->items[i], written->items[i], prefix); ! lost.kept())
            return lost;
    }
    return {};
}

Outcome judge (const PresetsRun& run, double bound)
{
    if (auto played = OutputJudge::judgeRenders (run.played, bound); ! played.kept())
        return played;

    return judge (run.original, run.rewritten, run.copies);
}

std::string verdict (const PresetsRun& run)
{
    return "reads " + std::to_string (run.userPresets) + " user preset" + (run.userPresets == 1 ? "" : "s")
           + (run.copies.empty() ? "" : ", keeps a copy");
}
} // namespace PresetsJudge
