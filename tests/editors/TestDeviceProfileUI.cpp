/*
 * Tests the profile bar widget against a real temporary folder, checking what it stores and the
 * messages it shows. The fixture loads the English skin texts, clears the dialog hooks and file
 * notices, and writes a device JSON file. It then builds the bar over a "mouse" data folder, adds
 * a second profile and selects it. Each test queues file names and message-box answers through the
 * Dialogs hooks and drives the bar. It then drains the recorded boxes and compares their texts
 * with skin texts filled in with paths and errno reasons, so no test relies on literal English
 * wording.
 */
#include "ReadOnlyFolder.h"
#include "TempFolder.h"
#include "editors/DeviceProfileUI.h"
#include "platform/FileNotices.h"
#include "profiles/JsonFile.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"
#include "ui/LanguageTextTable.h"
#include "ui/SkinContext.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Expected messages are built from the same skin text table the bar reads, in the language set by
// the fixture.
QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }
// Paths go into messages as path::string gives them, so expected texts are formed the same way.
QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The skin's profile bar over a mouse folder with two profiles, in English.
struct ProfileBarTest : ::testing::Test {
    TempFolder dir;
    // The profile data folder; it is created at the start of the fixture body and made read-only
    // by the first test.
    std::filesystem::path folder = dir / "mouse";
    std::unique_ptr<CDeviceProfileUI> bar;

    ProfileBarTest()
    {
        SkinContext& skin = SkinContext::Instance();
        // EXPECT rather than ASSERT: a failure here is recorded but the fixture goes on building.
        EXPECT_TRUE(skin.SetSkinFolder(QStringLiteral(GD_SOURCE_ROOT "/skin")));
        LanguageTextTable english;
        EXPECT_TRUE(english.LoadFromSkin(skin.SkinFolder(), u"lan_en.xml"));
        skin.SetLanguage(QStringLiteral("lan_en.xml"), std::move(english));
        // Answers or file names queued and not consumed by an earlier test are dropped here and
        // again in the destructor, so nothing leaks between tests.
        Dialogs::ResetTestHooks();
        FileNotices::Instance().Reset();

        std::filesystem::create_directories(folder);
        // The device JSON file sits beside the data folder and is handed to the bar as the second
        // argument of SetFolders.
        EXPECT_TRUE(StoreFileTextChecked(dir / "mouse.Json", R"({"Device": [{"LightInfo": {"Light": 3}}]})"));
        // Children must exist before kind, folders and the list are set. After AddProfile and
        // SelectProfile(1), the combo holds "profile1" and "profile2" with index 1 current, as
        // later checks expect.
        bar = std::make_unique<CDeviceProfileUI>();
        EXPECT_TRUE(bar->BuildChildren());
        bar->SetKind(DeviceKind::Mouse);
        bar->SetFolders(folder, dir / "mouse.Json");
        bar->LoadProfileList();
        bar->AddProfile();
        bar->SelectProfile(1);
    }
    ~ProfileBarTest() override
    {
        Dialogs::ResetTestHooks();
        FileNotices::Instance().Reset();
    }

    QComboBox* Combo() { return bar->Combo(); }
    // These are the displayed item texts, which may be elided, not the names kept as item data.
    QStringList Items()
    {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i)
            items << Combo()->itemText(i);
        return items;
    }
    // The texts of the boxes shown, each answered with answer.
    std::vector<QString> Shown()
    {
        std::vector<QString> texts;
        // TakeShownMessages empties the record, so each call sees only the boxes shown since the
        // previous call; the loops rely on this to count exactly one per case.
        for (const auto& shown : Dialogs::TakeShownMessages())
            texts.push_back(shown.text);
        return texts;
    }
};

} // namespace

// A read-only data folder: every change of the bar shows one message with
// the reason and the file, and the combo shows only what is stored.
TEST_F(ProfileBarTest, AChangeThatCannotBeStoredSaysWhyAndIsNotShown)
{
    // Captured while the folder is still writable, as the state every failed change must leave
    // untouched.
    const QStringList before = Items();
    // The folder stays read-only while this object lives, which is the rest of the test.
    const ReadOnlyFolder readOnly(folder);
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"add", [this] { bar->AddProfile(); }},
        {"copy", [this] { bar->CopyProfile(); }},
        {"delete", [this] { EXPECT_FALSE(bar->DeleteProfile()); }},
        {"reset", [this] { EXPECT_FALSE(bar->ResetProfile()); }},
        {"rename", [this] {
             // The new name is typed into the field before the rename runs, as a user would.
             bar->SetNameText(QStringLiteral("renamed"));
             bar->RunRename(nullptr, 96);
         }},
    };
    for (const auto& c : cases) {
        // One answer per case, for the single failure box each change is expected to show.
        Dialogs::QueueMessageBoxAnswer(1);
        c.act();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        // section('%', 0, 0) keeps the text before the first '%' placeholder, the fixed start of
        // the failure text; the rest depends on the arguments.
        EXPECT_TRUE(shown[0].startsWith(T("profile_change_failed_text").section(QLatin1Char('%'), 0, 0)))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(FileNoticeText::Reason(EACCES))) << c.name;
        EXPECT_TRUE(shown[0].contains(PathText(folder))) << c.name;
        // A refused change must not add, drop or rename any combo item, nor move the selection off
        // the second profile.
        EXPECT_EQ(Items(), before) << c.name;
        EXPECT_EQ(Combo()->currentIndex(), 1) << c.name;
    }
}

// Every refused import says why; a good one says that it was imported.
TEST_F(ProfileBarTest, EveryImportEndsWithAMessage)
{
    {
        // The padding alone is kMaxImportBytes long, so together with the surrounding JSON the
        // file is over the import limit.
        std::ofstream big(dir / "big.json", std::ios::binary);
        big << R"({"profilename": "x", "profileUUID": "y", "pad": ")" << std::string(CProfileList::kMaxImportBytes, 'a')
            << "\"}";
    }
    // Bytes that do not parse as JSON.
    EXPECT_TRUE(StoreFileTextChecked(dir / "garbage.json", "\x89PNG\r\n"));
    // Valid JSON with a name but no profileUUID, so it is not taken as a profile.
    EXPECT_TRUE(StoreFileTextChecked(dir / "noid.json", R"({"profilename": "x"})"));
    // A good profile. The imported entry takes the file's stem "night game", not its "profilename"
    // value "x", as the expected message and the final item list show.
    EXPECT_TRUE(StoreFileTextChecked(dir / "night game.json", R"({"profilename": "x", "profileUUID": "y"})"));
    struct Case {
        const char* file;
        QString message;
    } cases[] = {
        {"big.json", T("profile_import_too_large_text").arg(QString::number(4), PathText(dir / "big.json"))},
        {"missing.json", T("profile_import_unreadable_text").arg(FileNoticeText::Reason(ENOENT), PathText(dir / "missing.json"))},
        {"garbage.json", T("profile_import_not_json_text").arg(PathText(dir / "garbage.json"))},
        {"noid.json", T("profile_import_not_profile_text").arg(PathText(dir / "noid.json"))},
        {"night game.json", T("profile_imported_text").arg(QStringLiteral("night game"))},
    };
    for (const auto& c : cases) {
        // The open dialog returns this path, and the one box shown then takes the queued answer.
        Dialogs::QueueFileName(PathText(dir / c.file));
        Dialogs::QueueMessageBoxAnswer(1);
        bar->RunImport(nullptr);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << c.file;
        EXPECT_EQ(shown[0], c.message);
    }
    // Only the last case adds an item; the four refused imports leave the list as it was.
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("profile1"), QStringLiteral("profile2"), QStringLiteral("night game")}));
}

// A name typed without extension is written with ".json", which the import's
// filter shows; an existing file of that name is only replaced when confirmed.
TEST_F(ProfileBarTest, ExportAddsTheExtensionAndAsksBeforeReplacingAFile)
{
    // A name typed with no extension; the two checks below show the file is written as game.json
    // only.
    Dialogs::QueueFileName(PathText(dir / "game"));
    bar->RunExport(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "game"));
    ASSERT_TRUE(std::filesystem::exists(dir / "game.json"));
    // The exported profile is the selected one, the second profile.
    EXPECT_EQ(ReadJsonFile(dir / "game.json")["profilename"].asString(), "profile2");

    // Known contents let the loop tell whether the file was replaced.
    EXPECT_TRUE(StoreFileTextChecked(dir / "game.json", "mine"));
    // Answer 0 declines and keeps "mine"; answer 1 confirms and overwrites it, in that order.
    for (int answer : {0, 1}) {
        Dialogs::QueueFileName(PathText(dir / "game"));
        Dialogs::QueueMessageBoxAnswer(answer);
        bar->RunExport(nullptr);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        // The question names the file with the added extension, not the typed name.
        EXPECT_EQ(shown[0], T("profile_export_replace_text").arg(PathText(dir / "game.json")));
        EXPECT_EQ(ReadFileText(dir / "game.json") == "mine", answer == 0);
    }

    // The parent folder does not exist, so the write fails and the box gives the ENOENT reason.
    Dialogs::QueueFileName(PathText(dir / "no-such-folder" / "game.json"));
    Dialogs::QueueMessageBoxAnswer(1);
    bar->RunExport(nullptr);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(FileNoticeText::Reason(ENOENT))) << shown[0].toStdString();
}

// A long name does not widen the bar: the combo cuts it with "..." and its
// item keeps it whole as data and tooltip.
TEST_F(ProfileBarTest, ALongNameIsElidedInTheCombo)
{
    // Shown at a fixed size so the combo's widths come from a real layout.
    bar->resize(400, 40);
    bar->show();
    const int width = Combo()->sizeHint().width();
    // Well over 32 characters, ending in a character outside the Basic Multilingual Plane.
    const QString name = QStringLiteral("A very long profile name for the evening games with friends \U0001F3AE");
    // The name field takes 32 characters; an imported file name can be longer.
    ASSERT_TRUE(bar->RenameProfile(name));
    // The combo's preferred width must not grow with the name.
    EXPECT_EQ(Combo()->sizeHint().width(), width);
    EXPECT_EQ(Combo()->itemData(1).toString(), name);
    EXPECT_EQ(Combo()->itemData(1, Qt::ToolTipRole).toString(), name);
    const QString shown = Combo()->itemText(1);
    // U+2026 is the single ellipsis character; chopping it off must leave a prefix of the full
    // name.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1)));
    EXPECT_EQ(Combo()->itemText(0), QStringLiteral("profile1")) << "a short name is shown whole";

    // With 2000 more pixels the text is elided again against the new width, and the whole name
    // fits.
    Combo()->resize(Combo()->width() + 2000, Combo()->height());
    EXPECT_EQ(Combo()->itemText(1), name) << "with room the whole name shows again";
    // Only when GD_GRAB_COMBO is set is a picture of the bar saved to that path; otherwise the
    // test ends here.
    if (const char* out = std::getenv("GD_GRAB_COMBO")) {
        bar->resize(300, 40);
        Combo()->setCurrentIndex(1);
        bar->grab().save(QString::fromLocal8Bit(out));
    }
}
