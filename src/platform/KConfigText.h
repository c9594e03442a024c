#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a KDE configuration file (KConfig's format: "[Group]" headers,
// "Key=Value" entries, "#" comments) with entries read and changed in place.
// A change touches the one line of its entry, or adds one; every other line,
// comment and group stays as it was, byte for byte.
//
// As KConfig reads it: a group may appear more than once and its last entry of
// a key counts; "Key[$e]=" is the key with a flag, "Key[de]=" another key (a
// translation); "[$i]" marks the whole file, a group or an entry immutable.
class KConfigText {
public:
    explicit KConfigText(std::string_view text);

    // The value of key in group (top-level group names such as "Mouse"); none
    // when absent.
    std::optional<std::string> Value(std::string_view group, std::string_view key) const;
    // True when the file, the group or the entry is immutable: KDE does not
    // take a change of it, and SetValue leaves it.
    bool Immutable(std::string_view group, std::string_view key) const;
    // Sets key in group to value (a value without line breaks); false when the
    // entry is immutable.
    bool SetValue(std::string_view group, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    struct Line {
        std::string text;     // without its line end
        std::string end;      // "\n", "\r\n" or "" (a last line without one)
        int group = -1;       // index into m_groups of the group it belongs to; -1 before any
        bool header = false;
        std::string key;      // an entry's key (without flags); empty for other lines
        bool immutableEntry = false;
    };
    struct Group {
        std::string name;
        bool immutable = false;
    };

    // The line of the last entry of key in group; -1 when there is none.
    int FindEntry(std::string_view group, std::string_view key) const;
    void Parse(std::string_view text);

    std::vector<Line> m_lines;
    std::vector<Group> m_groups;
    bool m_fileImmutable = false;
};
