/*
 * Checks three pieces of the desktop settings code: conversion between the settings page's slider
 * positions and the values desktops store, detection of which desktop a session runs, and
 * line-preserving edits of KConfig text. The round-trip test walks every slider position to the
 * host value and back, so any change to a scale must stay invertible. The nearest-place test pins
 * desktop defaults and out-of-range inputs to exact positions. KConfigText cases compare the whole
 * rewritten text byte for byte and then reparse it.
 */
#include "platform/DesktopSession.h"
#include "platform/InputValueScale.h"
#include "platform/KConfigText.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace {

using namespace InputValueScale;

TEST(InputValueScale, EverySliderValueComesBackFromTheDesktopsValue)
{
    // Each speed position also goes through the libinput acceleration and back, so the host speeds
    // for positions 0 to kSpeedSliderMax must each map to an acceleration that returns the same
    // speed.
    for (int v = 0; v <= kSpeedSliderMax; ++v) {
        EXPECT_EQ(SpeedSlider(HostPointerSpeed(v)), v) << v;
        EXPECT_EQ(SpeedOfLibinputAcceleration(LibinputAcceleration(HostPointerSpeed(v))), HostPointerSpeed(v)) << v;
    }
    for (int v = 0; v <= kWheelSliderMax; ++v)
        EXPECT_EQ(WheelSlider(HostWheelLines(v, false)), v) << v;
    // The double-click scale takes its step count as an argument; 10 is used here and in the table
    // below, so positions 0 through 10 are all checked.
    for (int v = 0; v <= 10; ++v)
        EXPECT_EQ(DoubleClickSlider(HostDoubleClickMs(v, 10), 10), v) << v;
    for (int v = 0; v <= kRepeatSliderMax; ++v)
        EXPECT_EQ(RepeatSlider(HostRepeatRate(v)), v) << v;
    // Repeat delay is an index among kRepeatDelayChoices fixed choices, counted from 0, not a
    // continuous slider.
    for (int i = 0; i < kRepeatDelayChoices; ++i)
        EXPECT_EQ(RepeatDelayChoice(HostRepeatDelayMs(i)), i) << i;
}

TEST(InputValueScale, TheDesktopsOwnValuesGoToTheNearestPlaceOnThePage)
{
    // `got` already holds the computed value, so each conversion runs while the array is built and
    // the loop only compares.
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // Out-of-range and NaN inputs are clamped or fall back: acceleration 7 gives the top, 20, and
    // NaN the middle, 10. Speed 99 and wheel 100 lines give each slider's maximum. The
    // double-click scale runs the other way: 50 ms gives 10 and 5000 ms gives 0. GNOME's 30 ms
    // repeat (33.3 per second) must land on 95 and 25 per second on 70. Delays of 600 and 660 ms
    // fall on neighbouring choices 1 and 2.
    const Case cases[] = {
        // GNOME's and KDE's middle speed (acceleration 0) is the page's middle, 10.
        {"libinput 0", SpeedOfLibinputAcceleration(0.0), 10},
        {"libinput -1", SpeedOfLibinputAcceleration(-1.0), 1},
        {"libinput 1", SpeedOfLibinputAcceleration(1.0), 20},
        {"libinput 7 (out of range)", SpeedOfLibinputAcceleration(7.0), 20},
        {"libinput NaN", SpeedOfLibinputAcceleration(std::nan("")), 10},
        {"speed 1", SpeedSlider(1), 0},
        {"speed 10", SpeedSlider(10), 4},
        {"speed 0", SpeedSlider(0), 0},
        {"speed 99", SpeedSlider(99), kSpeedSliderMax},
        {"wheel 0 lines", WheelSlider(0), 0},
        {"wheel 3 lines", WheelSlider(3), 2},
        {"wheel 100 lines", WheelSlider(100), kWheelSliderMax},
        {"double-click 400 ms (GNOME's, KDE's)", DoubleClickSlider(400, 10), 7},
        {"double-click 50 ms", DoubleClickSlider(50, 10), 10},
        {"double-click 5000 ms", DoubleClickSlider(5000, 10), 0},
        {"repeat 33.3/s (GNOME's 30 ms)", RepeatSlider(1000.0 / 30), 95},
        {"repeat 25/s (KDE's, X's)", RepeatSlider(25.0), 70},
        {"repeat 0/s", RepeatSlider(0.0), 0},
        {"repeat 1000/s", RepeatSlider(1000.0), kRepeatSliderMax},
        {"delay 600 ms (KDE's)", RepeatDelayChoice(600), 1},
        {"delay 660 ms (X's)", RepeatDelayChoice(660), 2},
        {"delay 0 ms", RepeatDelayChoice(0), 0},
        {"delay 60000 ms", RepeatDelayChoice(60000), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(DesktopSession, TheDesktopComesFromItsNameThenFromWhatTheSessionHas)
{
    // The failure message prints the first two fields as currentDesktop and sessionType. The third
    // field holds an X display such as :0 and the fourth a Wayland display such as wayland-0. The
    // last two are the older sessions' own variables.
    struct Case {
        DesktopSession session;
        DesktopKind named;
    };
    // A named GNOME or KDE wins even when both displays are set. An unknown desktop with an X
    // display falls back to the X server, but sway gets None despite its :0, because its session
    // type is wayland. gnome-classic must count as GNOME while NOTKDE must not count as KDE, so
    // matching is no plain substring search.
    const Case cases[] = {
        {{"GNOME", "wayland", "", "wayland-0", "", ""}, DesktopKind::Gnome},
        {{"ubuntu:GNOME", "x11", ":0", "", "", ""}, DesktopKind::Gnome},
        {{"GNOME-Flashback:GNOME", "x11", ":0", "", "", ""}, DesktopKind::Gnome},
        {{"gnome-classic", "x11", ":0", "", "", ""}, DesktopKind::Gnome},
        {{"KDE", "wayland", ":1", "wayland-0", "", ""}, DesktopKind::Kde},
        {{"X-Generic:KDE", "x11", ":0", "", "", ""}, DesktopKind::Kde},
        // Older sessions say it in their own variables.
        {{"", "", ":0", "", "true", ""}, DesktopKind::Kde},
        {{"", "", ":0", "", "", "this-is-deprecated"}, DesktopKind::Gnome},
        // Another desktop on X11: the X server's own settings.
        {{"XFCE", "x11", ":0", "", "", ""}, DesktopKind::X11},
        {{"", "", ":0", "", "", ""}, DesktopKind::X11},
        // Another Wayland desktop, or no display at all: nothing to reach.
        {{"sway", "wayland", ":0", "wayland-1", "", ""}, DesktopKind::None},
        {{"", "tty", "", "", "", ""}, DesktopKind::None},
        // A name that only contains another's is not it.
        {{"NOTKDE", "", "", "", "", ""}, DesktopKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.session.Named(), c.named) << c.session.currentDesktop << " " << c.session.sessionType;
}

TEST(KConfigText, AChangeTouchesItsOwnLineAndKeepsEveryOtherByteOfTheFile)
{
    struct Case {
        const char* what;
        std::string before;
        const char* group;
        const char* key;
        std::string after;
    };
    // A missing key goes after the group's last entry and before its blank line. A missing group
    // is appended after one blank line, with a newline added first when the text lacks a final
    // one. Of two Mouse groups, the later one is edited. [Mouse][Sub] and X[de] are other groups
    // and keys, but X[$e] is the same key, and its flag and the spaces around the key are dropped
    // on rewrite. CRLF line ends are reused for an inserted line.
    const Case cases[] = {
        {"an entry in place", "# mine\n[Mouse]\ncursorTheme=breeze\nXLbInptPointerAcceleration=0.2\n\n[Keyboard]\nNumLock=0\n",
         "Mouse", "XLbInptPointerAcceleration",
         "# mine\n[Mouse]\ncursorTheme=breeze\nXLbInptPointerAcceleration=V\n\n[Keyboard]\nNumLock=0\n"},
        {"a new entry after the group's last, before its blank line", "[Mouse]\ncursorTheme=breeze\n\n[Keyboard]\nNumLock=0\n",
         "Mouse", "X", "[Mouse]\ncursorTheme=breeze\nX=V\n\n[Keyboard]\nNumLock=0\n"},
        {"a new group at the end", "[Keyboard]\nNumLock=0", "Mouse", "X", "[Keyboard]\nNumLock=0\n\n[Mouse]\nX=V\n"},
        {"a new file", "", "Mouse", "X", "[Mouse]\nX=V\n"},
        {"a group that appears twice: its last entry counts", "[Mouse]\nX=1\n[Other]\nY=2\n[Mouse]\nX=3\nZ=4\n", "Mouse", "X",
         "[Mouse]\nX=1\n[Other]\nY=2\n[Mouse]\nX=V\nZ=4\n"},
        {"a nested group is another group", "[Mouse][Sub]\nX=1\n", "Mouse", "X", "[Mouse][Sub]\nX=1\n\n[Mouse]\nX=V\n"},
        {"a translation is another key", "[Mouse]\nX[de]=1\n", "Mouse", "X", "[Mouse]\nX[de]=1\nX=V\n"},
        {"flags belong to the key", "[Mouse]\nX[$e]=$HOME\n", "Mouse", "X", "[Mouse]\nX=V\n"},
        {"spaces around the key", "[Mouse]\n  X = 1\n", "Mouse", "X", "[Mouse]\nX=V\n"},
        {"Windows line ends stay", "[Mouse]\r\nY=1\r\n", "Mouse", "X", "[Mouse]\r\nY=1\r\nX=V\r\n"},
        {"lines KConfig does not understand stay", "[Mouse\nnot an entry\n[Mouse]\n=\n", "Mouse", "X",
         "[Mouse\nnot an entry\n[Mouse]\n=\nX=V\n"},
    };
    for (const Case& c : cases) {
        KConfigText text(c.before);
        EXPECT_TRUE(text.SetValue(c.group, c.key, "V")) << c.what;
        EXPECT_EQ(text.Text(), c.after) << c.what;
        // The read-back parses a fresh object from Text(), so the check depends only on the bytes
        // written.
        EXPECT_EQ(KConfigText(text.Text()).Value(c.group, c.key), "V") << c.what;
    }
}

TEST(KConfigText, ImmutableEntriesGroupsAndFilesAreLeftAsTheyAre)
{
    // [$i] may mark the entry, its group's header, or the whole file as a lone header before any
    // group; each one makes SetValue refuse and leave the text byte for byte as it was.
    const char* files[] = {
        "[Mouse]\nX[$i]=1\n",
        "[Mouse][$i]\nX=1\n",
        "[$i]\n[Mouse]\nX=1\n",
    };
    for (const char* file : files) {
        KConfigText text(file);
        EXPECT_TRUE(text.Immutable("Mouse", "X")) << file;
        EXPECT_FALSE(text.SetValue("Mouse", "X", "2")) << file;
        EXPECT_EQ(text.Text(), file);
        EXPECT_EQ(text.Value("Mouse", "X"), "1") << file;
    }
    // An immutable mark on another group does not reach Mouse, even when that group has a key of
    // the same name.
    EXPECT_FALSE(KConfigText("[Mouse]\nX=1\n[Other][$i]\nX=1\n").Immutable("Mouse", "X"));
}

} // namespace
