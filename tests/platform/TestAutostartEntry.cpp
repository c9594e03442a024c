#include "platform/AutostartEntry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    const AutostartEntry entry(folder.Path() / "autostart/app.desktop");
    EXPECT_FALSE(entry.Enabled());

    ASSERT_TRUE(entry.Enable("/usr/bin/gaming-device"));
    EXPECT_TRUE(entry.Enabled());
    const std::string text = ReadText(entry.File());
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

TEST(AutostartEntry, APathWithALineBreakIsRefusedAndNothingIsWritten)
{
    TempFolder folder("gd-autostart");
    const AutostartEntry entry(folder.Path() / "app.desktop");
    EXPECT_FALSE(AutostartEntry::EntryText("/home/a\nb/gd"));
    EXPECT_FALSE(entry.Enable("/home/a\nb/gd"));
    EXPECT_FALSE(entry.Enabled());
}

TEST(AutostartEntry, DefaultFileIsInTheDesktopsAutostartFolder)
{
    TempFolder folder("gd-autostart");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.PathText().c_str(), 1);
    const auto file = AutostartEntry::DefaultFile();
    old ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(file.parent_path(), folder.Path() / "autostart");
    EXPECT_EQ(file.extension(), ".desktop");
}
