/*
 * Checks the name rules with tables of cases. Split must cut a name after its last underscore into
 * a prefix and a plain decimal index that fits in an int. Same and IndexWithPrefix must compare
 * names without regard to case.
 */
#include "ui/ControlName.h"

#include <gtest/gtest.h>

#include <optional>

TEST(ControlName, SplitsAtTheLastUnderscore)
{
    using ControlName::Indexed;
    struct Case {
        const char* name;
        std::optional<Indexed> expected;
    };
    // Leading zeros are read away, so "key_007" gives prefix "key_" and 7. A sign, a space,
    // trailing letters or a value past 2147483647 gives no split.
    const Case cases[] = {
        {"key_12", Indexed{QStringLiteral("key_"), 12}},
        {"DPI_slider_3", Indexed{QStringLiteral("DPI_slider_"), 3}},
        {"light_0", Indexed{QStringLiteral("light_"), 0}},
        {"key_007", Indexed{QStringLiteral("key_"), 7}},
        {"_5", Indexed{QStringLiteral("_"), 5}},
        {"key__5", Indexed{QStringLiteral("key__"), 5}},
        {"key_2147483647", Indexed{QStringLiteral("key_"), 2147483647}},
        {"closebtn", std::nullopt},
        {"key12", std::nullopt},
        {"key_", std::nullopt},
        {"key_1a", std::nullopt},
        {"key_12_abc", std::nullopt},
        {"key_-1", std::nullopt},
        {"key_+1", std::nullopt},
        {"key_ 1", std::nullopt},
        {"key_2147483648", std::nullopt},
        {"key_99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    // The name is streamed after a failure so the failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(ControlName::Split(QString::fromLatin1(c.name)), c.expected) << c.name;
    // Digits of other scripts are not decimal digits of a name.
    EXPECT_EQ(ControlName::Split(QString::fromUtf8("key_\xd9\xa3")), std::nullopt);
}

TEST(ControlName, ComparesWithoutCase)
{
    EXPECT_TRUE(ControlName::Same(u"closebtn", u"CloseBtn"));
    EXPECT_TRUE(ControlName::Same(u"device_select", u"DEVICE_SELECT"));
    EXPECT_FALSE(ControlName::Same(u"closebtn", u"closebtn2"));
    // Index text is compared as text, so "1" and "01" differ even though both read as 1.
    EXPECT_FALSE(ControlName::Same(u"key_1", u"key_01"));

    struct Case {
        const char* name;
        const char* prefix;
        std::optional<int> index;
    };
    // An index comes back only when the part before it matches the prefix without case and the
    // index itself is valid. "mykey_2" splits to "mykey_", not "key_".
    const Case cases[] = {
        {"KEY_7", "key_", 7},
        {"Light_2", "light_", 2},
        {"light_2", "key_", std::nullopt},
        {"mykey_2", "key_", std::nullopt},
        {"key_", "key_", std::nullopt},
        {"key_x", "key_", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlName::IndexWithPrefix(QString::fromLatin1(c.name), QString::fromLatin1(c.prefix)), c.index)
            << c.name << " " << c.prefix;
}
