/*
 * Checks ResourceIndex and SkinPath, which map resource names and relative file names to canonical
 * paths inside a skin folder. ResourceIndex reads res.xml from the skin and keeps entries that
 * have a name and a file staying inside the skin. Paths are checked again at lookup, so a link
 * made after loading is still refused. SkinPath::Resolve canonicalizes a name against the skin and
 * refuses any name that escapes it, holds a null character or passes through a dangling link. Each
 * test gets a fresh skin with an outside sibling folder, reachable through a link.
 */
#include "ui/ResourceIndex.h"
#include "ui/SkinPath.h"

#include "TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const QByteArray& bytes)
{
    // Parent folders are created first so the helper can write into nested skin paths.
    fs::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString Text(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A skin folder inside a temporary folder, with a sibling folder outside it.
struct SkinFolderTest : ::testing::Test {
    TempFolder root;
    // The skin and outside folders sit side by side under one temporary root, so "../outside" from
    // the skin names a real folder.
    fs::path skin = root / "skin";
    fs::path outside = root / "outside";

    void SetUp() override
    {
        fs::create_directories(skin / "XML");
        fs::create_directories(outside);
        WriteFile(outside / "secret.xml", "<x/>");
        // skin/linked points at the outside folder, so a path through it looks as if it is inside
        // the skin but resolves outside.
        fs::create_directory_symlink(outside, skin / "linked");
    }
};

} // namespace

TEST_F(SkinFolderTest, NamesMapToFilesInTheSkin)
{
    WriteFile(skin / "res.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Resources>\n"
              "  <Resource name=\"XML_MAIN\" file=\"XML/MainWnd.xml\"/>\n"
              "  <Resource name=\"XML_MSG\" file=\"XML\\MsgWnd.xml\"/>\n"
              "  <Resource name=\"XML_DEVICE\" file=\"XML/DeviceXml/./mousedevice.xml\"/>\n"
              "  <Resource name=\"xml_main\" file=\"XML/Other.xml\"/>\n"
              "  <Resource name=\"UP\" file=\"../outside/secret.xml\"/>\n"
              "  <Resource name=\"UP_INSIDE\" file=\"XML/../../outside/secret.xml\"/>\n"
              "  <Resource name=\"ABSOLUTE\" file=\"" + Text(outside / "secret.xml").toUtf8() + "\"/>\n"
              "  <Resource name=\"LINK\" file=\"linked/secret.xml\"/>\n"
              "  <Resource name=\"EMPTY\" file=\"\"/>\n"
              "  <Resource name=\"DOT\" file=\".\"/>\n"
              "  <Resource file=\"XML/NoName.xml\"/>\n"
              "</Resources>\n");
    ResourceIndex index;
    ASSERT_TRUE(index.Load(Text(skin)));

    const QString canonicalSkin = Text(fs::canonical(skin));
    struct Case {
        const char* name;
        std::optional<QString> path;
    };
    // Names match without case, and the first entry of a duplicate name is kept, so xml_Main still
    // gives MainWnd.xml. Backslashes become slashes and "." steps drop out. Any path leaving the
    // skin by parent steps, absolute form or link gives nothing, and so does an empty or "." file.
    const Case cases[] = {
        {"XML_MAIN", canonicalSkin + "/XML/MainWnd.xml"},
        {"xml_Main", canonicalSkin + "/XML/MainWnd.xml"},
        {"XML_MSG", canonicalSkin + "/XML/MsgWnd.xml"},
        {"XML_DEVICE", canonicalSkin + "/XML/DeviceXml/mousedevice.xml"},
        {"UP", std::nullopt},
        {"UP_INSIDE", std::nullopt},
        {"ABSOLUTE", std::nullopt},
        {"LINK", std::nullopt},
        {"EMPTY", std::nullopt},
        {"DOT", std::nullopt},
        {"XML_NONE", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.FilePath(QString::fromLatin1(c.name)), c.path) << c.name;
    // Three entries survive: XML_MAIN, XML_MSG and XML_DEVICE.
    EXPECT_EQ(index.Size(), 3);
}

TEST_F(SkinFolderTest, LinkMadeAfterLoadingIsRefusedAtLookup)
{
    WriteFile(skin / "res.xml", "<Resources><Resource name=\"XML_MAIN\" file=\"Later/MainWnd.xml\"/></Resources>");
    ResourceIndex index;
    ASSERT_TRUE(index.Load(Text(skin)));
    ASSERT_TRUE(index.FilePath(QStringLiteral("XML_MAIN")).has_value());

    // The link is made only after Load, so the earlier lookup succeeded and this one must fail.
    fs::create_directory_symlink(outside, skin / "Later");
    EXPECT_EQ(index.FilePath(QStringLiteral("XML_MAIN")), std::nullopt);
}

TEST_F(SkinFolderTest, MissingOrGarbledIndexIsEmpty)
{
    ResourceIndex index;
    // Before res.xml exists, Load fails and the index stays empty.
    EXPECT_FALSE(index.Load(Text(skin)));
    EXPECT_EQ(index.Size(), 0);

    // An empty file, an unclosed root, a wrong root and raw bytes must each fail to load.
    const QByteArray garbled[] = {
        "",
        "<Resources><Resource name=\"XML_MAIN\" file=\"XML/MainWnd.xml\"/>",
        "<Other><Resource name=\"XML_MAIN\" file=\"XML/MainWnd.xml\"/></Other>",
        QByteArray("\x00\x01\x02", 3),
    };
    for (const QByteArray& bytes : garbled) {
        WriteFile(skin / "res.xml", bytes);
        EXPECT_FALSE(index.Load(Text(skin))) << bytes.toStdString();
        // No garbled file may yield the entry, even the two whose markup names XML_MAIN.
        EXPECT_EQ(index.FilePath(QStringLiteral("XML_MAIN")), std::nullopt);
    }
}

TEST_F(SkinFolderTest, SkinPathRefusesNamesOutsideTheSkin)
{
    const QString canonicalSkin = Text(fs::canonical(skin));
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"lan_cn.xml"), canonicalSkin + "/lan_cn.xml");
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML\\Menus\\macro_action_menu.xml"),
              canonicalSkin + "/XML/Menus/macro_action_menu.xml");
    // A parent step that stays inside the skin is allowed and folded away.
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML/../lan_en.xml"), canonicalSkin + "/lan_en.xml");
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"..\\outside\\secret.xml"), std::nullopt);
    // The length 7 keeps the embedded null character, which must be refused.
    EXPECT_EQ(SkinPath::Resolve(Text(skin), QString::fromUtf8("XML/a\0b", 7)), std::nullopt);
    // A skin folder that does not exist gives no path.
    EXPECT_EQ(SkinPath::Resolve(Text(root / "no_skin"), u"lan_cn.xml"), std::nullopt);
}

// A link whose target is missing cannot be followed yet; where it would lead
// is decided by whoever makes the target later, so it is refused before and
// after the target appears.
TEST_F(SkinFolderTest, SkinPathRefusesDanglingLinks)
{
    // Sets up links to missing targets outside and inside the skin, plus a pair of links that
    // point at each other.
    fs::create_symlink(outside / "later.xml", skin / "XML" / "later.xml");
    fs::create_directory_symlink(outside / "later_folder", skin / "XML" / "later_folder");
    fs::create_symlink(skin / "XML" / "inside_later.xml", skin / "XML" / "points_inside.xml");
    fs::create_symlink(skin / "XML" / "loop_b.xml", skin / "XML" / "loop_a.xml");
    fs::create_symlink(skin / "XML" / "loop_a.xml", skin / "XML" / "loop_b.xml");
    const char16_t* const names[] = {
        u"XML/later.xml",
        u"XML\\later.xml",
        u"XML/later_folder/page.xml",
        u"XML/later_folder/deeper/page.xml",
        u"XML/points_inside.xml",
        u"XML/loop_a.xml",
        u"XML/loop_a.xml/page.xml",
    };
    for (const char16_t* name : names)
        EXPECT_EQ(SkinPath::Resolve(Text(skin), name), std::nullopt) << QString::fromUtf16(name).toStdString();

    // Creating the targets turns the outside links into links that lead out of the skin.
    WriteFile(outside / "later.xml", "<x/>");
    fs::create_directories(outside / "later_folder");
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML/later.xml"), std::nullopt);
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML/later_folder/page.xml"), std::nullopt);

    // Names of files that do not exist yet, and links that resolve inside, are fine.
    const QString canonicalSkin = Text(fs::canonical(skin));
    WriteFile(skin / "XML" / "inside_later.xml", "<x/>");
    // Once its target exists inside the skin, the link resolves, and the result keeps the link's
    // own name.
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML/points_inside.xml"), canonicalSkin + "/XML/points_inside.xml");
    // A path through folders that do not exist yet resolves to its place under the skin.
    EXPECT_EQ(SkinPath::Resolve(Text(skin), u"XML/New/page.xml"), canonicalSkin + "/XML/New/page.xml");
}
