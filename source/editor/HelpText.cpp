/*
 * Reads the embedded help resource once, on the first lookup, parses it as JSON and keeps each
 * top-level property except the comment key as a string in a sorted map. lookup then answers by
 * exact match on the key's bytes.
 */
#include "editor/HelpText.h"

#include <BinaryData.h>

#include <map>
#include <string>

namespace HelpText
{
namespace
{
using TextMap = std::map<std::string, juce::String>;

constexpr const char* kResourceName = "help_json"; // the embedded help.json
constexpr const char* kCommentKey = "_comment";

TextMap readTexts()
{
    TextMap texts;

    int size = 0;
    const auto* data = BinaryData::getNamedResource (kResourceName, size);
    if (data == nullptr || size <= 0)
        return texts;

    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    if (auto* object = parsed.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (property.name.toString() != kCommentKey)
                texts.emplace (property.name.toString().toStdString(), property.value.toString());

    return texts;
}

const TextMap& texts()
{
    // Parsed on the first call only; a missing, empty or unparsable resource leaves the map empty
    // for good, so every lookup then returns empty.
    static const TextMap map = readTexts();
    return map;
}
} // namespace

juce::String lookup (juce::StringRef key)
{
    if (key.isEmpty())
        return {};

    const auto& map = texts();
    const auto found = map.find (std::string (key.text.getAddress()));
    return found != map.end() ? found->second : juce::String();
}
} // namespace HelpText
