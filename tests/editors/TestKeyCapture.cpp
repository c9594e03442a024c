/*
 * Tests the path from a pressed key to a key's function: NativeScanCode turns an evdev code, or a
 * native code that is evdev plus kEvdevOffset, into a scan byte with an extended flag,
 * KeyScanTable::Find maps that pair to a table row, and the key editor's capture field turns the
 * row into a name and a function. The first tests check the tables alone: each row has exactly one
 * evdev key, keys sharing a scan byte are split by the extended flag, and unknown keys give
 * nothing. The fixture tests drive the editor: open the keyboard, select F1, show the keyboard
 * page, send keys to the field and read the profile or device.
 */
#include "InputScripts.h"
#include "KeyMacroFixture.h"

#include "editors/capture/NativeScanCode.h"
#include "editors/keys/KeyAssignmentCodec.h"
#include "editors/keys/KeyNameTable.h"
#include "editors/keys/KeyScanTable.h"

#include <linux/input-event-codes.h>

#include <map>
#include <set>

namespace {

using Codec = KeyAssignmentCodec;
using KeyCapture = KeyMacroFixture;
// Keyboard key 1, the one KeyLabelKey names F1.
constexpr int kKeyF1 = 1;

TEST(NativeScanCodes, EveryRowOfTheScanTableHasExactlyOneKeyOfItsOwn)
{
    // Every evdev code that lands on each row, to show the mapping is one to one.
    std::map<int, std::vector<uint32_t>> keysOfRow;
    // Every evdev code below KEY_MAX is tried; codes FromEvdev does not know give an empty
    // optional and are skipped.
    for (uint32_t code = 0; code < KEY_MAX; ++code)
        if (const auto scan = NativeScanCode::FromEvdev(code)) {
            const int row = KeyScanTable::Find(*scan);
            ASSERT_GE(row, 0) << "evdev " << code << " gives a scan code the table lacks";
            keysOfRow[row].push_back(code);
        }
    for (int row = 0; row < KeyScanTable::kRows; ++row) {
        // operator[] makes an empty vector for a row no key reached, so an unreached row fails
        // here with size 0, just as a shared row fails with 2 or more.
        ASSERT_EQ(keysOfRow[row].size(), 1u) << "row " << row;
        // NativeOfRow is the inverse lookup: the native code of the row's single evdev key, that
        // is evdev plus kEvdevOffset.
        EXPECT_EQ(NativeScanCode::NativeOfRow(row), keysOfRow[row][0] + NativeScanCode::kEvdevOffset) << row;
    }
    // Rows are told apart by code and flag: no two rows share both.
    std::set<std::pair<int, bool>> seen;
    for (int row = 0; row < KeyScanTable::kRows; ++row) {
        const auto scan = KeyScanTable::Row(row);
        // insert returns false in .second when the pair is already there, which flags two rows
        // with the same code and flag.
        EXPECT_TRUE(seen.insert({scan.code, scan.extended}).second) << row;
        // Every row of the scan table is a keyboard key of the key table.
        EXPECT_EQ(KeyNameTable::Function(row)[0], 0x20) << row;
    }
    EXPECT_EQ(KeyNameTable::Rows().size(), static_cast<size_t>(KeyNameTable::kRows));
}

TEST(NativeScanCodes, KeysThatMoveOrAreExtendedGiveTheirTableRow)
{
    struct Case {
        uint32_t evdev;
        uint8_t scan;
        bool extended;
        int row;
    };
    // Pairs with the same scan byte, such as Right Alt and Left Alt on 0x38 or Num Lock and Pause
    // on 0x45, reach different rows only through the extended flag.
    const Case cases[] = {
        {KEY_RIGHTALT, 0x38, true, KeyRow::RAlt},   {KEY_LEFTALT, 0x38, false, KeyRow::LAlt},
        {KEY_KPENTER, 0x1C, true, KeyRow::NumEnter}, {KEY_ENTER, 0x1C, false, KeyRow::Enter},
        {KEY_RIGHTCTRL, 0x1D, true, KeyRow::RCtrl}, {KEY_A, 0x1E, false, KeyRow::A},
        {KEY_NUMLOCK, 0x45, true, 86},              {KEY_PAUSE, 0x45, false, 75},
        {KEY_SYSRQ, 0x37, true, 73},                {KEY_KPASTERISK, 0x37, false, 88},
        {KEY_HANJA, 0x71, false, 111},              {KEY_102ND, 0x56, false, 104},
    };
    for (const Case& c : cases) {
        const auto scan = NativeScanCode::FromNative(c.evdev + NativeScanCode::kEvdevOffset);
        ASSERT_TRUE(scan) << c.evdev;
        EXPECT_EQ(scan->code, c.scan) << c.evdev;
        EXPECT_EQ(scan->extended, c.extended) << c.evdev;
        EXPECT_EQ(KeyScanTable::Find(*scan), c.row) << c.evdev;
    }
    // Keys outside the scan table, and evdev code 0, give no scan code.
    for (const uint32_t unknown : {uint32_t{KEY_F13}, uint32_t{KEY_ZENKAKUHANKAKU}, uint32_t{KEY_MUTE}, 0u})
        EXPECT_FALSE(NativeScanCode::FromEvdev(unknown)) << unknown;
    EXPECT_FALSE(NativeScanCode::FromNative(3));
}

// One test per CaptureStroke from CaptureScript; each carries its key events, the text the field
// should show, the option box that should end checked and the function the device should hold.
class KeyCaptureCases : public KeyCapture, public ::testing::WithParamInterface<CaptureStroke> {};

TEST_P(KeyCaptureCases, KeysPressedInTheKeyFieldBecomeTheKeysFunction)
{
    const CaptureStroke& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kKeyF1));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kKeyboard));
    auto* field = Find<QLineEdit>("keyset_keyboard_text_edit");
    field->setFocus();
    // Each event is a table row and a down flag, sent to the field in script order.
    for (const auto& [row, down] : c.stroke.events)
        SendKey(field, row, down);
    // Caught, not typed: the field still has the focus and shows the key's name.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QString::fromLatin1(c.keyText));
    // Only the box whose number is c.option is checked; an option outside 0 to 4 means all five
    // are unchecked.
    for (int option = 0; option < 5; ++option)
        EXPECT_EQ(Find<QAbstractButton>(QStringLiteral("key_ComBox_check_%1").arg(option).toLatin1())->isChecked(),
                  option == c.option)
            << option;
    // Settle lets queued work finish so the write sends the captured function.
    Settle();
    WriteToDevice();
    EXPECT_EQ(DeviceKey(kKeyF1), c.function);
}

INSTANTIATE_TEST_SUITE_P(Script, KeyCaptureCases, ::testing::ValuesIn(CaptureScript()),
                         [](const ::testing::TestParamInfo<CaptureStroke>& p) {
                             // The stroke name becomes the test name, so each must be unique and
                             // use only the characters gtest allows.
                             return std::string(p.param.stroke.name);
                         });

TEST_F(KeyCapture, TheKeyPositionCountsNotTheLayoutsLetter)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kKeyF1));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kKeyboard));
    auto* field = Find<QLineEdit>("keyset_keyboard_text_edit");
    field->setFocus();
    // A French layout types "Q" at the position of A.
    SendKey(field, KeyRow::A, true, false, Qt::Key_Q);
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    // A key the table does not know changes nothing.
    SendNative(field, KEY_F13 + NativeScanCode::kEvdevOffset, true);
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    Settle();
    // Only the profile is checked: this test never writes to the device.
    EXPECT_EQ(ProfileKey(kKeyF1), (Triple{0x20, 0x00, 0x04}));
}

TEST_F(KeyCapture, KeysAreCaughtOnlyWhileTheFieldHasTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kKeyF1));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kKeyboard));
    auto* field = Find<QLineEdit>("keyset_keyboard_text_edit");
    auto* other = Find<QLineEdit>("keyset_macro_cycle_edit");
    other->setFocus();
    // The key goes to another field with the focus, so the capture field must stay empty.
    SendKey(other, KeyRow::B, true);
    EXPECT_TRUE(field->text().isEmpty());
    field->setFocus();
    SendKey(field, KeyRow::B, true);
    EXPECT_EQ(field->text(), QStringLiteral("B"));
}

} // namespace
