/*
 * Checks that every language key the program can ask for is present in both lan_en.xml and
 * lan_cn.xml, whether it is written in a layout, listed in Language.config, written as a
 * key-shaped literal in the source or composed by the code. It also checks that both tables hold
 * the same keys with non-empty texts, and that MissingKeys and LooksLikeKey behave as the scans
 * need.
 */
#include "skin/SkinFiles.h"

#include "ui/LanguageTextTable.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using SkinFiles::MissingKeys;

// One English and one Chinese table, loaded fresh by each test that needs them.
struct Tables {
    LanguageTextTable english;
    LanguageTextTable chinese;
};

// Uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when a table does
// not load.
void LoadTables(Tables& tables)
{
    const QString skin = SkinFiles::SkinFolder();
    ASSERT_TRUE(tables.english.LoadFromSkin(skin, u"lan_en.xml"));
    ASSERT_TRUE(tables.chinese.LoadFromSkin(skin, u"lan_cn.xml"));
}

void ExpectInBothTables(const Tables& tables, const QSet<QString>& used, const QString& from)
{
    // Comparing with an empty list makes a failure print the missing keys themselves.
    EXPECT_EQ(MissingKeys(used, tables.english), QStringList()) << "lan_en.xml, keys of " << from.toStdString();
    EXPECT_EQ(MissingKeys(used, tables.chinese), QStringList()) << "lan_cn.xml, keys of " << from.toStdString();
}

TEST(SkinTexts, EveryKeyOfTheLayoutsIsInBothTables)
{
    Tables tables;
    ASSERT_NO_FATAL_FAILURE(LoadTables(tables));
    const QStringList layouts = SkinFiles::LayoutFiles();
    ASSERT_FALSE(layouts.isEmpty());
    QSet<QString> all;
    for (const QString& layout : layouts) {
        bool ok = false;
        // Layout paths are relative to the skin folder, so the folder is joined back on here.
        const QSet<QString> keys = SkinFiles::LayoutKeys(SkinFiles::SkinFolder() + u'/' + layout, &ok);
        EXPECT_TRUE(ok) << layout.toStdString();
        ExpectInBothTables(tables, keys, layout);
        // The union over all layouts feeds the check below that the reader found any keys at all.
        all.unite(keys);
    }
    // The layouts do show texts: a reader that finds none is broken.
    EXPECT_TRUE(all.contains(QStringLiteral("light_control_on_text")));
}

TEST(SkinTexts, EveryLanguageNameOfLanguageConfigIsInBothTables)
{
    Tables tables;
    ASSERT_NO_FATAL_FAILURE(LoadTables(tables));
    bool ok = false;
    const QSet<QString> keys =
        SkinFiles::LanguageConfigKeys(SkinFiles::SourceRoot() + QStringLiteral("/DefaultData/Language.config"), &ok);
    // ok is false for an unreadable or empty file and for an entry without a name, so none of
    // these passes as having nothing to check.
    ASSERT_TRUE(ok);
    ExpectInBothTables(tables, keys, QStringLiteral("Language.config"));
}

TEST(SkinTexts, EveryKeyShapedLiteralOfTheCodeIsInBothTables)
{
    Tables tables;
    ASSERT_NO_FATAL_FAILURE(LoadTables(tables));
    const QSet<QString> keys = SkinFiles::CodeKeys(SkinFiles::SourceRoot() + QStringLiteral("/src"));
    // The code names message texts and update states; a scan that finds none is broken.
    EXPECT_TRUE(keys.contains(QStringLiteral("message_text_22")));
    EXPECT_TRUE(keys.contains(QStringLiteral("UpdateIsLastText")));
    ExpectInBothTables(tables, keys, QStringLiteral("src/"));
}

TEST(SkinTexts, KeysTheCodeBuildsWithoutALiteralAreInBothTables)
{
    // Keys the code joins or reads from data rather than writing them whole.
    Tables tables;
    ASSERT_NO_FATAL_FAILURE(LoadTables(tables));
    const QSet<QString> keys = {
        QStringLiteral("Light_Set"),         QStringLiteral("Overall_Light_Set"),
        QStringLiteral("Repeat_Delay_Time"), QStringLiteral("Repeat_input_text"),
        QStringLiteral("software_rev_text"), QStringLiteral("light_control_on_text"),
        QStringLiteral("light_control_off_text"),
    };
    ExpectInBothTables(tables, keys, QStringLiteral("the code's composed texts"));
}

TEST(SkinTexts, BothTablesHoldTheSameKeysWithTexts)
{
    Tables tables;
    ASSERT_NO_FATAL_FAILURE(LoadTables(tables));
    QStringList english = tables.english.Keys();
    QStringList chinese = tables.chinese.Keys();
    // Both lists are sorted so that only the sets of keys are compared, not their order.
    english.sort();
    chinese.sort();
    EXPECT_EQ(english, chinese);
    for (const QString& key : english) {
        EXPECT_FALSE(tables.english.Text(key).isEmpty()) << key.toStdString();
        EXPECT_FALSE(tables.chinese.Text(key).isEmpty()) << key.toStdString();
    }
}

TEST(SkinTexts, AKeyMissingFromOneTableIsReported)
{
    LanguageTextTable table;
    // The table holds only message_text_5, so of the two used keys only message_text_25 must be
    // reported.
    ASSERT_TRUE(table.LoadFromBytes("<Language><Text key=\"message_text_5\">x</Text></Language>"));
    EXPECT_EQ(MissingKeys({QStringLiteral("message_text_5"), QStringLiteral("message_text_25")}, table),
              QStringList({QStringLiteral("message_text_25")}));
}

TEST(SkinTexts, KeyShapesOfTheCodeScan)
{
    struct Case {
        const char* literal;
        bool key;
    };
    // "message_text_" lacks its number and "text_test" does not end in "_text". "MessageText" and
    // "Language_text" fit a shape but are excluded. "Text" is too short for the "<Name>Text"
    // shape, and "%1_text" holds characters no shape allows.
    const Case cases[] = {
        {"message_text_16", true}, {"software_rev_text", true}, {"UpdateIsLastText", true},
        {"Phone_type_no_device", true}, {"message_text_", false}, {"text_test", false},
        {"MessageText", false},     {"Language_text", false},   {"Text", false},
        {"device_select", false},   {"%1_text", false},         {"lan_cn.xml", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinFiles::LooksLikeKey(QString::fromLatin1(c.literal)), c.key) << c.literal;
}

} // namespace
