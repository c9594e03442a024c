#include "platform/AutostartEntry.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

#include <string_view>
#include <system_error>

namespace {

// True when text is well-formed UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF) without a control character (C0, DEL or C1): the desktop
// entry is a UTF-8 file of lines, and a launcher must run the path it shows.
bool IsPrintableUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = code << 6 | (next & 0x3Fu);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

// One argument of an Exec key: quoted when it holds a reserved character, with
// ", `, $ and \ escaped inside the quotes; then the string-value escape of
// backslashes and the field-code escape of %.
std::optional<std::string> ExecArgument(std::string_view argument)
{
    if (!IsPrintableUtf8(argument))
        return std::nullopt;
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
