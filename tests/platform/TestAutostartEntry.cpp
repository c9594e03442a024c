/*
 * Checks an autostart desktop entry end to end: Enable writes the entry for a program path into
 * the given file, Disable removes it, and Enabled reflects which of the two was done last.
 * EntryText builds the text alone, so its Exec key can be checked without touching disk. A path
 * holding a control character or bytes that are no valid UTF-8 gets no text and no file.
 * DefaultFile lies in an autostart folder under XDG_CONFIG_HOME.
 */
#include "platform/AutostartEntry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file through its stream buffer; a file that cannot be opened yields an empty
// string rather than an error.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Cuts the five characters of "Exec=" from the first line that starts with them; with no such line
// the result is empty.
std::string ExecLine(const std::string& entry)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Exec="))
            return line.substr(5);
    }
    return {};
}

} // namespace

TEST(AutostartEntry, TurnsOnAndOff)
{
    TempFolder folder("gd-autostart");
    // The test does not make the autostart subfolder, so Enable has to succeed where the file's
    // parent folder does not yet exist.
    const AutostartEntry entry(folder.Path() / "autostart/app.desktop");
    EXPECT_FALSE(entry.Enabled());

    ASSERT_TRUE(entry.Enable("/usr/bin/gaming-device"));
    EXPECT_TRUE(entry.Enabled());
    const std::string text = ReadText(entry.File());
    // The group header must come first and Type right after it, each ending in a line feed.
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_EQ(ExecLine(text), "/usr/bin/gaming-device");

    EXPECT_TRUE(entry.Disable());
    EXPECT_FALSE(entry.Enabled());
    EXPECT_TRUE(entry.Disable()) << "turning off what is off is no failure";
}

// The Exec key quotes an argument with reserved characters, escapes inside
// the quotes, then escapes backslashes and percent signs of the value.
TEST(AutostartEntry, ExecKeyQuotesThePath)
{
    struct Case {
        const char* program;
        const char* exec;
    };
    // Worked through the backslash case: the one backslash is escaped to two inside the quotes,
    // then escaping the value doubles each again, so Exec shows four. A percent sign needs no
    // quotes and is only doubled.
    const Case cases[] = {
        {"/opt/gd/bin/gaming-device", "/opt/gd/bin/gaming-device"},
        {"/home/a b/gaming-device", "\"/home/a b/gaming-device\""},
        {"/home/a$b\"c`d/gd", "\"/home/a\\\\$b\\\\\"c\\\\`d/gd\""},
        {"/home/a\\b/gd", "\"/home/a\\\\\\\\b/gd\""},
        {"/home/100%/gd", "/home/100%%/gd"},
    };
    for (const Case& c : cases) {
        const auto text = AutostartEntry::EntryText(c.program);
        ASSERT_TRUE(text) << c.program;
        EXPECT_EQ(ExecLine(*text), c.exec) << c.program;
    }
}

// A launcher reads the entry as UTF-8 lines: a path with a control character
// or with bytes that are no UTF-8 cannot stand in it and nothing is written.
TEST(AutostartEntry, APathWithAControlCharacterOrInvalidUtf8IsRefusedAndNothingIsWritten)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string program;
    };
    // The NUL case uses a std::string literal so the bytes after the NUL stay in the path; the
    // overlong-slash and no-break-space paths are split into two literals so the letter after them
    // is not read into the hex escape.
    const Case refused[] = {
        {"line feed", "/home/a\nb/gd"},
        {"carriage return", "/home/a\rb/gd"},
        {"tab", "/home/a\tb/gd"},
        {"NUL", "/home/a\0b/gd"s},
        {"escape", "/home/a\x1b[31m/gd"},
        {"delete", "/home/a\x7f/gd"},
        {"C1 next line U+0085", "/home/a\xc2\x85/gd"},
        {"C1 control U+009F", "/home/a\xc2\x9f/gd"},
        {"Latin-1 byte", "/home/jos\xe9/gd"},
        {"lone continuation byte", "/home/\x80/gd"},
        {"truncated sequence at the end", "/home/gd\xe4\xb8"},
        {"overlong slash", "/home/a\xc0\xaf" "b/gd"},
        {"overlong three-byte form", "/home/\xe0\x80\xaf/gd"},
        {"surrogate", "/home/\xed\xa0\x80/gd"},
        {"above U+10FFFF", "/home/\xf4\x90\x80\x80/gd"},
        {"invalid lead byte", "/home/\xff/gd"},
    };
    TempFolder folder("gd-autostart");
    const AutostartEntry entry(folder.Path() / "app.desktop");
    // One entry file serves every refused case, so a case that wrote it would also make Enabled
    // true for all cases after it.
    for (const Case& c : refused) {
        EXPECT_FALSE(AutostartEntry::EntryText(c.program)) << c.what;
        EXPECT_FALSE(entry.Enable(c.program)) << c.what;
        EXPECT_FALSE(entry.Enabled()) << c.what;
    }

    // Text beyond ASCII is fine when it is UTF-8.
    const Case accepted[] = {
        {"accented letter", "/home/jos\xc3\xa9/gd"},
        {"CJK", "/home/\xe7\x94\xa8\xe6\x88\xb7/gd"},
        {"emoji (four bytes)", "/home/\xf0\x9f\x8e\xae/gd"},
        {"no-break space U+00A0", "/home/a\xc2\xa0" "b/gd"},
    };
    // An accepted path needs neither quotes nor escapes, so Exec must hold it byte for byte.
    for (const Case& c : accepted) {
        const auto text = AutostartEntry::EntryText(c.program);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(ExecLine(*text), c.program) << c.what;
    }
}

TEST(AutostartEntry, DefaultFileIsInTheDesktopsAutostartFolder)
{
    TempFolder folder("gd-autostart");
    // The old value is copied before setenv, since the pointer from getenv may not survive a
    // change of the environment; it is restored, or removed if it was unset, before any check can
    // end the test.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.PathText().c_str(), 1);
    const auto file = AutostartEntry::DefaultFile();
    old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    // Only the folder and the extension are fixed here; the file's name is left to DefaultFile.
    EXPECT_EQ(file.parent_path(), folder.Path() / "autostart");
    EXPECT_EQ(file.extension(), ".desktop");
}
