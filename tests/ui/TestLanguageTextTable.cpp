/*
 * Checks LanguageTextTable, which loads key-to-text pairs from a Language XML file and looks texts
 * up, returning the key itself when it is missing. A failed load must leave the table empty even
 * after an earlier good load. For that reason each failure case first fills the table from
 * kGoodFile and then expects Load to clear it. Cases cover malformed or expanding XML, unreadable
 * or oversized paths, and names that would leave the skin folder.
 */
#include "ui/LanguageTextTable.h"

#include "TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// An ASSERT inside a void helper returns only from the helper. The calling test keeps running, but
// the failure is already recorded.
void WriteFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Yields four distinct keys. The repeated key keeps its first value, the Text without a key is
// dropped, and the Comment element is skipped.
const QByteArray kGoodFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Language>\n"
    "  <Text key=\"message_text_7\">\xe8\xae\xbe\xe5\xa4\x87\xe6\x9c\xaa\xe8\xbf\x9e\xe6\x8e\xa5</Text>\n"
    "  <Text key=\"software_rev_text\">Version: </Text>\n"
    "  <Text key=\"amp_text\">Save &amp; apply &lt;now&gt;</Text>\n"
    "  <Text key=\"empty_text\"></Text>\n"
    "  <Text key=\"message_text_7\">a later duplicate</Text>\n"
    "  <Text>no key</Text>\n"
    "  <Comment>ignored element</Comment>\n"
    "</Language>\n";

} // namespace

TEST(LanguageTextTable, LoadsTextsOfAUtf8File)
{
    TempFolder folder;
    WriteFile(folder / "lan_cn.xml", kGoodFile);
    LanguageTextTable table;
    ASSERT_TRUE(table.Load(QString::fromStdString((folder / "lan_cn.xml").string())));

    struct Case {
        const char* key;
        QString text;
    };
    // Keys are matched with case, so the upper-case spelling is unknown and comes back unchanged.
    // An empty Text element is stored as an empty string, not treated as missing.
    const Case cases[] = {
        {"message_text_7", QString::fromUtf8("\xe8\xae\xbe\xe5\xa4\x87\xe6\x9c\xaa\xe8\xbf\x9e\xe6\x8e\xa5")},
        {"software_rev_text", QStringLiteral("Version: ")},
        {"amp_text", QStringLiteral("Save & apply <now>")},
        {"empty_text", QString()},
        {"unknown_key", QStringLiteral("unknown_key")},
        {"MESSAGE_TEXT_7", QStringLiteral("MESSAGE_TEXT_7")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Text(QString::fromLatin1(c.key)), c.text) << c.key;
    // Four, one for each distinct keyed entry in kGoodFile.
    EXPECT_EQ(table.Size(), 4);
    EXPECT_TRUE(table.Contains(QStringLiteral("empty_text")));
    EXPECT_FALSE(table.Contains(QStringLiteral("unknown_key")));
}

TEST(LanguageTextTable, HostileFilesLoadAsEmpty)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each row must make the whole load fail rather than keep the entries read before the fault.
    // This includes markup nested inside Text, a second root, and entities that each repeat the
    // one before twenty times.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"plain text", "message_text_7=hello"},
        {"other root", "<Strings><Text key=\"a\">x</Text></Strings>"},
        {"cut off", "<Language><Text key=\"a\">x</Text><Text key=\"b\">y"},
        {"unclosed root", "<Language><Text key=\"a\">x</Text>"},
        {"nested markup", "<Language><Text key=\"a\">x<b>bold</b></Text></Language>"},
        {"second root", "<Language><Text key=\"a\">x</Text></Language><Language/>"},
        {"undeclared entity", "<Language><Text key=\"a\">&boom;</Text></Language>"},
        {"entity bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE Language ["
         "<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "]><Language><Text key=\"a\">&e;&e;&e;&e;&e;&e;&e;&e;</Text></Language>"},
        {"binary", QByteArray("\x00\xff\xfe<\x01Language\x00>", 14)},
        {"bad utf-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Language><Text key=\"a\">\xff\xfe</Text></Language>"},
    };
    TempFolder folder;
    const QString path = QString::fromStdString((folder / "lan_en.xml").string());
    for (const Case& c : cases) {
        WriteFile(folder / "lan_en.xml", c.bytes);
        LanguageTextTable table;
        // Loading good content first shows that a failed Load discards it instead of keeping it.
        ASSERT_TRUE(table.LoadFromBytes(kGoodFile));
        EXPECT_FALSE(table.Load(path)) << c.what;
        EXPECT_EQ(table.Size(), 0) << c.what;
        // After a failed load, lookups fall back to the key.
        EXPECT_EQ(table.Text(QStringLiteral("software_rev_text")), QStringLiteral("software_rev_text")) << c.what;
    }
}

TEST(LanguageTextTable, UnreadableOrOversizedFilesLoadAsEmpty)
{
    TempFolder folder;
    QByteArray big = "<Language><Text key=\"a\">";
    // kMaxFileBytes of text plus the surrounding markup puts the file just over the limit.
    big.append(QByteArray(LanguageTextTable::kMaxFileBytes, 'x'));
    big.append("</Text></Language>");
    WriteFile(folder / "big.xml", big);
    // A named pipe with no writer never delivers data; the test expects Load to return false
    // rather than wait on it.
    ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);

    // The paths are a missing file, a directory, a file over the size limit, an endless device and
    // a pipe.
    const std::filesystem::path paths[] = {folder / "missing.xml", folder.Path(), folder / "big.xml", "/dev/zero",
                                           folder / "pipe.xml"};
    for (const auto& path : paths) {
        LanguageTextTable table;
        ASSERT_TRUE(table.LoadFromBytes(kGoodFile));
        EXPECT_FALSE(table.Load(QString::fromStdString(path.string()))) << path;
        EXPECT_EQ(table.Size(), 0) << path;
    }
}

TEST(LanguageTextTable, LoadsOnlyLanguageFilesInsideTheSkin)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "skin");
    WriteFile(folder / "skin" / "lan_en.xml", kGoodFile);
    WriteFile(folder / "lan_evil.xml", kGoodFile);
    const QString skin = QString::fromStdString((folder / "skin").string());

    struct Case {
        const char* fileName;
        bool loads;
    };
    // LoadFromSkin takes a name relative to the skin folder. A file missing from the skin, a
    // parent step with either separator, or an empty name fails and leaves the table empty.
    const Case cases[] = {
        {"lan_en.xml", true},
        {"./lan_en.xml", true},
        {"lan_cn.xml", false},
        {"../lan_evil.xml", false},
        {"..\\lan_evil.xml", false},
        {"", false},
    };
    for (const Case& c : cases) {
        LanguageTextTable table;
        ASSERT_TRUE(table.LoadFromBytes(kGoodFile));
        EXPECT_EQ(table.LoadFromSkin(skin, QString::fromLatin1(c.fileName)), c.loads) << c.fileName;
        EXPECT_EQ(table.Size(), c.loads ? 4 : 0) << c.fileName;
    }
    LanguageTextTable table;
    // An absolute path outside the skin is refused even though the file there exists and is valid.
    EXPECT_FALSE(table.LoadFromSkin(skin, QString::fromStdString((folder / "lan_evil.xml").string())));
}
