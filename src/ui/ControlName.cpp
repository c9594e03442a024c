/*
 * Split does the parsing: it cuts a name after its last underscore and reads the rest as a number.
 * IndexWithPrefix compares Split's prefix with the given one without case.
 */
#include "ui/ControlName.h"

#include <limits>

namespace ControlName {

std::optional<Indexed> Split(QStringView name)
{
    const qsizetype underscore = name.lastIndexOf(u'_');
    if (underscore < 0)
        return std::nullopt;
    const QStringView digits = name.mid(underscore + 1);
    if (digits.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : digits) {
        // Only ASCII digits: QChar::isDigit would also take other scripts' digits.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so "key_99999999999" is refused before value grows past long
        // long. Leading zeros pass: "key_007" is 7.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // The prefix keeps the name's own case.
    return Indexed{name.left(underscore + 1).toString(), static_cast<int>(value)};
}

bool Same(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<int> IndexWithPrefix(QStringView name, QStringView prefix)
{
    const std::optional<Indexed> split = Split(name);
    if (!split || !Same(split->prefix, prefix))
        return std::nullopt;
    return split->index;
}

} // namespace ControlName
