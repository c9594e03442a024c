/*
 * Tests how the language manager maps the saved language id in the settings file to an index in
 * the configured language list, and how it copes with malformed lists and settings. It also covers
 * what applying an index does: retranslating windows, emitting the language-changed and
 * font-rebuild signals, saving the id, and reporting failed saves through FileNotices. The fixture
 * supplies the config and settings paths and collects every debug line.
 */
#include "LanguageFixture.h"
#include "ReadOnlyFolder.h"

#include "platform/AppSettings.h"
#include "platform/DebugLog.h"
#include "platform/FileNotices.h"
#include "shell/windows/LanguageManager.h"
#include "shell/windows/UiFonts.h"
#include "ui/ResourceText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct LanguageManagerTest : ::testing::Test, LanguageFixture {
    // The LanguageFixture base is constructed first, so config and settings already hold their
    // paths when this member is built.
    LanguageManager manager{Q(config), settings};
    std::vector<std::string> debug;

    // Captures each debug line for comparison. The destructor clears the sink so that the lambda
    // never writes into a destroyed vector.
    LanguageManagerTest() { SetDebugSink([this](std::string_view text) { debug.emplace_back(text); }); }
    ~LanguageManagerTest() override { SetDebugSink({}); }

    // Reads the language back through a fresh AppSettings, so the check sees what is on disk
    // rather than the manager's memory.
    Json::Value SavedLanguage() const
    {
        AppSettings saved(settings);
        saved.Load();
        return saved.Value(AppSettings::kLanguage);
    }
};

TEST_F(LanguageManagerTest, SavedIdChoosesTheEntryAndAnythingElseChoosesTheFirst)
{
    struct Case {
        const char* settings;  // null: no settings file
        int expected;
    };
    // Only a numeric id that matches an entry selects it: 1054 picks index 3, and 2052 picks index
    // 1 even with other keys present. An unknown id, a string, an out-of-range number, a missing
    // key, a non-object document or unparsable text all fall back to 0.
    const Case cases[] = {
        {nullptr, 0},
        {R"({"LANGUAGE": 1054})", 3},
        {R"({"LANGUAGE": 2052, "Other": 1})", 1},
        {R"({"LANGUAGE": 520})", 0},
        {R"({"LANGUAGE": "1054"})", 0},
        {R"({"LANGUAGE": 1e300})", 0},
        {R"({"Other": 1})", 0},
        {"[1054]", 0},
        {"not json", 0},
    };
    for (const Case& c : cases) {
        // Each case starts with no settings file, so it never sees the previous case's file.
        std::filesystem::remove(settings);
        if (c.settings)
            WriteSettings(c.settings);
        EXPECT_EQ(manager.ReadSavedIndex(), c.expected) << (c.settings ? c.settings : "(none)");
    }
}

TEST_F(LanguageManagerTest, BrokenLanguageListsGiveTheFirstIndexAndNoCrash)
{
    WriteSettings(R"({"LANGUAGE": 2052})");
    // Empty text, unparsable text, a list that is not an array, and entries with wrongly typed
    // fields all leave no usable entry. The manager must still answer index 0 and accept Apply(0).
    const char* configs[] = {
        "",
        "not json",
        "[]",
        R"({"Language": 5})",
        R"({"Language": [1, "x", null]})",
        R"({"Language": [{"Language_ID": "2052"}, {"Language_ID": 2052.5}, {"Language_ID": [2052]}]})",
        R"({"Language": [{"Language_name": 7, "Language_file": {"a": 1}, "Language_text": [], "Language_ID": 99999999999}]})",
    };
    for (const char* text : configs) {
        WriteConfig(text);
        LanguageManager fresh(Q(config), settings);
        EXPECT_EQ(fresh.ReadSavedIndex(), 0) << text;
        EXPECT_TRUE(fresh.Apply(0)) << text;
        EXPECT_EQ(fresh.CurrentIndex(), 0);
        // With no valid id to store, Apply leaves the 2052 already in the settings file untouched.
        EXPECT_EQ(SavedLanguage().asInt(), 2052) << "nothing valid to save: the saved id stays";
    }
    // An entry that is not an object keeps its place.
    WriteConfig(R"({"Language": [7, {"Language_ID": 1054, "Language_text": "t"}]})");
    WriteSettings(R"({"LANGUAGE": 1054})");
    EXPECT_EQ(manager.ReadSavedIndex(), 1);
    // The non-object entry shows an empty key and keeps the second entry at index 1.
    EXPECT_EQ(manager.DisplayKeys(), (QStringList{QString(), QStringLiteral("t")}));
}

TEST_F(LanguageManagerTest, FirstRunAppliesTheFirstEntryLoadsItsTextsAndSavesItsId)
{
    QLabel window;
    // Registers the label's text key so that a language change updates its text.
    ResourceText::SetKey(&window, QStringLiteral("title_text"), SkinContext::Instance().Texts());
    QSignalSpy changed(&SkinContext::Instance(), &SkinContext::LanguageChanged);

    const int index = manager.ReadSavedIndex();
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(manager.Apply(index));
    EXPECT_EQ(manager.CurrentIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(SkinContext::Instance().LanguageName(), QStringLiteral("en"));
    EXPECT_EQ(window.text(), QStringLiteral("title en")) << "top-level windows are re-translated";
    EXPECT_EQ(SavedLanguage().asInt(), 1033);
    // Exactly one debug line is logged, the one for the successful save.
    EXPECT_EQ(debug, std::vector<std::string>{"写成功！"});

    EXPECT_TRUE(manager.Apply(3));
    EXPECT_EQ(window.text(), QStringLiteral("title th"));
    EXPECT_EQ(SavedLanguage().asInt(), 1054);
    // A new manager reads the saved 1054 and maps it back to index 3.
    LanguageManager nextRun(Q(config), settings);
    EXPECT_EQ(nextRun.ReadSavedIndex(), 3);
}

TEST_F(LanguageManagerTest, ChoosingTheLanguageInUseChangesAndWritesNothing)
{
    ASSERT_TRUE(manager.Apply(1));
    std::filesystem::remove(settings);
    QSignalSpy changed(&SkinContext::Instance(), &SkinContext::LanguageChanged);
    QSignalSpy fonts(&manager, &LanguageManager::FontsRebuilt);

    // Reapplying the current index returns false and emits neither signal. The removed settings
    // file stays absent, which shows nothing was written.
    EXPECT_FALSE(manager.Apply(1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(fonts.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(settings));
}

// A language that cannot be kept is told (through FileNotices): a read-only
// configuration folder, or a settings file that does not read as settings,
// which is left for the user to mend rather than replaced.
TEST_F(LanguageManagerTest, ALanguageThatCannotBeKeptIsTold)
{
    FileNotices& hub = FileNotices::Instance();
    hub.Reset();
    std::vector<FileNotice> heard;
    hub.AddListener([&heard](const FileNotice& n) { heard.push_back(n); });
    // These settings lack their closing brace, so they count as damaged. Apply still succeeds, and
    // one notice names the file with kDamagedFile.
    WriteSettings(R"({"UpdateServer": "https://example.org")");
    EXPECT_TRUE(manager.Apply(1));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].file, settings);
    EXPECT_EQ(heard[0].error, FileNotice::kDamagedFile);

    hub.Reset();
    heard.clear();
    hub.AddListener([&heard](const FileNotice& n) { heard.push_back(n); });
    WriteSettings(R"({"UpdateServer": "https://example.org"})");
    {
        // While the folder is read-only the save fails with EACCES, yet the language still
        // applies.
        const ReadOnlyFolder readOnly(settings.parent_path());
        EXPECT_TRUE(manager.Apply(2));
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].error, EACCES);
    // Once the folder is writable again the save succeeds, and IsFailing no longer reports the
    // file.
    EXPECT_TRUE(manager.Apply(3));
    EXPECT_FALSE(hub.IsFailing(settings)) << "saved again";
    hub.Reset();
}

TEST_F(LanguageManagerTest, FontsAreRebuiltOnlyAroundTheSpecialIndices)
{
    QSignalSpy fonts(&manager, &LanguageManager::FontsRebuilt);
    struct Step {
        int index;
        bool rebuilds;
    };
    // Moves among indices 1, 3 and 4 keep the fonts, while moves to or from 0 or 2 rebuild them.
    // The first Apply, to 3, also rebuilds.
    const Step steps[] = {{3, true}, {4, false}, {3, false}, {2, true}, {4, true}, {1, false}, {0, true}, {1, true}};
    for (const Step& step : steps) {
        const qsizetype before = fonts.count();
        ASSERT_TRUE(manager.Apply(step.index));
        EXPECT_EQ(fonts.count() - before, step.rebuilds ? 1 : 0) << "to " << step.index;
    }
    // NeedsFontRebuild gives the same answer for 14 and 15 in either order, and 5 to 6 needs no
    // rebuild.
    EXPECT_TRUE(LanguageManager::NeedsFontRebuild(14, 15));
    EXPECT_TRUE(LanguageManager::NeedsFontRebuild(15, 14));
    EXPECT_FALSE(LanguageManager::NeedsFontRebuild(5, 6));

    // The table the windows ask for.
    EXPECT_FALSE(UiFonts::Face().isEmpty());
    // After the Applies above, the application font has pixel size 14, which is also the size
    // unknown font ids get.
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
    EXPECT_EQ(UiFonts::Font(3).pixelSize(), 30);
    EXPECT_TRUE(UiFonts::Font(1).underline());
    EXPECT_TRUE(UiFonts::Font(50).bold());
    EXPECT_EQ(UiFonts::Font(50).pixelSize(), 18);
    EXPECT_EQ(UiFonts::Font(12).pixelSize(), 14) << "an unknown id gives the default font";
}

TEST_F(LanguageManagerTest, LanguageListShowsTranslatedEntriesInFileOrderWithTheCurrentSelected)
{
    ASSERT_TRUE(manager.Apply(1));
    QComboBox combo;
    QSignalSpy selected(&combo, &QComboBox::currentIndexChanged);
    // The spy shows that filling selects the current entry without emitting currentIndexChanged.
    manager.FillLanguageList(&combo);

    EXPECT_EQ(selected.count(), 0);
    ASSERT_EQ(combo.count(), 5);
    // Only the current language's own key is in its file: the others show their keys.
    const QStringList expected{QStringLiteral("language_en_text"), QStringLiteral("cn in cn"),
                               QStringLiteral("language_jp_text"), QStringLiteral("language_th_text"),
                               QStringLiteral("language_kr_text")};
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.itemText(i), expected[i]);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Item data holds the entry's text key, not the shown text.
    EXPECT_EQ(combo.itemData(3).toString(), QStringLiteral("language_th_text"));
}

} // namespace
