#include "platform/AutostartEntry.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <string_view>
#include <system_error>

namespace {

// One argument of an Exec key: quoted when it holds a reserved character, with
// ", `, $ and \ escaped inside the quotes; then the string-value escape of
// backslashes and the field-code escape of %.
std::optional<std::string> ExecArgument(std::string_view argument)
{
    constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
    std::string quoted;
    if (argument.find_first_of(reserved) == std::string_view::npos) {
        quoted = argument;
    } else {
        quoted = "\"";
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    std::string value;
    for (const char c : quoted) {
        if (c == '\n' || c == '\r')
            return std::nullopt;
        if (c == '\\')
            value += '\\';
        if (c == '%')
            value += '%';
        value += c;
    }
    return value;
}

} // namespace

AutostartEntry::AutostartEntry(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path AutostartEntry::DefaultFile()
{
    return UserFolders::AutostartFolder() / (std::string(GD_APP_ID) + ".desktop");
}

bool AutostartEntry::Enabled() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(m_file, ec);
}

std::optional<std::string> AutostartEntry::EntryText(const std::filesystem::path& program)
{
    const auto exec = ExecArgument(program.string());
    if (!exec)
        return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Gaming device\n"
           "Exec=" + *exec + "\n"
           "Icon=" GD_APP_ID "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::Enable(const std::filesystem::path& program) const
{
    const auto text = EntryText(program);
    return text && WriteFileAtomicallyCreatingFolder(m_file, *text);
}

bool AutostartEntry::Disable() const
{
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
    return !Enabled();
}
