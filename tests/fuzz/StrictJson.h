#pragma once

#include <string>
#include <utility>
#include <vector>

/** A JSON reader that takes only what the JSON standard allows (and the framework writer's "\a" escape, which a
    rewrite gives back as it stands) and what a program's strings and doubles hold unchanged: valid UTF-8 without
    a byte-order mark, no duplicate keys, no NUL characters, no lone surrogates, numbers a double holds without
    overflow. The fuzz program's judge of whether a presets file could be read without repair, and of whether a
    rewrite kept its data. */
namespace StrictJson
{
struct Value
{
    enum class Kind
    {
        null,
        boolean,
        number,
        string,
        array,
        object
    };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string text;                                  // a string, as UTF-8
    std::vector<Value> items;                          // an array
    std::vector<std::pair<std::string, Value>> members; // an object, in file order

    /** The member of an object with this key, or nullptr. */
    const Value* member (const std::string& key) const;
};

struct Parsed
{
    bool ok = false;
    Value value;
    std::string error; // where and why it is not strict JSON
};

Parsed parse (const std::string& bytes);

/** Empty when the two values hold the same data; otherwise where they first differ. */
std::string difference (const Value& before, const Value& after);

/** The value written short, for messages. */
std::string describe (const Value& value);
} // namespace StrictJson
