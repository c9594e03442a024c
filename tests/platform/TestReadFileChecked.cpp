/*
 * Checks ReadFileChecked, which returns text only for a regular file of at most the given size,
 * with a symlink to one counting. In every other case it returns empty text with flags telling
 * whether the file was missing, too large or not a file.
 */
#include "platform/ReadFileChecked.h"

#include "NotAFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr size_t kLimit = 1024;

TEST(ReadFileChecked, OnlyRegularFilesWithinTheLimitAreRead)
{
    TempFolder folder;
    std::ofstream(folder / "small") << "{\"a\": 1}";
    std::filesystem::create_symlink(folder / "small", folder / "link");
    // Exactly kLimit bytes is still within the limit. The too-large case below writes kLimit + 1.
    std::ofstream(folder / "exact") << std::string(kLimit, 'x');
    for (const char* name : {"small", "link", "exact"}) {
        const FileReadResult read = ReadFileChecked(folder / name, kLimit);
        EXPECT_TRUE(read.Ok()) << name;
        EXPECT_EQ(read.text, name == std::string("exact") ? std::string(kLimit, 'x') : "{\"a\": 1}") << name;
    }

    // A pipe is not even opened for reading, so no writer is waited for.
    for (size_t i = 0; i < std::size(kNotAFileCases); ++i) {
        const NotAFileCase& c = kNotAFileCases[i];
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / ("case" + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(path, c.kind, kLimit + 1));
        const FileReadResult read = ReadFileChecked(path, kLimit);
        EXPECT_FALSE(read.Ok());
        EXPECT_TRUE(read.text.empty());
        EXPECT_EQ(read.Missing(), c.kind == NotAFile::Missing);
        EXPECT_EQ(read.tooLarge, c.kind == NotAFile::TooLarge);
        // Every case other than missing or too large counts as not a file.
        EXPECT_EQ(read.NotAFile(), c.kind != NotAFile::Missing && c.kind != NotAFile::TooLarge);
    }
}

} // namespace
