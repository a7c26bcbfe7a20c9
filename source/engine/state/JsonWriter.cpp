#include "engine/state/JsonWriter.h"

#include "engine/state/SafeJson.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{
/** A number in the framework's JSON writer, which asks an object to write itself: this one writes digits. */
class ExactNumber final : public juce::DynamicObject
{
public:
    explicit ExactNumber (juce::String digitsToWrite) : digits (std::move (digitsToWrite)) {}

    void writeAsJSON (juce::OutputStream& out, int, bool, int) override { out << digits; }

private:
    juce::String digits;
};

/** Whether the reader takes the text for exactly this number, its sign included. */
bool readsBackAs (const juce::String& text, double number)
{
    const auto read = SafeJson::numberFromText (text);
    return read.has_value() && *read == number && std::signbit (*read) == std::signbit (number);
}

/** The shortest digits that read back as the number, as std::to_chars gives them, with a point where they would
    otherwise read as an integer (as "-0" would). */
juce::String shortestDigits (double number)
{
    char digits[32];
    const auto written = std::to_chars (digits, digits + sizeof (digits), number);
    const juce::String text (digits, (size_t) (written.ptr - digits));
    return text.containsAnyOf (".e") ? text : text + ".0";
}

/** A copy of the value in which each number the framework would not write exactly is an ExactNumber; nothing
    when there is none, so that a value without such numbers is written as it stands. */
std::optional<juce::var> withExactNumbers (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto number = (double) value;

        // The writer's text of a double is the var's (both are the framework's serialiseDouble).
        if (! std::isfinite (number) || readsBackAs (value.toString(), number))
            return std::nullopt;

        return juce::var (new ExactNumber (shortestDigits (number)));
    }

    if (const auto* items = value.getArray())
    {
        std::optional<juce::Array<juce::var>> copy;
        for (int i = 0; i < items->size(); ++i)
        {
            if (auto exact = withExactNumbers (items->getReference (i)))
            {
                if (! copy)
                    copy = *items;
                copy->getReference (i) = std::move (*exact);
            }
        }
        return copy ? std::optional<juce::var> (juce::var (std::move (*copy))) : std::nullopt;
    }

    if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        juce::DynamicObject::Ptr copy;
        for (int i = 0; i < properties.size(); ++i)
        {
            if (auto exact = withExactNumbers (properties.getValueAt (i)))
            {
                if (copy == nullptr)
                    copy = new juce::DynamicObject (*object);
                // Assigned in place: setProperty keeps the old value when the framework deems the two equal, and it
                // compares a number with an object as a number with 0, equal for any number of a magnitude below
                // the double's epsilon (as, within a nested array, the smallest doubles are).
                *copy->getProperties().getVarPointerAt (i) = std::move (*exact);
            }
        }
        return copy != nullptr ? std::optional<juce::var> (juce::var (copy.get())) : std::nullopt;
    }

    return std::nullopt;
}
} // namespace

namespace JsonWriter
{
juce::String toString (const juce::var& value)
{
    const auto exact = withExactNumbers (value);
    return juce::JSON::toString (exact ? *exact : value, false, 15);
}
} // namespace JsonWriter
