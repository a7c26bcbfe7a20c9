#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

/** A bare X server (Xvfb without a window manager) lacks the atoms a window manager would have named, such as
    WM_PROTOCOLS. The framework looks them up without creating them and, outside a standalone application,
    leaves X errors to Xlib's default handler, which ends the process on the first window it opens. Naming them
    here, on a connection kept open for the whole run, gives windows the server a desktop would have. Xlib is
    loaded as the framework loads it, at run time. */
inline void nameWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (xlib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (xlib, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return;

    // Kept open: a server without clients resets, and forgets its atoms.
    static void* display = openDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);
}
