#pragma once

#include <dlfcn.h>

/** Outside a JUCE application (a test, a benchmark) the framework leaves Xlib's default error handler in place,
    which ends the process at the first harmless X error: a window property naming an atom that a display without
    a window manager lacks, or a focus query naming a window that another test process on the shared display has
    just closed. Errors are ignored instead, as the framework does for applications; the handler is installed once
    per process. */
inline void ignoreXErrors()
{
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW)) // the library the framework loads; kept loaded
            if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                return (setHandler ([] (void*, void*) { return 0; }), true);
        return false;
    }();
    (void) installed;
}
