#pragma once

#include "platform/DesktopInputValues.h"

#include <string>

// What the environment says about the session the program runs in.
struct DesktopSession {
    std::string currentDesktop;   // $XDG_CURRENT_DESKTOP, a colon-separated list ("ubuntu:GNOME")
    std::string sessionType;      // $XDG_SESSION_TYPE ("x11", "wayland")
    std::string display;          // $DISPLAY
    std::string waylandDisplay;   // $WAYLAND_DISPLAY
    std::string kdeFullSession;   // $KDE_FULL_SESSION
    std::string gnomeSessionId;   // $GNOME_DESKTOP_SESSION_ID

    static DesktopSession FromEnvironment();

    // The desktop the names point to: GNOME or KDE by $XDG_CURRENT_DESKTOP,
    // else by the older variables each sets; else an X11 session when there
    // is a display and no Wayland; else none.
    DesktopKind Named() const;
    // A display to reach and not a Wayland session.
    bool OnX11() const;
};
