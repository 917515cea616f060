/*
 * Sends single X requests to a display from outside the game, through libX11 functions looked up
 * by name. withDisplay owns the order: load the library, swap the error handler, open the display,
 * run the request, sync, then undo it all. The callbacks look up the further functions they need
 * from the same library handle. findWindow goes through xdotool instead and supplies the window id
 * the other two take.
 */
#include "support/XWindowEvents.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <functional>

#include "support/ChildProcess.h"

namespace trevalon_test {

namespace {

// The libX11 calls both helpers need, loaded once per call; fn runs on an open display with
// Xlib's fatal error handler replaced (a window gone meanwhile is an error, not an exit).
bool withDisplay(const std::string& name, const std::function<bool(void* x11, Display*)>& fn, std::string* reason) {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) {
        *reason = "libX11 not found";
        return false;
    }
    auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto flush = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XFlush"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(::dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    auto onError = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(::dlsym(x11, "XSetErrorHandler"));
    // Static because Xlib takes a plain function pointer, so the handler cannot capture a local.
    // Reset here, or an error from an earlier call would fail this one.
    static bool xError = false;
    xError = false;
    bool ok = false;
    if (open && flush && sync && close && onError) {
        // Xlib's default handler exits the process on a protocol error.
        const ErrorHandler previous = onError([](Display*, XErrorEvent*) {
            xError = true;
            return 0;
        });
        if (Display* d = open(name.c_str())) {
            ok = fn(x11, d);
            flush(d);
            // X errors arrive asynchronously. XSync waits until the server has handled the
            // request, so a bad window id has set xError before the next line reads it.
            sync(d, False);
            ok = ok && !xError;
            close(d);
        }
        // The handler is process-wide, so the previous one goes back whether or not the display
        // opened.
        onError(previous);
    }
    ::dlclose(x11);
    if (!ok) *reason = "the X request failed";
    return ok;
}

}  // namespace

bool sendCloseButton(const std::string& display, unsigned long window, std::string* reason) {
    return withDisplay(
        display,
        [window](void* x11, Display* d) {
            auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(::dlsym(x11, "XInternAtom"));
            auto send =
                reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(::dlsym(x11, "XSendEvent"));
            if (!atom || !send) return false;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
            // Format 32 means the payload is read as the longs in data.l.
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window.
            return send(d, window, False, NoEventMask, &e) != 0;
        },
        reason);
}

bool setInputFocus(const std::string& display, unsigned long window, std::string* reason) {
    return withDisplay(
        display,
        [window](void* x11, Display* d) {
            auto focus = reinterpret_cast<int (*)(Display*, Window, int, Time)>(::dlsym(x11, "XSetInputFocus"));
            if (!focus) return false;
            // The result says nothing about success; a refused focus shows up as an X error in
            // withDisplay.
            focus(d, window != 0 ? window : None, RevertToNone, CurrentTime);
            return true;
        },
        reason);
}

unsigned long findWindow(const std::string& display, const std::string& title) {
    // The anchors stop "Game" from matching "Game 2"; the title itself is read as a regular
    // expression.
    const ChildResult found =
        runChild("xdotool", {"search", "--sync", "--name", "^" + title + "$"}, {"DISPLAY=" + display}, 30.0);
    if (found.exitCode != 0) return 0;
    try {
        // Reads the leading number, so with several matches the first line wins. Output without a
        // number throws and becomes 0.
        return std::stoul(found.output);
    } catch (...) {
        return 0;
    }
}

}  // namespace trevalon_test
