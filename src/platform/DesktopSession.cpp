/*
 * Reads the session's environment variables into a DesktopSession and works out from them which
 * desktop the program runs in and whether an X server can be reached. Named falls back to OnX11
 * for its last choice.
 */
#include "platform/DesktopSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so every check treats unset and empty alike.
    return value ? value : "";
}

bool SameName(std::string_view a, std::string_view b)
{
    // Compares byte by byte without regard to case, and the sizes must match: "gnome" equals
    // "GNOME", but "GNOME3" does not.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

DesktopSession DesktopSession::FromEnvironment()
{
    return {Env("XDG_CURRENT_DESKTOP"), Env("XDG_SESSION_TYPE"), Env("DISPLAY"),
            Env("WAYLAND_DISPLAY"),     Env("KDE_FULL_SESSION"), Env("GNOME_DESKTOP_SESSION_ID")};
}

bool DesktopSession::OnX11() const
{
    return !display.empty() && waylandDisplay.empty() && !SameName(sessionType, "wayland");
}

DesktopKind DesktopSession::Named() const
{
    std::string_view names = currentDesktop;
    while (!names.empty()) {
        const size_t colon = names.find(':');
        const std::string_view name = names.substr(0, colon);
        // GNOME's own session and those that name GNOME ("GNOME-Flashback", "GNOME-Classic").
        if (SameName(name.substr(0, 5), "GNOME"))
            return DesktopKind::Gnome;
        if (SameName(name, "KDE"))
            return DesktopKind::Kde;
        // With no colon left, the last name has just been checked and the walk ends.
        names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
    }
    // The older variables count only when $XDG_CURRENT_DESKTOP is empty. A list naming neither
    // GNOME nor KDE, such as "XFCE", goes straight to the X11 check.
    if (currentDesktop.empty()) {
        if (SameName(kdeFullSession, "true"))
            return DesktopKind::Kde;
        if (!gnomeSessionId.empty())
            return DesktopKind::Gnome;
    }
    return OnX11() ? DesktopKind::X11 : DesktopKind::None;
}
