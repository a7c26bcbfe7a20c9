#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <vector>

/** Names, on an X display, the atoms a desktop's window manager names. A bare X server (Xvfb) lacks them; the
    framework looks them up without creating them and, outside a JUCE application, leaves X errors to Xlib's
    default handler, which ends the process at the first window a host opens there (its WM_PROTOCOLS property would
    name atom 0). With them the display is what a host meets on a desktop, and X errors may stay fatal: a test that
    passes made none, on the host's side or the plug-in's. The connection stays open for the process's life: a
    server without clients resets and forgets its atoms. Xlib is loaded as the framework loads it, at run time.
    `display` is an X display name, null for the one DISPLAY names. False when it cannot be reached. */
inline bool nameWindowManagerAtoms (const char* display = nullptr)
{
    // The connections kept open, held where a leak checker finds them. The list is never destroyed: the checker
    // looks after every destructor has run.
    static auto* const keptOpen = new std::vector<void*>();

    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    auto* connection = openDisplay (display);
    if (connection == nullptr)
        return false;
    keptOpen->push_back (connection);

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        internAtom (connection, name, 0);
    return true;
}
