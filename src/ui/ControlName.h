#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Skin control names. Families of controls carry a numeric suffix after their
// last underscore ("key_12", "DPI_slider_3"); names are compared without case.
namespace ControlName {

struct Indexed {
    QString prefix; // up to and including the last underscore: "key_"
    int index = 0;  // the decimal number after it: 12
    bool operator==(const Indexed&) const = default;
};

// "key_12" -> {"key_", 12}. Nothing when the name has no underscore or what
// follows the last one is not a plain decimal number that fits an int
// ("key_", "key_1a", "key_-1", "key_ 1").
std::optional<Indexed> Split(QStringView name);

bool Same(QStringView a, QStringView b);

// Whether name is prefix followed by a number, the prefix compared without
// case: IndexWithPrefix("KEY_7", "key_") is 7.
std::optional<int> IndexWithPrefix(QStringView name, QStringView prefix);

} // namespace ControlName
