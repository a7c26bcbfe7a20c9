#pragma once

#if defined(__linux__)
 #include <dlfcn.h>
#endif

/** Makes a bare X server (Xvfb without a window manager) fit for the framework's windows.

    A window manager creates the atoms "WM_PROTOCOLS" and friends; without one they do not exist, the framework
    looks them up without creating them and then sets a property named by the missing atom, which Xlib's default
    error handler (installed in programs that are not a JUCE application) answers by ending the process. This
    creates them on a connection kept open for the process's lifetime (atoms live as long as a client does).
    Call it before the framework opens its display. Does nothing without a display or without Xlib. */
inline void prepareBareXServer()
{
#if defined(__linux__)
    // Xlib is reached through dlopen with its plain C types, so that its macros stay out of every test file.
    using Display = void;
    using Atom = unsigned long;
    static const bool done = [] {
        auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (xlib == nullptr)
            return false;

        auto* openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (xlib, "XOpenDisplay"));
        auto* internAtom = reinterpret_cast<Atom (*) (Display*, const char*, int)> (dlsym (xlib, "XInternAtom"));
        auto* sync = reinterpret_cast<int (*) (Display*, int)> (dlsym (xlib, "XSync"));
        if (openDisplay == nullptr || internAtom == nullptr || sync == nullptr)
            return false;

        auto* display = openDisplay (nullptr); // kept open on purpose: the atoms live while it does
        if (display == nullptr)
            return false;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE",
                            "WM_CHANGE_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE" })
            internAtom (display, name, 0); // 0: create it when missing
        sync (display, 0);
        return true;
    }();
    (void) done;
#endif
}
