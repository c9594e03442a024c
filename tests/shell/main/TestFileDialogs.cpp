/*
 * Tests the program's Dialogs file-chooser wrappers and QtTranslations. FileDialogTest points HOME
 * at a temporary folder holding one wall.png and clears the test hooks. On teardown it restores
 * HOME and the English skin, so later tests start from English. WhenTheDialogRuns acts on the
 * dialog from a polling timer, because GetOpenFileName and GetSaveFileName block in their own
 * event loop until the dialog closes, and the timer fires inside that loop. Other tests queue
 * answers in place of a dialog, and check the start path and the translation of filters and
 * language names.
 */
#include "GuiWait.h"
#include "TempFolder.h"

#include "shell/app/QtTranslations.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// The program's skin in a language of its list, and Qt's translations following it.
struct FileDialogTest : ::testing::Test {
    TempFolder home{"gd-home"};
    // savedHome is initialised before the constructor body replaces HOME, so the destructor can
    // put the old value back.
    QByteArray savedHome = qgetenv("HOME");
    QtTranslations qtTexts;

    FileDialogTest()
    {
        qputenv("HOME", QByteArray::fromStdString(home.PathText()));
        std::ofstream(home / "wall.png") << "x";
        Dialogs::ResetTestHooks();
    }
    ~FileDialogTest() override
    {
        qputenv("HOME", savedHome);
        SetLanguage("en", "lan_en.xml");
    }

    static void SetLanguage(const char* name, const char* file)
    {
        SkinContext& skin = SkinContext::Instance();
        EXPECT_TRUE(skin.SetSkinFolder(QStringLiteral(GD_TEST_SKIN)));
        LanguageTextTable texts;
        texts.LoadFromSkin(skin.SkinFolder(), QString::fromLatin1(file));
        skin.SetLanguage(QString::fromLatin1(name), std::move(texts));
    }

    // Runs act on the file dialog once it is up (the dialog is modal).
    static void WhenTheDialogRuns(std::function<void(QFileDialog*)> act)
    {
        // The timer is parented to the application so it outlives this call. It polls every 10 ms
        // and deletes itself once it has found the dialog.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start(10);
    }
};

TEST_F(FileDialogTest, TheDialogIsQtsOwnStartsAtHomeAndSpeaksTheProgramsLanguage)
{
    SetLanguage("cn", "lan_cn.xml");
    ASSERT_TRUE(qtTexts.Loaded());
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    // The dialog's own labels come from Qt's translations. Without a Chinese catalogue installed,
    // the check below could not tell the two languages apart.
    ASSERT_NE(lookIn, QStringLiteral("Look in:")) << "Qt's Chinese texts are installed (qt6-translations-l10n)";

    bool checked = false;
    WhenTheDialogRuns([&](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(QString::fromStdString(home.PathText())).absolutePath());
        // The filter descriptions were language keys in the call below, and they arrive
        // translated.
        EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("所有文件 (*)")}));
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        EXPECT_TRUE(label && label->text() == lookIn);
        checked = true;
        dialog->selectFile(QStringLiteral("wall.png"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // This call blocks until the timer's action accepts the dialog.
    const QString chosen =
        Dialogs::GetOpenFileName(nullptr, QString(), QString(), QStringLiteral("filter_png_text (*.png);;filter_all_text (*)"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(chosen, QString::fromStdString((home / "wall.png").string()));

    // A rejected dialog gives an empty name.
    WhenTheDialogRuns([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(Dialogs::GetSaveFileName(nullptr, QString(), QStringLiteral("profile.json"), QString()).isEmpty());

    // Back in English, Qt speaks English again.
    SetLanguage("en", "lan_en.xml");
    EXPECT_FALSE(qtTexts.Loaded());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

TEST_F(FileDialogTest, ATestCanAnswerInstead)
{
    Dialogs::QueueFileName(QStringLiteral("/tmp/a.json"));
    // Queued answers are used in order, one per call, and no dialog is shown; the empty answer
    // reads as a cancel.
    Dialogs::QueueFileName(QString());
    EXPECT_EQ(Dialogs::GetSaveFileName(nullptr, QString(), QString(), QString()), QStringLiteral("/tmp/a.json"));
    EXPECT_TRUE(Dialogs::GetOpenFileName(nullptr, QString(), QString(), QString()).isEmpty());
}

TEST_F(FileDialogTest, StartPathIsHomeOrBelowIt)
{
    const QString h = QDir::homePath();
    EXPECT_EQ(h, QString::fromStdString(home.PathText()));
    EXPECT_EQ(Dialogs::StartPath(QString()), h);
    // A bare file name is placed in home, while an absolute path is left as it is.
    EXPECT_EQ(Dialogs::StartPath(QStringLiteral("profile.json")), h + QStringLiteral("/profile.json"));
    EXPECT_EQ(Dialogs::StartPath(QStringLiteral("/data/x.json")), QStringLiteral("/data/x.json"));
}

TEST_F(FileDialogTest, FilterDescriptionsThatAreLanguageKeysAreTranslated)
{
    struct Case {
        const char* filter;
        QString english, chinese;
    };
    // Only descriptions that are language keys change. Text that is not a key, a bare pattern and
    // an empty filter pass through unchanged in both languages.
    const Case cases[] = {
        {"filter_png_text (*.png);;filter_all_text (*)", QStringLiteral("PNG pictures (*.png);;All files (*)"),
         QStringLiteral("PNG 图片 (*.png);;所有文件 (*)")},
        {"Profile Files(*.json)", QStringLiteral("Profile files (*.json)"), QStringLiteral("配置文件 (*.json)")},
        {"Not a key (*.txt)", QStringLiteral("Not a key (*.txt)"), QStringLiteral("Not a key (*.txt)")},
        {"*.png", QStringLiteral("*.png"), QStringLiteral("*.png")},
        {"", QString(), QString()},
    };
    for (const Case& c : cases) {
        SetLanguage("en", "lan_en.xml");
        EXPECT_EQ(Dialogs::TranslatedFilter(QString::fromUtf8(c.filter)), c.english) << c.filter;
        SetLanguage("cn", "lan_cn.xml");
        EXPECT_EQ(Dialogs::TranslatedFilter(QString::fromUtf8(c.filter)), c.chinese) << c.filter;
    }
}

TEST(QtTranslations, LanguageNamesBecomeLocales)
{
    // Language names match regardless of case. English, empty and unknown names give no locale,
    // which leaves Qt's English texts in place.
    const std::pair<const char*, const char*> cases[] = {
        {"cn", "zh_CN"}, {"CN", "zh_CN"}, {"tw", "zh_TW"}, {"de", "de_DE"}, {"en", ""}, {"", ""}, {"xx", ""},
    };
    for (const auto& [name, locale] : cases)
        EXPECT_EQ(QtTranslations::LocaleOf(QString::fromLatin1(name)), QString::fromLatin1(locale)) << name;
}

} // namespace
