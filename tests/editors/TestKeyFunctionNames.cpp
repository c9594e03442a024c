/*
 * Tests KeyFunctionNames against the skin's own language files: which language key names each
 * device key, how a function triple reads with its parameters, and the order of the editor's
 * lists. Language loads a LanguageTextTable from GD_SOURCE_ROOT/skin, so the expected strings are
 * the English and Chinese texts kept there. FunctionText takes a table and, for macros, a list of
 * macro names that the middle byte indexes; a code with no name reads as Function 0x plus its six
 * hex digits, and with an empty table as the bare code.
 */
#include "editors/KeyFunctionNames.h"
#include "ui/LanguageTextTable.h"

#include <gtest/gtest.h>

namespace {

using Triple = KeyFunctionNames::Triple;
using List = KeyFunctionNames::List;

LanguageTextTable Language(const char* file)
{
    LanguageTextTable table;
    // EXPECT, not ASSERT: a failed load is reported, the empty table is still returned, and the
    // checks that use it fail too.
    EXPECT_TRUE(table.Load(QStringLiteral(GD_SOURCE_ROOT "/skin/") + QString::fromLatin1(file))) << file;
    return table;
}

TEST(KeyFunctionNames, KeysAreNamedByKindAndNumber)
{
    const LanguageTextTable english = Language("lan_en.xml");
    struct Case {
        DeviceKind kind;
        int key;
        const char* name;  // empty: the kind has no such key
    };
    // Keys with no name give an empty language key: past the end of a kind, negative, gaps inside
    // the keyboard such as 18, and any headset key.
    const Case cases[] = {
        {DeviceKind::Mouse, 0, "Left button"},     {DeviceKind::Mouse, 1, "Right button"},
        {DeviceKind::Mouse, 2, "Wheel click"},     {DeviceKind::MouseReceiver, 3, "Forward"},
        {DeviceKind::Mouse, 4, "Back"},            {DeviceKind::Mouse, 5, "DPI +"},
        {DeviceKind::Mouse, 6, "DPI -"},           {DeviceKind::Mouse, 9, "DPI shift"},
        {DeviceKind::Mouse, 10, "Fire key"},       {DeviceKind::Mouse, 11, ""},
        {DeviceKind::Mouse, -1, ""},               {DeviceKind::Keyboard, 0, "Esc"},
        {DeviceKind::Keyboard, 1, "F1"},           {DeviceKind::KeyboardReceiver, 64, "A"},
        {DeviceKind::Keyboard, 108, "Space"},      {DeviceKind::Keyboard, 84, "Left Shift"},
        {DeviceKind::Keyboard, 125, "Right Win"},  {DeviceKind::Keyboard, 55, "\\"},
        {DeviceKind::Keyboard, 92, ","},           {DeviceKind::Keyboard, 110, "Fn"},
        {DeviceKind::Keyboard, 16, "Game mode"},   {DeviceKind::Keyboard, 122, "M3"},
        {DeviceKind::Keyboard, 118, "Keypad Enter"}, {DeviceKind::Keyboard, 18, ""},
        {DeviceKind::Keyboard, 169, ""},           {DeviceKind::Keyboard, 170, ""},
        {DeviceKind::Headset, 0, ""},
    };
    for (const Case& c : cases) {
        const QString key = KeyFunctionNames::KeyLabelKey(c.kind, c.key);
        // An empty key is not looked up, so keys with no name compare as the empty string.
        const QString name = key.isEmpty() ? QString() : english.Text(key);
        EXPECT_EQ(name.toStdString(), c.name) << static_cast<int>(c.kind) << " key " << c.key;
    }
}

TEST(KeyFunctionNames, FunctionsReadAsTheirNamesWithTheirParameters)
{
    const LanguageTextTable english = Language("lan_en.xml");
    // The middle byte of a macro triple indexes this list; an index past its end reads as Macro n
    // (no longer in the list), n counting from 1.
    const QStringList macros = {QStringLiteral("Reload"), QStringLiteral("Combo %1")};
    struct Case {
        Triple function;
        const char* text;
    };
    // Parameters come from the last bytes: swing uses 0x83 for right and 0x03 for left, wheel
    // reads 0xFD as -3 (down), fire key reads 0x78 as interval 120 and 0x02 as shots, and 0x71
    // adds a count of times.
    const Case cases[] = {
        {{0x10, 0x01, 0x00}, "Left button"},
        {{0x10, 0x04, 0x00}, "Wheel click"},
        {{0x10, 0x08, 0x00}, "Back"},
        {{0x13, 0x03, 0x00}, "DPI cycle"},
        {{0x20, 0x00, 0x29}, "Esc"},
        {{0x20, 0x01, 0x06}, "Left Ctrl + C"},
        {{0x20, 0x03, 0x04}, "Left Ctrl + Left Shift + A"},
        {{0x20, 0x40, 0x00}, "Right Alt"},
        {{0x30, 0xE9, 0x00}, "Volume up"},
        {{0x30, 0x83, 0x01}, "Media player"},
        {{0x40, 0x02, 0x00}, "Sleep"},
        {{0x72, 0x03, 0x00}, "Gun key 4"},
        {{0x00, 0x00, 0x00}, "Disabled"},
        {{0x11, 0x25, 0x83}, "Swing right ×3"},
        {{0x11, 0x25, 0x03}, "Swing left ×3"},
        {{0x12, 0x00, 0xFD}, "Wheel down ×3"},
        {{0x12, 0x00, 0x03}, "Wheel up ×3"},
        {{0x14, 0x78, 0x02}, "Fire key: 2 shots, interval 120"},
        {{0x70, 0x00, 0x02}, "Macro: Reload"},
        // A name holding a placeholder stays as it is.
        {{0x70, 0x01, 0x00}, "Macro: Combo %1"},
        {{0x71, 0x00, 0x05}, "Macro: Reload, 5 times"},
        {{0x70, 0x02, 0x00}, "Macro 3 (no longer in the list)"},
        {{0x16, 0x90, 0x01}, "DPI shift"},
        {{0xA0, 0x1B, 0x00}, "Game mode"},
        {{0xA0, 0x02, 0x00}, "Smart key"},
        {{0xD0, 0xA2, 0x05}, "M5"},
        {{0x01, 0x02, 0x03}, "Function 0x010203"},
        {{0x20, 0x00, 0xFF}, "Function 0x2000FF"},
        {{0x10, 0x03, 0x00}, "Function 0x100300"},
        {{0xA0, 0x77, 0x00}, "Function 0xA07700"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFunctionNames::FunctionText(c.function, english, macros).toStdString(), c.text)
            << std::hex << int(c.function[0]) << ' ' << int(c.function[1]) << ' ' << int(c.function[2]);
}

TEST(KeyFunctionNames, ChineseTextsComeFromTheChineseTable)
{
    const LanguageTextTable chinese = Language("lan_cn.xml");
    EXPECT_EQ(KeyFunctionNames::FunctionText({0x10, 0x02, 0x00}, chinese), QStringLiteral("右键"));
    EXPECT_EQ(KeyFunctionNames::FunctionText({0x70, 0x00, 0x00}, chinese, {QStringLiteral("M")}),
              QStringLiteral("宏：M"));
    // The text for an unknown function also comes from the table, so Chinese gives 功能 before the
    // code.
    EXPECT_EQ(KeyFunctionNames::FunctionText({0xEE, 0x00, 0x01}, chinese), QStringLiteral("功能 0xEE0001"));
}

TEST(KeyFunctionNames, WithoutTheLanguageTableAnUnknownFunctionStillReadsAsItsCode)
{
    // With an empty table there is no text for an unknown function, so only the hex code remains.
    EXPECT_EQ(KeyFunctionNames::FunctionText({0x01, 0x02, 0x03}, LanguageTextTable()), QStringLiteral("0x010203"));
}

TEST(KeyFunctionNames, EveryLanguageKeyHasBothTexts)
{
    const LanguageTextTable english = Language("lan_en.xml");
    const LanguageTextTable chinese = Language("lan_cn.xml");
    // LanguageKeys lists every key the naming code can ask for, even ones with a space such as
    // keyboard_key_Num Enter, and each must exist in both files.
    const QStringList keys = KeyFunctionNames::LanguageKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("keyboard_key_Num Enter")));
    EXPECT_TRUE(keys.contains(QStringLiteral("keyfunction_unknown_text")));
    for (const QString& key : keys) {
        EXPECT_TRUE(english.Contains(key)) << key.toStdString();
        EXPECT_TRUE(chinese.Contains(key)) << key.toStdString();
    }
}

TEST(KeyFunctionNames, TheEditorsListsKeepTheirOrder)
{
    const LanguageTextTable english = Language("lan_en.xml");
    struct Case {
        List list;
        size_t size;
        size_t position;
        Triple function;
        const char* text;
    };
    // Positions in each list; combo boxes show rows in this order, so a position is a combo index.
    // Keyboard has 142 rows, with Stop loading at 130, the same triple as Media row 10.
    const Case cases[] = {
        {List::MouseButtons, 5, 1, {0x10, 0x04, 0x00}, "Wheel click"},
        {List::Dpi, 3, 2, {0x13, 0x03, 0x00}, "DPI cycle"},
        {List::Media, 18, 10, {0x30, 0x26, 0x02}, "Stop loading"},
        {List::System, 3, 2, {0x40, 0x04, 0x00}, "Wake up"},
        {List::GunKeys, 4, 0, {0x72, 0x00, 0x00}, "Gun key 1"},
        {List::Shortcuts, 11, 10, {0x20, 0x01, 0x2E}, "Left Ctrl + ="},
        {List::Keyboard, 142, 53, {0x20, 0x00, 0x31}, "\\"},
        {List::Keyboard, 142, 130, {0x30, 0x26, 0x02}, "Stop loading"},
        {List::Keyboard, 142, 141, {0xA0, 0x1B, 0x00}, "Game mode"},
    };
    for (const Case& c : cases) {
        const std::vector<KeyFunctionNames::Row> rows = KeyFunctionNames::Rows(c.list);
        ASSERT_EQ(rows.size(), c.size) << static_cast<int>(c.list);
        EXPECT_EQ(rows[c.position].function, c.function) << static_cast<int>(c.list);
        EXPECT_EQ(KeyFunctionNames::FunctionText(rows[c.position].function, english).toStdString(), c.text);
    }
}

} // namespace
