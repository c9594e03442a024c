#include "EditorFixture.h"
#include "ReadOnlyFolder.h"

#include "platform/FileNotices.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileList.h"
#include "ui/FileNoticeText.h"

#include <QComboBox>
#include <QLineEdit>

#include <cerrno>
#include <fstream>
#include <functional>

namespace {

QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }
QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The mouse page's profile bar with two profiles, the second one chosen.
class ProfileBar : public EditorFixture {
protected:
    void SetUp() override
    {
        FileNotices::Instance().Reset();
        ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
        folder = Folders().GetDeviceDataFolder("mouse");
        Click("profile_fun_spread_btn");
        Click("device_add_btn");
        GD_WAIT_TRUE(Combo()->count() == 2);
        Combo()->setCurrentIndex(1);
        emit Combo()->activated(1);
        GD_WAIT_TRUE(Page().State().selectedProfile == 1);
        Settle();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        FileNotices::Instance().Reset();
    }

    QComboBox* Combo() { return Find<QComboBox>("device_profile_combo"); }
    QStringList Items()
    {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i)
            items << Combo()->itemData(i).toString();
        return items;
    }
    // Clicks and waits until the worker ran what the click queued; the texts of the boxes shown.
    std::vector<QString> ClickAndTell(const char* button)
    {
        Dialogs::QueueMessageBoxAnswer(1);
        Click(button);
        Settle();
        std::vector<QString> texts;
        for (const auto& shown : Dialogs::TakeShownMessages())
            texts.push_back(shown.text);
        return texts;
    }
    // The worker writes the files: it loses the permission override too while the folder is read-only.
    void WorkerOverride(bool on)
    {
        OnModel([on](CVarnokUSBDevice&) { ReadOnlyFolder::SetOverride(on); });
    }

    std::filesystem::path folder;
};

// A read-only data folder: every change of the bar shows one message with
// the reason and the file, and the combo shows only what is stored.
TEST_F(ProfileBar, AChangeThatCannotBeStoredSaysWhyAndIsNotShown)
{
    const QStringList before = Items();
    const ReadOnlyFolder readOnly(folder);
    WorkerOverride(false);
    struct Case {
        const char* name;
        const char* button;
        std::function<void()> prepare;
    } cases[] = {
        {"add", "device_add_btn", {}},
        {"copy", "device_copy_btn", {}},
        {"delete", "device_sub_btn", {}},
        {"reset", "device_reset_btn", [] { Dialogs::QueueMessageBoxAnswer(1); }},
        {"rename", "device_profile_edit_save_btn",
         [this] { Find<QLineEdit>("device_profile_name_edit")->setText(QStringLiteral("renamed")); }},
    };
    for (const auto& c : cases) {
        if (c.prepare)
            c.prepare();
        auto shown = ClickAndTell(c.button);
        // The reset asks first: that answer is the first box.
        if (std::string(c.name) == "reset" && !shown.empty())
            shown.erase(shown.begin());
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_TRUE(shown[0].startsWith(T("profile_change_failed_text").section(QLatin1Char('%'), 0, 0)))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(FileNoticeText::Reason(EACCES))) << c.name;
        EXPECT_TRUE(shown[0].contains(PathText(folder))) << c.name;
        EXPECT_EQ(Items(), before) << c.name;
        EXPECT_EQ(Combo()->currentIndex(), 1) << c.name;
    }
    WorkerOverride(true);
}

// Every refused import says why; a good one says that it was imported.
TEST_F(ProfileBar, EveryImportEndsWithAMessage)
{
    const std::filesystem::path dir = folder.parent_path();
    {
        std::ofstream big(dir / "big.json", std::ios::binary);
        big << R"({"profilename": "x", "profileUUID": "y", "pad": ")" << std::string(CProfileList::kMaxImportBytes, 'a')
            << "\"}";
    }
    ASSERT_TRUE(StoreFileTextChecked(dir / "garbage.json", "\x89PNG\r\n"));
    ASSERT_TRUE(StoreFileTextChecked(dir / "noid.json", R"({"profilename": "x"})"));
    ASSERT_TRUE(StoreFileTextChecked(dir / "night game.json", R"({"profilename": "x", "profileUUID": "y"})"));
    struct Case {
        const char* file;
        QString message;
    } cases[] = {
        {"big.json", T("profile_import_too_large_text").arg(QString::number(4), PathText(dir / "big.json"))},
        {"missing.json",
         T("profile_import_unreadable_text").arg(FileNoticeText::Reason(ENOENT), PathText(dir / "missing.json"))},
        {"garbage.json", T("profile_import_not_json_text").arg(PathText(dir / "garbage.json"))},
        {"noid.json", T("profile_import_not_profile_text").arg(PathText(dir / "noid.json"))},
        {"night game.json", T("profile_imported_text").arg(QStringLiteral("night game"))},
    };
    for (const auto& c : cases) {
        Dialogs::QueueFileName(PathText(dir / c.file));
        const auto shown = ClickAndTell("device_import_btn");
        ASSERT_EQ(shown.size(), 1u) << c.file;
        EXPECT_EQ(shown[0], c.message);
    }
    GD_WAIT_TRUE(Items()
                 == (QStringList{QStringLiteral("profile1"), QStringLiteral("profile2"), QStringLiteral("night game")}));
}

// A name typed without extension is written with ".json", which the import's
// filter shows; an existing file of that name is only replaced when confirmed.
TEST_F(ProfileBar, ExportAddsTheExtensionAndAsksBeforeReplacingAFile)
{
    const std::filesystem::path dir = folder.parent_path();
    Dialogs::QueueFileName(PathText(dir / "game"));
    Click("device_export_btn");
    Settle();
    EXPECT_FALSE(std::filesystem::exists(dir / "game"));
    ASSERT_TRUE(std::filesystem::exists(dir / "game.json"));
    EXPECT_EQ(ReadJsonFile(dir / "game.json")["profilename"].asString(), "profile2");

    ASSERT_TRUE(StoreFileTextChecked(dir / "game.json", "mine"));
    for (int answer : {0, 1}) {
        Dialogs::QueueFileName(PathText(dir / "game"));
        Dialogs::QueueMessageBoxAnswer(answer);
        Click("device_export_btn");
        Settle();
        std::vector<QString> shown;
        for (const auto& message : Dialogs::TakeShownMessages())
            shown.push_back(message.text);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], T("profile_export_replace_text").arg(PathText(dir / "game.json")));
        EXPECT_EQ(ReadFileText(dir / "game.json") == "mine", answer == 0);
    }

    Dialogs::QueueFileName(PathText(dir / "no-such-folder" / "game.json"));
    const auto shown = ClickAndTell("device_export_btn");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(FileNoticeText::Reason(ENOENT))) << shown[0].toStdString();
}

// A long name does not widen the bar: the combo cuts it with "..." and its
// item keeps it whole as data and tooltip.
TEST_F(ProfileBar, ALongNameIsElidedInTheCombo)
{
    const int width = Combo()->sizeHint().width();
    const QString name = QStringLiteral("Evening games with friends \U0001F3AE");
    auto* edit = Find<QLineEdit>("device_profile_name_edit");
    edit->setText(name);
    Click("device_profile_edit_save_btn");
    GD_WAIT_TRUE(Combo()->itemData(1).toString() == name);
    EXPECT_EQ(Combo()->sizeHint().width(), width);
    EXPECT_EQ(Combo()->itemData(1, Qt::ToolTipRole).toString(), name);
    const QString shown = Combo()->itemText(1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1)));
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("profile1")) << "a short name is shown whole";
}

// The name field: Enter renames as the button does; a name longer than a
// profile name may be is refused with the reason, not cut.
TEST_F(ProfileBar, RenameTakesEnterAndRefusesALongNameWithItsReason)
{
    auto* edit = Find<QLineEdit>("device_profile_name_edit");
    edit->setText(QStringLiteral("evening"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    GD_WAIT_TRUE(Combo()->itemData(1).toString() == QStringLiteral("evening"));

    const QString longName(33, QLatin1Char('x'));
    edit->setText(longName);
    EXPECT_EQ(edit->text(), longName);
    const auto shown = ClickAndTell("device_profile_edit_save_btn");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], T("profile_name_too_long_text").arg(32).arg(33));
    EXPECT_EQ(Combo()->itemData(1).toString(), QStringLiteral("evening"));
    EXPECT_EQ(ReadJsonFile(folder / "ProfileList.ini")["profilelist"][1]["profilename"].asString(), "evening");
}

TEST_F(ProfileBar, AnExportSaysWhereTheProfileWent)
{
    const std::filesystem::path target = folder.parent_path() / "evening.json";
    Dialogs::QueueFileName(PathText(target));
    const auto shown = ClickAndTell("device_export_btn");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], T("profile_exported_text").arg(QStringLiteral("profile2"), PathText(target)));
    EXPECT_TRUE(std::filesystem::exists(target));
}

// "+" makes the new profile the one on view, in the model and on disk, and
// the changes after it go to it; a restart finds it selected and the profile
// before it as it was.
class ProfileAdd : public EditorFixture {};

TEST_F(ProfileAdd, TheNewProfileIsTheOneShownEditedAndSelectedOnDisk)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
    const std::filesystem::path folder = Folders().GetDeviceDataFolder("mouse");
    const auto fileOf = [&](int index) {
        const Json::Value list = ReadJsonFile(folder / "ProfileList.ini");
        return folder / (list["profilelist"][index]["profileUUID"].asString() + ".Json");
    };
    Click("profile_fun_spread_btn");
    Click("device_add_btn");
    Settle();
    auto* combo = Find<QComboBox>("device_profile_combo");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(ReadJsonFile(folder / "ProfileList.ini")["profileselect"].asInt(), 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(Page().State().selectedProfile, 1);
    EXPECT_EQ(folder / (QString::fromStdWString(Page().State().profileId).toStdString() + ".Json"), fileOf(1));

    const std::string before = ReadFileText(fileOf(0));
    OnModel([](CVarnokUSBDevice& model) {
        model.StoreKeyFunction(3, 0x40, 0x02, 0x00);
        model.WriteKeysAndMacros();
    });
    EXPECT_EQ(ReadJsonFile(fileOf(1))["Device"][0]["KeyList"][3]["Assignment"].asUInt(), 0x400200u);
    EXPECT_EQ(ReadFileText(fileOf(0)), before);

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Find<QComboBox>("device_profile_combo")->currentIndex(), 1);
    EXPECT_EQ(Page().State().selectedProfile, 1);
    EXPECT_EQ(ReadFileText(fileOf(0)), before);
    EXPECT_EQ(Page().State().keys.at(3)[2], 0x40);
}

} // namespace
