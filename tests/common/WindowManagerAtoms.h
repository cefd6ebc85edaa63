#pragma once

#include <dlfcn.h>

#include <initializer_list>

// Tests that put a window on a bare X server (Xvfb, no window manager) first register the atoms that a
// window manager and a desktop session would already have registered. JUCE looks several of them up
// only if they exist and, outside a standalone application, installs no X error handler of its own,
// so without them creating a window ends the process with a BadAtom error.
namespace windowManagerAtoms
{
// Call before JUCE first opens the display (from a static initialiser, say): JUCE reads some of them once.
inline bool registerAll()
{
    struct Display;
    using OpenDisplay = Display* (*) (const char*);
    using InternAtom = unsigned long (*) (Display*, const char*, int);

    static const bool done = []
    {
        void* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);

        if (library == nullptr)
            return false;

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));

        if (openDisplay == nullptr || internAtom == nullptr)
            return false;

        // Kept open for the whole run: when its last client leaves, the server resets and forgets them.
        static Display* display = openDisplay (nullptr);

        if (display == nullptr)
            return false;

        for (const auto* name : {"WM_PROTOCOLS",
                                 "WM_TAKE_FOCUS",
                                 "WM_DELETE_WINDOW",
                                 "WM_CHANGE_STATE",
                                 "WM_STATE",
                                 "_NET_WM_PING",
                                 "_NET_WM_WINDOW_TYPE",
                                 "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_WINDOW_TYPE_COMBO",
                                 "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FULLSCREEN",
                                 "_NET_FRAME_EXTENTS",
                                 "_NET_WORKAREA",
                                 "_NET_WM_ALLOWED_ACTIONS",
                                 "_NET_WM_ACTION_RESIZE",
                                 "_NET_WM_ACTION_FULLSCREEN",
                                 "_NET_WM_ACTION_MINIMIZE",
                                 "_NET_WM_ACTION_CLOSE",
                                 "_MOTIF_WM_HINTS"})
            internAtom (display, name, 0);

        return true;
    }();

    return done;
}
} // namespace windowManagerAtoms
