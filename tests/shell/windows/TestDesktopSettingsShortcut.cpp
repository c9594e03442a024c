/*
 * Tests which desktop settings program DesktopSettingsShortcut starts for shortcut 0 (mouse) and 1
 * (keyboard). ShortcutRig injects a starter that records each program and its arguments and
 * returns the starts flag, plus a lookup that finds only the programs listed in path, under
 * /usr/bin. It also supplies a settings file in a temporary folder, so nothing real is ever
 * started. The tests cover the choice made from the desktop name, a configured command overriding
 * that choice, which buttons stay visible, and the message shown when starting fails.
 */
#include "TempFolder.h"

#include "shell/windows/DesktopSettingsShortcut.h"
#include "ui/Dialogs.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

struct Started {
    QString program;
    QStringList arguments;
};

// Records what would start; programs "installed" are those in `path`.
struct ShortcutRig {
    TempFolder folder;
    std::vector<Started> started;
    // Both known programs count as installed by default; clearing the list makes every lookup
    // return an empty text.
    QStringList path{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings")};
    bool starts = true;  // whether a program starts

    DesktopSettingsShortcut Make(const QString& desktop, const char* settingsText = nullptr)
    {
        // Without settingsText no file is written here, although a file written by an earlier call
        // stays in place.
        if (settingsText)
            std::ofstream(folder / "settings.json") << settingsText;
        return DesktopSettingsShortcut(
            [this](const QString& program, const QStringList& arguments) {
                started.push_back({program, arguments});
                return starts;
            },
            [this](const QString& program) { return path.contains(program) ? QStringLiteral("/usr/bin/") + program : QString(); },
            folder / "settings.json", desktop);
    }
};

TEST(DesktopSettingsShortcut, DesktopDecidesTheSettingsProgram)
{
    struct Case {
        const char* desktop;
        int n;
        QStringList expected;  // empty: nothing starts
    };
    // "ubuntu:GNOME" still selects the GNOME program. Indexes other than 0 and 1, unknown desktops
    // and an empty desktop name all start nothing.
    const Case cases[] = {
        {"GNOME", 0, {"/usr/bin/gnome-control-center", "mouse"}},
        {"ubuntu:GNOME", 1, {"/usr/bin/gnome-control-center", "keyboard"}},
        {"KDE", 0, {"/usr/bin/systemsettings", "kcm_mouse"}},
        {"KDE", 1, {"/usr/bin/systemsettings", "kcm_keyboard"}},
        {"XFCE", 0, {}},
        {"", 1, {}},
        {"GNOME", 2, {}},
        {"KDE", -1, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new rig, so started holds only that case's call.
        ShortcutRig rig;
        const bool ran = rig.Make(QString::fromLatin1(c.desktop)).Run(c.n);
        SCOPED_TRACE(std::string(c.desktop) + " " + std::to_string(c.n));
        EXPECT_EQ(ran, !c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(rig.started.empty());
        } else {
            ASSERT_EQ(rig.started.size(), 1u);
            // Program and arguments are joined so they can be compared with one list, such as
            // {"/usr/bin/systemsettings", "kcm_keyboard"}.
            EXPECT_EQ(QStringList{rig.started[0].program} + rig.started[0].arguments, c.expected);
        }
    }
}

TEST(DesktopSettingsShortcut, ProgramNotInstalledRunsNothing)
{
    ShortcutRig rig;
    // When no program can be found, the GNOME choice cannot resolve, so Run returns false without
    // calling the starter.
    rig.path.clear();
    EXPECT_FALSE(rig.Make(QStringLiteral("GNOME")).Run(0));
    EXPECT_TRUE(rig.started.empty());
}

TEST(DesktopSettingsShortcut, ConfiguredCommandComesFirstAndIsTakenAsIs)
{
    ShortcutRig rig;
    // The configured list's first text is the program and the rest are arguments. The third
    // argument reaches the starter as one unchanged text, so it is not split by a shell.
    const DesktopSettingsShortcut shortcut = rig.Make(QStringLiteral("GNOME"),
        R"({"DesktopSettingsCommand0": ["my-settings", "--page", "mouse; rm -rf ~"],
            "DesktopSettingsCommand1": "not a list"})");
    EXPECT_TRUE(shortcut.Run(0));
    ASSERT_EQ(rig.started.size(), 1u);
    EXPECT_EQ(rig.started[0].program, QStringLiteral("my-settings"));
    EXPECT_EQ(rig.started[0].arguments, (QStringList{QStringLiteral("--page"), QStringLiteral("mouse; rm -rf ~")}));

    // A value that is not a list of texts counts as not set.
    EXPECT_TRUE(shortcut.Run(1));
    ASSERT_EQ(rig.started.size(), 2u);
    EXPECT_EQ(rig.started[1].program, QStringLiteral("/usr/bin/gnome-control-center"));
    // Index 2 has neither a configured nor a desktop command.
    EXPECT_FALSE(shortcut.Run(2));
    EXPECT_EQ(rig.started.size(), 2u);
}

TEST(DesktopSettingsShortcut, OnlyTheShortcutsWithACommandAreShown)
{
    struct Case {
        const char* desktop;
        const char* settings;
        bool mouseShown, keyboardShown;
    };
    // On XFCE only the configured mouse command makes a button visible; on KDE both are shown by
    // the desktop's defaults.
    const Case cases[] = {
        {"", nullptr, false, false},
        {"XFCE", nullptr, false, false},
        {"KDE", nullptr, true, true},
        {"XFCE", R"({"DesktopSettingsCommand0": ["xfce4-mouse-settings"]})", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        ShortcutRig rig;
        QWidget root;
        auto* mouse = new QPushButton(&root);
        mouse->setObjectName(QStringLiteral("windowdeviceset_0"));
        auto* keyboard = new QPushButton(&root);
        keyboard->setObjectName(QStringLiteral("windowdeviceset_1"));
        // ShowAvailable finds the buttons under root by the names windowdeviceset_0 and
        // windowdeviceset_1.
        rig.Make(QString::fromLatin1(c.desktop), c.settings).ShowAvailable(&root);
        EXPECT_EQ(!mouse->isHidden(), c.mouseShown);
        EXPECT_EQ(!keyboard->isHidden(), c.keyboardShown);
    }
}

TEST(DesktopSettingsShortcut, AProgramThatDoesNotStartIsReported)
{
    Dialogs::ResetTestHooks();
    ShortcutRig rig;
    rig.starts = false;
    QWidget owner;
    // The queued answer lets the failure box return without a user.
    Dialogs::QueueMessageBoxAnswer(1);
    rig.Make(QStringLiteral("GNOME")).Open(0, &owner);
    // The starter is still called once; only its false result leads to the box.
    EXPECT_EQ(rig.started.size(), 1u);
    const std::vector<Dialogs::ShownMessage> shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("windowdeviceset_failed_text"));

    // Started, or with nothing to start, nothing is said.
    rig.starts = true;
    Dialogs::QueueMessageBoxAnswer(1);
    rig.Make(QStringLiteral("GNOME")).Open(1, &owner);
    // XFCE has nothing to start for shortcut 1, so it shows no message either.
    rig.Make(QStringLiteral("XFCE")).Open(1, &owner);
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
    // The hooks are cleared so any answer left in the queue does not reach later tests.
    Dialogs::ResetTestHooks();
}

} // namespace
