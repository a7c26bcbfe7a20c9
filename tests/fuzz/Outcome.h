#pragma once

#include <string>

/** What one input did at an entry point: a promise it broke, or none. */
struct Outcome
{
    std::string promise; // the broken promise, in a few fixed words; empty when every promise held
    std::string detail;  // what exactly broke it

    bool kept() const { return promise.empty(); }
};
