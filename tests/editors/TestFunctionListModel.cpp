/*
 * Checks FunctionListModel, the list model that shows one KeyFunctionNames list as rows of
 * function names in the language in use. Each test builds the model from a List and the shared
 * SkinContext, then compares its rows with KeyFunctionNames::Rows and FunctionText, reading
 * expected texts through T. Further checks cover the single dataChanged signal on a language
 * switch, the FunctionAt and RowOf lookups, the packed int under FunctionRole, and a QComboBox
 * using the model, whose currentData is the packed function.
 */
#include "EditorSkinFixture.h"

#include "editors/common/FunctionListModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QSignalSpy>

namespace {

using List = KeyFunctionNames::List;
using FunctionListModelTest = EditorSkinFixture;

// Both loop tests walk this array, so only the lists named here are checked row by row.
const List kLists[] = {List::MouseButtons, List::Dpi, List::Media, List::System,
                       List::GunKeys, List::Shortcuts, List::Keyboard, List::Device};

TEST_F(FunctionListModelTest, EveryRowShowsItsFunctionInTheLanguageInUse)
{
    for (const List list : kLists) {
        FunctionListModel model(list, SkinContext::Instance());
        // Fatal mode makes the Qt model tester stop at the first broken model rule, such as an
        // index that disagrees with rowCount, instead of only warning.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const auto rows = KeyFunctionNames::Rows(list);
        ASSERT_EQ(model.rowCount(), static_cast<int>(rows.size()));
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex index = model.index(r);
            const QString text = index.data().toString();
            // The display text must equal FunctionText for the same row of Rows, so the model adds
            // no naming of its own and uses the context's current texts.
            EXPECT_EQ(text, KeyFunctionNames::FunctionText(rows[static_cast<size_t>(r)].function,
                                                           SkinContext::Instance().Texts()));
            EXPECT_FALSE(text.isEmpty()) << static_cast<int>(list) << " row " << r;
            // Function 0x is how FunctionText reads a code it has no name for, so this rejects any
            // list row holding an unnamed function.
            EXPECT_FALSE(text.startsWith(QStringLiteral("Function 0x"))) << text.toStdString();
        }
    }
    // Some rows as a user reads them.
    struct Case {
        List list;
        int row;
        QString text;
    };
    const Case cases[] = {
        {List::MouseButtons, 0, T("mouse_key_left")},
        {List::Dpi, 2, T("mouse_key_DPI_loop")},
        {List::Media, 17, T("media_mail")},
        {List::GunKeys, 3, T("gun_4_txt")},
        {List::Shortcuts, 4, T("keyboard_key_LCtrl") + QStringLiteral(" + ") + T("keyboard_key_C")},
    };
    // A fresh model per case: the row number is the position in the list, e.g. row 17 of Media
    // reads media_mail.
    for (const Case& c : cases)
        EXPECT_EQ(FunctionListModel(c.list, SkinContext::Instance()).index(c.row).data().toString(), c.text) << c.text.toStdString();
}

TEST_F(FunctionListModelTest, TextsFollowALanguageChange)
{
    FunctionListModel model(List::System, SkinContext::Instance());
    // The spy is attached before the switch so the one dataChanged for the whole language change
    // is counted; with none, attached views would keep showing the old texts.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 1 of System is the sleep function, read once in English so it can be compared after the
    // switch.
    const QString english = model.index(1).data().toString();
    SetLanguage("lan_cn.xml");
    EXPECT_EQ(changed.count(), 1);
    const QString chinese = model.index(1).data().toString();
    EXPECT_EQ(chinese, T("system_sleep"));
    EXPECT_NE(chinese, english);
}

TEST_F(FunctionListModelTest, RowsAndFunctionsLookUpEachOther)
{
    for (const List list : kLists) {
        FunctionListModel model(list, SkinContext::Instance());
        for (int r = 0; r < model.rowCount(); ++r) {
            const auto function = model.FunctionAt(r);
            ASSERT_TRUE(function);
            // A function named twice in a list is found at its first row.
            EXPECT_LE(model.RowOf(*function), r);
            EXPECT_EQ(model.FunctionAt(model.RowOf(*function)), function);
            // FunctionRole carries the triple packed into one int, and Unpack must restore it
            // exactly.
            const int packed = model.index(r).data(FunctionListModel::FunctionRole).toInt();
            EXPECT_EQ(FunctionListModel::Unpack(packed), *function);
        }
        // Rows out of range on either side give an empty optional, not a function.
        EXPECT_FALSE(model.FunctionAt(-1));
        EXPECT_FALSE(model.FunctionAt(model.rowCount()));
    }
    struct Case {
        List list;
        KeyFunctionNames::Triple function;
        int row;
    };
    // Expected rows per list; -1 means the list lacks the function, e.g. {0x10, 0x01, 0x00}, the
    // left button, is not in Media.
    const Case cases[] = {
        {List::MouseButtons, {0x10, 0x02, 0x00}, 2},
        {List::Media, {0x30, 0x83, 0x01}, 0},
        {List::Shortcuts, {0x20, 0x01, 0x2E}, 10},
        {List::Device, {0x16, 0x05, 0x07}, 5}, // a device code named by its type alone
        {List::MouseButtons, {0x10, 0x20, 0x00}, -1},
        {List::Media, {0x10, 0x01, 0x00}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FunctionListModel(c.list, SkinContext::Instance()).RowOf(c.function), c.row)
            << int(c.function[0]) << " " << int(c.function[1]);
    // Pack puts the three bytes from high to low: 0x30, 0xCD, 0x00 becomes 0x30CD00.
    EXPECT_EQ(FunctionListModel::Pack({0x30, 0xCD, 0x00}), 0x30CD00);
}

TEST_F(FunctionListModelTest, AComboBoxShowsTheListAndGivesThePackedFunction)
{
    QComboBox combo;
    // The combo box is the model's parent, so the model is deleted with it.
    combo.setModel(new FunctionListModel(List::Media, SkinContext::Instance(), &combo));
    ASSERT_EQ(combo.count(), 18);
    combo.setCurrentIndex(6);
    EXPECT_EQ(combo.currentText(), T("media_vol_add"));
    // currentData reads Qt::UserRole by default, so this holds only if the model answers that role
    // with the packed triple: row 6, volume up, packs to 0x30E900.
    EXPECT_EQ(combo.currentData().toInt(), 0x30E900);
}

} // namespace
