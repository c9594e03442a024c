#pragma once

// Steps of a user without a mouse: every step is keys sent to the X server;
// the accessibility bus is only read (where the focus is, what a control shows).

#include "JourneyFixture.h"

#include <utility>
#include <vector>

class KeyboardJourney : public JourneyFixture {
protected:
    static constexpr int kMostTabs = 260;

    // Tab until `focused` holds.
    void TabUntil(const std::function<bool()>& focused, const QString& what)
    {
        for (int tabs = 0; tabs < kMostTabs; ++tabs) {
            if (focused())
                return;
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Tab")));
        }
        FAIL() << "Tab never reaches " << what.toStdString();
    }

    // Tab until the control has the focus (a control is found by name, or by
    // the label that names it when labelled is set).
    void TabTo(const QString& role, const QString& name, bool labelled = false)
    {
        TabUntil([&] { return (labelled ? FindLabelled(role, name) : Find(role, name)).Has("focused"); },
                 role + QStringLiteral(" \"") + name + u'"');
    }

    // A row of tabs is one Tab stop, its chosen tab; `arrow` chooses the next
    // one, ten times at most.
    void ChooseTab(const QString& chosen, const QString& wanted, const QString& arrow)
    {
        ASSERT_NO_FATAL_FAILURE(TabTo(Tab(), chosen));
        ASSERT_NO_FATAL_FAILURE(ArrowsToTab(wanted, {arrow}));
    }
    // The same from whichever tab of the row is chosen: down to the last tab,
    // then up to the first.
    void ChooseTab(const QString& wanted)
    {
        TabUntil(
            [&] {
                for (const Accessible& tab : List(Tab()))
                    if (tab.Has("focused") && tab.Checked())
                        return true;
                return false;
            },
            QStringLiteral("a row of tabs"));
        ASSERT_NO_FATAL_FAILURE(ArrowsToTab(wanted, {QStringLiteral("Down"), QStringLiteral("Up")}));
    }

    // In the focused combo box a label names: from its first item down to the item.
    void ChooseFocused(const QString& label, const QString& item)
    {
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Home")));
        for (int steps = 0; steps < 40; ++steps) {
            if (FindLabelled(Combo(), label).name == item)
                return;
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Down")));
        }
        FAIL() << label.toStdString() << " has no item " << item.toStdString();
    }

    // The product picture is one Tab stop (at first its top left button); the
    // arrows lead from there to the button named.
    void ArrowTo(const QString& tabStop, const QStringList& arrows, const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(TabTo(Button(), tabStop));
        for (const QString& arrow : arrows)
            ASSERT_NO_FATAL_FAILURE(Key(arrow));
        ASSERT_TRUE(WaitUntil([&] { return Find(Button(), name).Has("focused"); }))
            << name.toStdString() << " has no focus after the arrows";
    }

    // The picture's key reached by the arrows gets a function: Enter selects
    // it, then each list (named by its label) is set to its item in turn, and
    // "Write to device".
    using Choices = std::vector<std::pair<QString, QString>>;
    void MakeKeyPlayAndWrite(const QString& tabStop, const QStringList& arrows, const QString& key,
                             const Choices& choices)
    {
        ASSERT_NO_FATAL_FAILURE(ArrowTo(tabStop, arrows, key));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
        for (const auto& [label, item] : choices) {
            ASSERT_NO_FATAL_FAILURE(TabTo(Combo(), label, true));
            ASSERT_NO_FATAL_FAILURE(ChooseFocused(label, item));
        }
        ASSERT_NO_FATAL_FAILURE(TabTo(Button(), QStringLiteral("Write to device")));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
        EXPECT_TRUE(WaitUntil([this] { return !Find(Button(), QStringLiteral("Write to device")).Enabled(); }))
            << "the change is still not written";
    }
    // The same with "Mute" of the media keys.
    void MakeMuteAndWrite(const QString& tabStop, const QStringList& arrows, const QString& key)
    {
        MakeKeyPlayAndWrite(tabStop, arrows, key,
                            {{key, QStringLiteral("Media")}, {QStringLiteral("Media key"), QStringLiteral("Mute")}});
    }

private:
    static QString Button() { return QStringLiteral("push button"); }
    static QString Combo() { return QStringLiteral("combo box"); }
    static QString Tab() { return QStringLiteral("radio button"); }

    // Each arrow in turn, ten times at most, until the tab is chosen.
    void ArrowsToTab(const QString& wanted, const QStringList& arrows)
    {
        const auto chosen = [&] {
            const Accessible tab = Find(Tab(), wanted);
            return tab.Has("focused") && tab.Checked();
        };
        for (const QString& arrow : arrows)
            for (int steps = 0; steps < 10; ++steps) {
                if (chosen())
                    return;
                ASSERT_NO_FATAL_FAILURE(Key(arrow));
            }
        if (!chosen())
            FAIL() << "the arrows never reach " << wanted.toStdString();
    }
};
