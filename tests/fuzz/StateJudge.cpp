#include "StateJudge.h"

#include "OutputJudge.h"
#include "StrictJson.h"

namespace
{
/** Whether the input is, read strictly, something other than an object: nothing, blanks, or another JSON value. An
    input that is not strict JSON may still be read as an object by a forgiving reader, and is left to the other
    promises. */
bool isNotAnObject (const std::string& input)
{
    const auto first = input.find_first_not_of (" \t\r\n");
    if (first == std::string::npos)
        return true;

    // Text that opens an object is, read strictly, that object or nothing.
    if (input[first] == '{')
        return false;

    const auto parsed = StrictJson::parse (input);
    return parsed.ok && parsed.value.kind != StrictJson::Value::Kind::object;
}
} // namespace

namespace StateJudge
{
Outcome judge (const StateRun& run, double bound)
{
    if (auto played = OutputJudge::judgeRender (run.played, bound); ! played.kept())
        return played;

    const auto saved = StrictJson::parse (run.first);
    if (! saved.ok)
        return { kNotStrictJson, saved.error };
    if (saved.value.kind != StrictJson::Value::Kind::object)
        return { kNotStrictJson, "its value is " + StrictJson::describe (saved.value) };

    if (isNotAnObject (run.input) && run.first != run.before)
        return { kNonObjectChanged, OutputJudge::judgeRoundTrip (run.before, run.first).detail };

    return OutputJudge::judgeRoundTrip (run.first, run.second);
}

const char* verdict (const StateRun& run)
{
    return run.first == run.before ? "changes nothing" : "applied";
}
} // namespace StateJudge
