/*
 * Parses KConfig text into a list of lines and a list of groups in order of appearance. Each line
 * keeps its exact text and line end, along with its group index, header mark, key and immutable
 * flag. Value and Immutable look entries up through FindEntry, which walks the lines from the end.
 * SetValue rewrites or inserts a single Line, and Text joins all lines back, so untouched lines
 * come out unchanged.
 */
#include "platform/KConfigText.h"

namespace {

std::string_view Trim(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// The bracketed parts of a header line ("[A][B][$i]" -> A, B, $i); none when
// the line is not a header.
std::vector<std::string_view> HeaderParts(std::string_view line)
{
    std::vector<std::string_view> parts;
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return parts;
    while (!line.empty()) {
        // Any text after a closing bracket that does not open another bracket means the line is
        // not a header, so "[A] x" gives no parts.
        if (line.front() != '[')
            return {};
        // "\]" inside a name is an escaped bracket.
        size_t close = 1;
        // Stops at the first ']' that has no backslash before it, so "[a\]b]" yields the single
        // part a\]b, kept as written with its backslash.
        while (close < line.size() && !(line[close] == ']' && line[close - 1] != '\\'))
            ++close;
        if (close >= line.size())
            return {};
        parts.push_back(line.substr(1, close - 1));
        line = Trim(line.substr(close + 1));
    }
    return parts;
}

// True for a flag part such as "$i" or "$ie". Both "$e" and a bare "$" are false.
bool HasImmutableFlag(std::string_view flags) { return flags.size() > 1 && flags.front() == '$' && flags.find('i') != std::string_view::npos; }

} // namespace

KConfigText::KConfigText(std::string_view text) { Parse(text); }

void KConfigText::Parse(std::string_view text)
{
    // The index of the group that the following lines belong to. Lines before the first header get
    // -1.
    int group = -1;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        Line line;
        std::string_view body = text.substr(0, newline);
        if (newline == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(newline + 1);
            line.end = "\n";
            // The "\r\n" ending is remembered per line, so Text writes each line back with the
            // same ending.
            if (!body.empty() && body.back() == '\r') {
                body.remove_suffix(1);
                line.end = "\r\n";
            }
        }
        line.text = std::string(body);
        const std::string_view trimmed = Trim(body);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const std::vector<std::string_view> parts = HeaderParts(trimmed);
            // A line that starts with '[' but is rejected by HeaderParts stays an ordinary line
            // with an empty key: it is neither a header nor an entry.
            if (!parts.empty()) {
                Group g;
                size_t names = parts.size();
                // Only the last part is checked for the flag, so "[Mouse][$i]" makes the group
                // Mouse immutable.
                if (HasImmutableFlag(parts.back())) {
                    g.immutable = true;
                    --names;
                }
                // After some group has appeared, a lone "[$i]" only marks its own line as a
                // header. The lines that follow stay in the previous group.
                if (names == 0) {
                    // "[$i]" before the first group makes the whole file immutable.
                    if (group < 0)
                        m_fileImmutable = true;
                } else {
                    // Nested group names are joined with "][", so "[A][B]" becomes the group
                    // "A][B".
                    for (size_t i = 0; i < names; ++i)
                        g.name += (i ? "][" : "") + std::string(parts[i]);
                    m_groups.push_back(g);
                    group = static_cast<int>(m_groups.size()) - 1;
                }
                line.header = true;
            }
        } else if (!trimmed.empty() && trimmed.front() != '#') {
            if (const size_t equals = trimmed.find('='); equals != std::string_view::npos) {
                std::string_view key = Trim(trimmed.substr(0, equals));
                // Flags after the key ("Key[$e]"), or a locale ("Key[de]"), which makes it another key.
                if (const size_t open = key.find('['); open != std::string_view::npos) {
                    const std::string_view options = key.substr(open);
                    const std::vector<std::string_view> parts = HeaderParts(options);
                    bool flagsOnly = !parts.empty();
                    for (std::string_view part : parts)
                        flagsOnly = flagsOnly && !part.empty() && part.front() == '$';
                    if (flagsOnly) {
                        for (std::string_view part : parts)
                            line.immutableEntry = line.immutableEntry || HasImmutableFlag(part);
                        key = Trim(key.substr(0, open));
                    } else {
                        // A locale, or any part not starting with '$', empties the key, so
                        // "Key[de]=" is never taken for Key.
                        key = {};
                    }
                }
                line.key = std::string(key);
            }
        }
        line.group = group;
        m_lines.push_back(std::move(line));
    }
}

int KConfigText::FindEntry(std::string_view group, std::string_view key) const
{
    // Walks backwards so that the last entry of the key wins, even across repeated appearances of
    // the same group.
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i) {
        const Line& line = m_lines[static_cast<size_t>(i)];
        if (!line.header && line.group >= 0 && line.key == key && m_groups[static_cast<size_t>(line.group)].name == group)
            return i;
    }
    return -1;
}

std::optional<std::string> KConfigText::Value(std::string_view group, std::string_view key) const
{
    const int at = FindEntry(group, key);
    if (at < 0)
        return std::nullopt;
    const std::string& text = m_lines[static_cast<size_t>(at)].text;
    // Takes everything after the line's first '=', trimmed: " Key[$e] = 5 " gives "5".
    return std::string(Trim(std::string_view(text).substr(text.find('=') + 1)));
}

bool KConfigText::Immutable(std::string_view group, std::string_view key) const
{
    if (m_fileImmutable)
        return true;
    // If any appearance of the group is flagged immutable, the key is locked, even when the entry
    // sits under a different appearance.
    for (const Group& g : m_groups)
        if (g.name == group && g.immutable)
            return true;
    const int at = FindEntry(group, key);
    return at >= 0 && m_lines[static_cast<size_t>(at)].immutableEntry;
}

bool KConfigText::SetValue(std::string_view group, std::string_view key, std::string_view value)
{
    if (Immutable(group, key))
        return false;
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (const int at = FindEntry(group, key); at >= 0) {
        // The whole line becomes "key=value", so the old line's indentation, spacing and flags
        // such as [$e] are dropped.
        m_lines[static_cast<size_t>(at)].text = entry;
        return true;
    }
    // After the last entry of the group's last appearance; a new group at the end.
    int groupIndex = -1;
    for (int g = static_cast<int>(m_groups.size()) - 1; g >= 0 && groupIndex < 0; --g)
        if (m_groups[static_cast<size_t>(g)].name == group)
            groupIndex = g;
    // New lines copy the first line's ending. An empty file, or one whose only line has no ending,
    // gets "\n".
    const std::string lineEnd = !m_lines.empty() && m_lines.front().end == "\r\n" ? "\r\n" : "\n";
    if (groupIndex < 0) {
        if (!m_lines.empty()) {
            // A last line without an ending gets one first; otherwise the new lines would join it.
            if (m_lines.back().end.empty())
                m_lines.back().end = lineEnd;
            // Leaves a blank line between the earlier content and the new group, unless the file
            // already ends with a blank line.
            if (!Trim(m_lines.back().text).empty())
                m_lines.push_back({"", lineEnd, m_lines.back().group, false, {}, false});
        }
        m_groups.push_back({std::string(group), false});
        groupIndex = static_cast<int>(m_groups.size()) - 1;
        m_lines.push_back({"[" + std::string(group) + "]", lineEnd, groupIndex, true, {}, false});
        m_lines.push_back({entry, lineEnd, groupIndex, false, std::string(key), false});
        return true;
    }
    size_t insertAt = 0;
    // insertAt ends up just after the last header or non-blank line of the group's last
    // appearance, so trailing blank lines stay below the new entry. The group's header line
    // guarantees insertAt is at least 1.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].group == groupIndex && (m_lines[i].header || !Trim(m_lines[i].text).empty()))
            insertAt = i + 1;
    // If that line was the file's last and had no ending, it gets one so that the inserted entry
    // starts on its own line.
    if (m_lines[insertAt - 1].end.empty())
        m_lines[insertAt - 1].end = lineEnd;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   Line{entry, lineEnd, groupIndex, false, std::string(key), false});
    return true;
}

std::string KConfigText::Text() const
{
    std::string text;
    for (const Line& line : m_lines)
        text += line.text + line.end;
    return text;
}
