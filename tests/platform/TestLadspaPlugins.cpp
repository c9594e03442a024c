// The LADSPA plugin search and the quoting of what goes into a filter-chain's
// configuration text.
#include "LadspaPlugins.h"
#include "SpaJsonText.h"
#include "TempFolder.h"
#include "VoiceChangerGraph.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class LadspaPluginsTest : public ::testing::Test {
protected:
    // ring.so sits in both folders and pitch.so only in the second, and folder.so is a directory,
    // so lookups can test search order, absence and the refusal of anything that is not a file.
    void SetUp() override
    {
        for (const char* folder : {"first", "second"})
            std::filesystem::create_directories(m_folder / folder);
        std::ofstream(m_folder / "second" / "pitch.so") << "x";
        std::ofstream(m_folder / "first" / "ring.so") << "x";
        std::ofstream(m_folder / "second" / "ring.so") << "x";
        std::filesystem::create_directories(m_folder / "second" / "folder.so");
    }
    std::string Folder(const char* name) const { return (m_folder / name).string(); }

    TempFolder m_folder{"gd-ladspa"};
};

TEST_F(LadspaPluginsTest, FindsAPluginInTheFirstFolderOfThePathThatHasIt)
{
    // The search string is a colon-separated list of folders, tried from left to right.
    const LadspaPlugins search(Folder("first") + ":" + Folder("second"));
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> found;
    };
    // ring.so must come from the first folder that has it. An empty name and a name with a folder
    // part find nothing, although ../second/pitch.so would resolve from first.
    const Case cases[] = {
        {"ring.so", m_folder / "first" / "ring.so"},
        {"pitch.so", m_folder / "second" / "pitch.so"},
        {"missing.so", std::nullopt},
        {"folder.so", std::nullopt},        // not a file
        {"", std::nullopt},
        {"../second/pitch.so", std::nullopt}, // a name, never a path
    };
    for (const Case& c : cases)
        EXPECT_EQ(search.Find(c.name), c.found) << '"' << c.name << '"';
}

TEST_F(LadspaPluginsTest, EmptyAndRelativeFoldersOfThePathAreSkipped)
{
    // A relative folder would depend on the program's working folder.
    const auto working = std::filesystem::current_path();
    // Making the temporary folder the working folder lets the relative entries second and first
    // really resolve. Finding nothing therefore proves that they are skipped, not merely missing.
    std::filesystem::current_path(m_folder.Path());
    EXPECT_EQ(LadspaPlugins("::second:first").Find("pitch.so"), std::nullopt);
    // Only the absolute entry counts, so ring.so comes from first although the relative second is
    // listed earlier.
    EXPECT_EQ(LadspaPlugins("second::" + Folder("first") + ":").Find("ring.so"), m_folder / "first" / "ring.so");
    EXPECT_EQ(LadspaPlugins("").Find("ring.so"), std::nullopt) << "a set but empty path searches nothing";
    std::filesystem::current_path(working);
}

TEST_F(LadspaPluginsTest, TheVoiceChangerNeedsBothOfItsPlugins)
{
    // With only the pitch plugin, Find must fail. The ring plugin then goes in another folder,
    // showing that the two plugins may come from different folders of the path.
    std::ofstream(m_folder / "first" / VoiceChangerGraph::kPitchFile) << "x";
    EXPECT_FALSE(VoiceChangerGraph::Find(LadspaPlugins(Folder("first"))).has_value());
    std::ofstream(m_folder / "second" / VoiceChangerGraph::kRingFile) << "x";
    const auto plugins = VoiceChangerGraph::Find(LadspaPlugins(Folder("first") + ":" + Folder("second")));
    ASSERT_TRUE(plugins.has_value());
    EXPECT_EQ(plugins->pitch, m_folder / "first" / VoiceChangerGraph::kPitchFile);
    EXPECT_EQ(plugins->ringModulator, m_folder / "second" / VoiceChangerGraph::kRingFile);
}

TEST(SpaJsonText, AStringCannotEndItsQuotesOrCarryControlCharacters)
{
    struct Case {
        std::string text;
        std::string quoted;
    };
    // Quotes and backslashes get a backslash before them. Control characters (newline, tab and
    // NULs) are dropped, and UTF-8 text passes through unchanged. The explicit length keeps the
    // embedded NUL in the input.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a \"b\" } c", "\"a \\\"b\\\" } c\""},
        {"back\\slash\\", "\"back\\\\slash\\\\\""},
        {std::string("line\nbreak\ttab\0nul", 19), "\"linebreaktabnul\""},
        {"中文 ü", "\"中文 ü\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpaJsonString(c.text), c.quoted);
}

} // namespace
