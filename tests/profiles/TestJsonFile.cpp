/*
 * Checks JsonFile's store and read helpers, the plain-file-name check and TextConvert's wide-text
 * helpers, each test on real files in its own TempFolder. Stores go through a temporary sibling
 * that then replaces the target. Several tests therefore check that the folder afterwards holds
 * only the target, that the target keeps its mode, and that it survives a cut-short or refused
 * write. A failed unchecked store is reported through the FileNotices singleton, which the notice
 * test resets before it counts.
 */
#include "ProfileTestSupport.h"
#include "ReadOnlyFolder.h"

#include "platform/FileNotices.h"
#include "profiles/JsonFile.h"
#include "platform/PlainFileName.h"
#include "profiles/TextConvert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(JsonFile, StoresStyledTextThatReadsBack)
{
    TempFolder dir;
    Json::Value value;
    value["b"] = 2;
    value["a"]["name"] = "配置一";
    StoreJsonFile(dir / "x.Json", value);

    EXPECT_EQ(ReadJsonFile(dir / "x.Json"), value);
    const std::string text = ReadFileText(dir / "x.Json");
    // Expected layout: keys in sorted order ("a" before "b", though "b" was set first),
    // three-space indentation, an object value starting on the line after its key, and a final
    // newline. The Chinese text is kept as raw UTF-8.
    EXPECT_EQ(text, "{\n   \"a\" : \n   {\n      \"name\" : \"配置一\"\n   },\n   \"b\" : 2\n}\n");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"x.Json"}) << "no temporary file is left behind";
}

TEST(JsonFile, UnreadableFilesReadAsNull)
{
    TempFolder dir;
    WriteText(dir / "empty.json", "");
    WriteText(dir / "broken.json", "{\"a\": ");
    std::filesystem::create_directory(dir / "folder.json");
    // A missing file, an empty one, half-written JSON and a directory all read as a null value, so
    // callers test isNull() instead of catching errors.
    for (const char* name : {"missing.json", "empty.json", "broken.json", "folder.json"})
        EXPECT_TRUE(ReadJsonFile(dir / name).isNull()) << name;

    // Line and block comments in the file are accepted when reading.
    WriteText(dir / "comments.json", "// shipped\n{ /* the list */ \"a\": 1 }\n");
    EXPECT_EQ(ReadJsonFile(dir / "comments.json")["a"].asInt(), 1);
}

TEST(JsonFile, ReplacingKeepsThePermissionsOfTheOldFile)
{
    TempFolder dir;
    StoreJsonFile(dir / "p.Json", Json::Value(1));
    std::filesystem::permissions(dir / "p.Json", std::filesystem::perms(0640));
    // The second store replaces the file, yet the mode set just before must carry over to the
    // replacement.
    StoreJsonFile(dir / "p.Json", Json::Value(2));
    EXPECT_EQ(std::filesystem::status(dir / "p.Json").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(ReadJsonFile(dir / "p.Json").asInt(), 2);
}

// A save that runs out of space half-way: the child process may write only a
// few bytes per file, as on a full disk, and the old profile must stay whole.
TEST(JsonFile, SaveCutShortLeavesTheOldFileWhole)
{
    TempFolder dir;
    const auto file = dir / "profile.Json";
    Json::Value old;
    old["profilename"] = "profile1";
    StoreJsonFile(file, old);
    const std::string before = ReadFileText(file);

    Json::Value large;
    for (Json::ArrayIndex i = 0; i < 2000; ++i)
        large["Device"][0]["KeyList"][i]["Assignment"] = i;

    // The size limit is set only in a forked child, so it cannot cut short the test process's own
    // writes; the child reports through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the
        // child. With only 64 bytes allowed, the 2000-key document cannot be written whole. Exit 0
        // only if the checked store fails with EFBIG and the unchecked one also returns false.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const FileWriteResult replaced = StoreJsonFileChecked(file, large);
        ::_exit(!replaced && replaced.error == EFBIG && !StoreJsonFile(file, large) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short save is reported as not replaced, with its reason";

    // The old text is intact byte for byte, and no temporary file remains beside it.
    EXPECT_EQ(ReadFileText(file), before);
    EXPECT_EQ(ReadJsonFile(file), old);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"profile.Json"});
}

// A save nobody waits for tells FileNotices once per failing file; a checked
// save leaves the telling to its caller, and either clears the file when it
// saves again.
TEST(JsonFile, FailedSavesGoToTheNoticesOnceAndCheckedOnesToTheCaller)
{
    TempFolder dir;
    const auto file = dir / "p.Json";
    StoreJsonFile(file, Json::Value(1));
    FileNotices& hub = FileNotices::Instance();
    hub.Reset();
    std::vector<FileNotice> heard;
    hub.AddListener([&heard](const FileNotice& n) { heard.push_back(n); });
    {
        const ReadOnlyFolder readOnly(dir.Path());
        const FileWriteResult checked = StoreJsonFileChecked(file, Json::Value(2));
        EXPECT_EQ(checked.error, EACCES);
        EXPECT_EQ(checked.file, file);
        // A checked store leaves reporting to its caller, so nothing is heard yet.
        EXPECT_TRUE(heard.empty());
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(StoreJsonFile(file, Json::Value(i)));
        EXPECT_FALSE(StoreFileText(file, "x"));
    }
    // Ten failed unchecked JSON stores and one failed text store of the same file yield a single
    // notice.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].file, file);
    EXPECT_EQ(heard[0].error, EACCES);
    EXPECT_EQ(ReadJsonFile(file).asInt(), 1);

    // A successful checked store clears the file's failing mark.
    EXPECT_TRUE(StoreJsonFileChecked(file, Json::Value(3)));
    EXPECT_FALSE(hub.IsFailing(file));
    hub.Reset();
}

TEST(JsonFile, StrayTemporaryFileFromACrashDoesNotHideTheProfile)
{
    TempFolder dir;
    StoreJsonFile(dir / "a.Json", Json::Value("kept"));
    // A half-written file named like a leftover temporary must not be read in place of the
    // profile.
    WriteText(dir / ".a.Json.123.0.0000abcd", "{\"half");
    EXPECT_EQ(ReadJsonFile(dir / "a.Json").asString(), "kept");
}

TEST(JsonFile, TimeStampNamesHaveTheListFormat)
{
    const std::string name = MakeTimeStampName();
    EXPECT_TRUE(IsTimeStampName(name)) << name;

    std::set<std::string> made;
    for (int i = 0; i < 5; ++i)
        made.insert(MakeUniqueTimeStampName([&](const std::string& n) { return made.count(n) > 0; }));
    EXPECT_EQ(made.size(), 5u) << "names made in one millisecond still differ";
}

TEST(JsonFile, PlainFileNames)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"2022_11_01_09_05_07_042", true}, {"a.b", true}, {"", false}, {".", false}, {"..", false},
        {"../x", false}, {"/etc/passwd", false}, {"a/b", false}, {"a\\b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
    // An embedded NUL, which a C string could not carry, is refused.
    EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST(TextConvert, WideTextRoundTripsAndComparesWithoutCase)
{
    EXPECT_EQ(WideToUtf8(Utf8ToWide("Profil é 配置")), "Profil é 配置");
    EXPECT_TRUE(EqualsIgnoringCase(L"PROFILE1", L"profile1"));
    EXPECT_TRUE(EqualsIgnoringCase(L"ÉTÉ", L"été"));
    EXPECT_FALSE(EqualsIgnoringCase(L"profile1", L"profile10"));
    EXPECT_TRUE(IsBlank(L" \t "));
    EXPECT_FALSE(IsBlank(L" a "));
}

TEST(TextConvert, ControlCharactersBecomeOneSpace)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* clean;
    } cases[] = {
        {L"plain name", L"plain name"},
        {L"a\tb\r\nc", L"a b c"},
        {L"\x1b[31mred", L" [31mred"},
        {L"x\x7f\x85y", L"x y"},
        {L"evil\x202Egnp.exe", L"evil gnp.exe"},
        {L"isolate\x2066x\x2069", L"isolate x "},
        {L"配置 \U0001F3AE\x200D\U0001F525", L"配置 \U0001F3AE\x200D\U0001F525"},
    };
    // Each run of control or text-direction characters becomes one space: "\r\n" collapses to one
    // space, as do DEL followed by U+0085, ESC, the U+202E override and each U+2066/U+2069
    // isolate. The U+200D joiner inside the emoji sequence is kept.
    for (const auto& c : cases)
        EXPECT_EQ(WithoutControlCharacters(c.text), c.clean);
}
