// The presets file's writer: every number must read back as the number written (the framework's writer keeps 15 or
// 16 significant digits, so that the largest double comes back as an overflow and other numbers come back changed),
// and everything else must stay exactly the framework's text.

#include "StateTestsCommon.h"

#include "engine/state/JsonWriter.h"
#include "engine/state/PresetManager.h"

#include <BinaryData.h>

#include <cfloat>
#include <cstring>
#include <iostream>
#include <limits>
#include <utility>

using namespace statetest;

namespace
{
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** Whether two values are the same, numbers to the last bit and of the same kind, keys in the same order. */
::testing::AssertionResult sameValue (const juce::var& a, const juce::var& b, const juce::String& where = "the value")
{
    // Numbers to all their digits: the framework's text of them is the rounding this looks for.
    const auto describe = [] (const juce::var& v)
    {
        return v.isDouble() ? juce::String::formatted ("%.17g", (double) v) : juce::JSON::toString (v, true).substring (0, 80);
    };
    const auto differ = [&] { return ::testing::AssertionFailure() << where << ": " << describe (a) << " is not " << describe (b); };

    if (a.isDouble() || b.isDouble())
        return a.isDouble() && b.isDouble() && sameBits ((double) a, (double) b) ? ::testing::AssertionSuccess() : differ();

    if (a.isArray() || b.isArray())
    {
        if (! a.isArray() || ! b.isArray() || a.size() != b.size())
            return differ();
        for (int i = 0; i < a.size(); ++i)
            if (auto same = sameValue (a[i], b[i], where + "[" + juce::String (i) + "]"); ! same)
                return same;
        return ::testing::AssertionSuccess();
    }

    auto* objectA = a.getDynamicObject();
    auto* objectB = b.getDynamicObject();
    if (objectA != nullptr || objectB != nullptr)
    {
        if (objectA == nullptr || objectB == nullptr)
            return differ();
        const auto& propertiesA = objectA->getProperties();
        const auto& propertiesB = objectB->getProperties();
        if (propertiesA.size() != propertiesB.size())
            return differ();
        for (int i = 0; i < propertiesA.size(); ++i)
        {
            if (propertiesA.getName (i) != propertiesB.getName (i))
                return differ();
            if (auto same = sameValue (propertiesA.getValueAt (i), propertiesB.getValueAt (i), where + "." + propertiesA.getName (i).toString()); ! same)
                return same;
        }
        return ::testing::AssertionSuccess();
    }

    return a.hasSameTypeAs (b) && a == b ? ::testing::AssertionSuccess() : differ();
}

/** Numbers whose shortest exact text has more digits than the framework writes, and some it writes exactly. */
const double numbers[] = {
    DBL_MAX, -DBL_MAX, std::nextafter (DBL_MAX, 0.0), 1.0 + DBL_EPSILON, 0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0,
    DBL_MIN, 1.0e-5, 9.999999999999999e-6, 123456.78901234567, 4294967296.5, 9007199254740993.0,
    1.0e300 / 7.0, (double) 0.37f, (double) -4.5f, (double) 0.709999978542327880859375f, (double) 1.1f, 0.5, -0.0,
    1.0e22, 12.0, 3.25,
};

juce::var numbersObject()
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    juce::Array<juce::var> list;
    for (const auto number : numbers)
        list.add (number);
    object->setProperty ("list", list);
    object->setProperty ("largest", DBL_MAX);
    return result;
}

juce::var factoryPresetList()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("SystemPresets_json", size);
    return SafeJson::parse (data, (size_t) size);
}

/** Lines of text, their CR LF line ends dropped. */
juce::StringArray linesOf (const juce::String& text) { return juce::StringArray::fromLines (text); }

/** A line of the writer's text as what comes before its value (indentation and key) and the value. */
std::pair<juce::String, juce::String> splitLine (const juce::String& line)
{
    const auto colon = line.lastIndexOf (": ");
    const auto start = colon >= 0 ? colon + 2 : line.length() - line.trimStart().length();
    return { line.substring (0, start), line.substring (start).trimCharactersAtEnd (",") };
}
} // namespace

TEST (JsonWriter, NumbersReadBackAsTheNumbersWritten)
{
    const auto value = numbersObject();
    const auto text = JsonWriter::toString (value);
    EXPECT_TRUE (sameValue (SafeJson::parse (text), value));

    // The framework's writer alone does not: the largest double comes back as an overflow, read as missing.
    const auto framework = SafeJson::parse (juce::JSON::toString (value, false, 15));
    EXPECT_TRUE (framework["largest"].isVoid());
    EXPECT_TRUE (text.contains ("\"largest\": 1.7976931348623157e+308")) << text;
}

TEST (JsonWriter, TextIsTheFrameworksWhereverItsNumbersReadBack)
{
    // The factory presets, whose numbers the framework writes exactly: the same text to the byte.
    const auto factory = factoryPresetList();
    ASSERT_GT (factory["presets"].size(), 30);
    EXPECT_EQ (JsonWriter::toString (factory), juce::JSON::toString (factory, false, 15));

    // A saved state, and a list of numbers of which some the framework rounds: line for line the framework's text,
    // but where the framework's number reads back as another.
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    buildRichSetup (processor, {});
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto state = SafeJson::parse (block.getData(), block.getSize());
    ASSERT_NE (state.getDynamicObject(), nullptr);

    for (const auto& value : { state, numbersObject() })
    {
        const auto ours = linesOf (JsonWriter::toString (value));
        const auto theirs = linesOf (juce::JSON::toString (value, false, 15));
        ASSERT_EQ (ours.size(), theirs.size());

        int differing = 0;
        for (int i = 0; i < ours.size(); ++i)
        {
            if (ours[i] == theirs[i])
                continue;

            ++differing;
            const auto [ourKey, ourValue] = splitLine (ours[i]);
            const auto [theirKey, theirValue] = splitLine (theirs[i]);
            const auto exact = SafeJson::numberFromText (ourValue);
            const auto rounded = SafeJson::numberFromText (theirValue);
            ASSERT_TRUE (exact.has_value()) << ours[i];
            EXPECT_EQ (ourKey, theirKey);
            EXPECT_FALSE (rounded.has_value() && sameBits (*rounded, *exact)) << theirs[i] << " reads back as written";
        }

        EXPECT_TRUE (sameValue (SafeJson::parse (JsonWriter::toString (value)), value));
        std::cout << differing << " of " << ours.size() << " lines hold a number the framework would round\n";
    }
}

TEST (JsonWriter, NumbersInAUserPresetsFileSurviveItsRewrite)
{
    ScopedFreshHome home;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());

    // Numbers in the parameters, under a key of no reader's and in a nested list where no number belongs: all are
    // written back when another preset is saved.
    const juce::String file = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Extremes\", \"description\": \"\", "
                              "\"params\": {\"drumswing\": 0.30000000000000004, \"drumrate\": 1.7976931348623157e308}, "
                              "\"future\": [1.0000000000000002, -1.7976931348623157e308, 2.2250738585072014e-308, 123456.78901234567], "
                              "\"samplePaths\": [[\"\", 2.2250738585072014e-308]]}]}";
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithText (file));
    const auto before = PresetManager::readPresetsArray (file)[0];

    TinkerbeatAudioProcessor processor;
    ASSERT_NE (processor.presetManager.saveAsUser ("Another"), "");

    const auto after = PresetManager::readPresetsArray (PresetManager::getUserPresetsFile().loadFileAsString())[0];
    EXPECT_TRUE (sameValue (after["params"], before["params"], "params"));
    EXPECT_TRUE (sameValue (after["future"], before["future"], "future"));
    EXPECT_TRUE (sameValue (after["samplePaths"], before["samplePaths"], "samplePaths")) << "a number deep inside";
    EXPECT_TRUE (PresetManager::getUserPresetsFile().loadFileAsString().contains ("2.2250738585072014e-308"))
        << "the smallest normal double is written as it was, not a step below";
    EXPECT_FALSE (PresetManager::getUserPresetsFile().getSiblingFile ("UserPresets.json.bad-1").exists())
        << "a file read without repairs is rewritten without a copy";
}
