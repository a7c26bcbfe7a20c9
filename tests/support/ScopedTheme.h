#pragma once

#include "editor/Theme.h"

/** Makes a scheme the active one for the lifetime of the object; the previous one comes back afterwards. */
class ScopedTheme
{
public:
    explicit ScopedTheme (const Theme::Scheme& scheme) : previous (Theme::gActive) { Theme::gActive = &scheme; }
    ~ScopedTheme() { Theme::gActive = previous; }

    ScopedTheme (const ScopedTheme&) = delete;
    ScopedTheme& operator= (const ScopedTheme&) = delete;

private:
    const Theme::Scheme* previous;
};
