#pragma once

#include <string>

/** What one input did at an entry point: a promise it broke, or none. */
struct Outcome
{
    std::string promise; // the broken promise, in a few fixed words; empty when every promise held
    std::string detail;  // what exactly broke it
    std::string verdict; // what the entry point made of the input: "loads 441 frames", "applied", ...

    bool kept() const { return promise.empty(); }
};
