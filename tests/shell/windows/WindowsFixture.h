#pragma once

#include "controls/ProgramControls.h"
#include "platform/DebugLog.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The windows' tests run on the program's skin from the source tree, in
// English, with the program's own controls registered as start-up does;
// debug texts are recorded.
struct WindowsFixture : ::testing::Test {
    std::vector<std::string> debug;

    static QString SourceFolder()
    {
        const char* source = std::getenv("GD_SOURCE_DIR");
        return QString::fromLocal8Bit(source && *source ? source : GD_SOURCE_TREE);
    }
    static QString SkinFolder() { return SourceFolder() + QStringLiteral("/skin"); }
    static QString LanguageConfig() { return SourceFolder() + QStringLiteral("/DefaultData/Language.config"); }
    // The active language's text of key.
    static QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }

    WindowsFixture()
    {
        SkinContext& skin = SkinContext::Instance();
        EXPECT_TRUE(skin.SetSkinFolder(SkinFolder()));
        RegisterProgramControls(skin.Factory());
        SetLanguage("lan_en.xml");
        Dialogs::ResetTestHooks();
        SetDebugSink([this](std::string_view text) { debug.emplace_back(text); });
    }
    ~WindowsFixture() override { SetDebugSink({}); }

    static void SetLanguage(const char* file)
    {
        LanguageTextTable texts;
        EXPECT_TRUE(texts.LoadFromSkin(SkinFolder(), QString::fromLatin1(file)));
        SkinContext::Instance().SetLanguage(QString::fromLatin1(file), std::move(texts));
    }

    template <class T = QWidget>
    static T* Find(QObject* root, const char* name)
    {
        return FindControlAs<T>(root, QString::fromLatin1(name));
    }

    // Clicks the named button of the modal window once one runs (checked on
    // every turn of its event loop; gives up after a number of turns).
    static void ClickInModalWindow(const char* name)
    {
        auto* poll = new QTimer(qApp);
        auto turns = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, turns, name] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* button = Find<QAbstractButton>(modal, name))
                    button->click();
                poll->deleteLater();
            } else if (++*turns > 1000) {
                ADD_FAILURE() << "no modal window came up";
                poll->deleteLater();
            }
        });
        poll->start(0);
    }
};
