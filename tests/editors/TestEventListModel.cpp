/*
 * Tests EventListModel, the Qt item model behind a list of macro events, using the skin fixture's
 * texts and language switching. A JSON array loads into rows and is written back in the store's
 * form, keeping unknown keys, clamping delays and turning bad entries into zero events. Each row
 * shows a name, an action and a delay, with a style role per column, taken from skin texts and
 * refreshed on a language change. Moves, inserts, removals and replacements are checked with
 * QAbstractItemModelTester and a persistent index, along with the insertion limit and delay
 * editing. A recoil "bullet" view reads and writes groups of six events in place.
 */
#include "EditorSkinFixture.h"

#include "editors/common/EventListModel.h"
#include "platform/JsonText.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <functional>

namespace {

using EventListModelTest = EditorSkinFixture;
using Bullet = EventListModel::RecoilBullet;

// A null parse result fails the test without stopping it, so a typo in a literal shows at once;
// the value is returned anyway.
Json::Value Parse(const char* text)
{
    Json::Value value = ParseJsonText(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value;
}

// A type 10 event; the row tests pass the usage as both the row's name and the basis of its delay.
MacroEvent Key(int64_t usage, const char* action = "down", uint32_t delay = 0)
{
    return {10, action, usage, delay};
}

// The "Button" of every row, which the operation tests give each row as its name.
std::vector<int64_t> Buttons(const EventListModel& model)
{
    std::vector<int64_t> buttons;
    for (int row = 0; row < model.Count(); ++row)
        buttons.push_back(model.At(row).button);
    return buttons;
}

// Reads one role of one cell through index().data, the same path a view takes, as a string.
QString Cell(const EventListModel& model, int row, int column, int role = Qt::DisplayRole)
{
    return model.index(row, column).data(role).toString();
}

TEST_F(EventListModelTest, AMacroFileLoadsAndIsWrittenAsTheStoreWritesIt)
{
    EventListModel model(SkinContext::Instance());
    // The input mixes string and integer delays, a delay above 16 bits, one with a unit suffix, a
    // null entry, an event with no delay and an extra "Note" key.
    model.Load(Parse(R"([
        {"Type": 10, "Action": "down", "Button": 4, "Delay": "120", "Note": "kept"},
        {"Type": 10, "Action": "up", "Button": 4, "Delay": 35},
        {"Type": 1, "Action": "down", "Button": 1, "Delay": "70000"},
        {"Type": 1, "Action": "up", "Button": 1, "Delay": "12ms"},
        null,
        {"Type": 4, "Action": "down", "Button": 9}
    ])"));
    // The null entry still makes a row, so there are six.
    ASSERT_EQ(model.Count(), 6);
    // Written back, every delay is a string. "120" and the "Note" key are kept, 35 becomes "35",
    // 70000 is held at "65535", and "12ms" keeps its leading digits as "12". The null entry
    // becomes Type 0 "up" with button and delay 0, and the missing delay becomes "0".
    const Json::Value expected = Parse(R"([
        {"Type": 10, "Action": "down", "Button": 4, "Delay": "120", "Note": "kept"},
        {"Type": 10, "Action": "up", "Button": 4, "Delay": "35"},
        {"Type": 1, "Action": "down", "Button": 1, "Delay": "65535"},
        {"Type": 1, "Action": "up", "Button": 1, "Delay": "12"},
        {"Type": 0, "Action": "up", "Button": 0, "Delay": "0"},
        {"Type": 4, "Action": "down", "Button": 9, "Delay": "0"}
    ])");
    EXPECT_EQ(model.ToJson(), expected) << StyledJsonText(model.ToJson());
    // The device form of an event is what it was before the load, except for
    // the delay above 16 bits, which is held at 65535 instead of wrapping.
    EXPECT_EQ(PackMacroEvent(model.ToJson()[0]), (std::array<uint8_t, 4>{120, 0, 0x8A, 4}));
    EXPECT_EQ(PackMacroEvent(model.ToJson()[2]), (std::array<uint8_t, 4>{0xFF, 0xFF, 0x81, 1}));

    // One macro row per event, carrying the delay as text and the event as JSON text that parses
    // back to the written event, extra key included.
    const std::vector<MacroRow> rows = model.ToMacroRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].delayText, "35");
    EXPECT_EQ(ParseJsonText(rows[0].eventText), expected[0]);

    // An object, even one holding an "Events" array, loads no rows.
    model.Load(Parse(R"({"Events": []})"));
    EXPECT_EQ(model.Count(), 0) << "only an array holds events";
}

TEST_F(EventListModelTest, RowsNameTheirEventActionAndDelay)
{
    struct Case {
        MacroEvent event;
        QString name;
        QString action;
        const char* nameStyle;
        const char* actionStyle;
    };
    // Types 10 and 9 use the keyboard style and types 1, 2, 4 and 5 the mouse style. Types 4 and 5
    // show the Button value as the action text, with "down" or "up" choosing the direction name. A
    // type 2 event and a button with no name give an empty name cell.
    const Case cases[] = {
        {{10, "down", 0x04, 20}, T("keyboard_key_A"), T("macro_action_down_text"), "macro_label_keyboard_style",
         "macro_label_down_style"},
        {{10, "up", 0x58, 0}, T("keyboard_key_Num Enter"), T("macro_action_up_text"), "macro_label_keyboard_style",
         "macro_label_up_style"},
        {{9, "down", 16, 0}, T("keyboard_key_RCtrl"), T("macro_action_down_text"), "macro_label_keyboard_style",
         "macro_label_down_style"},
        {{1, "down", 0x10, 0}, T("mouse_key_forward"), T("macro_action_down_text"), "macro_label_mouse_style",
         "macro_label_down_style"},
        {{1, "Down", 0x08, 0}, T("mouse_key_back"), T("macro_action_up_text"), "macro_label_mouse_style",
         "macro_label_up_style"}, // only "down" exactly is a press
        {{4, "down", 12, 0}, T("mouse_move_to_left_text"), "12", "macro_label_mouse_style", "macro_label_text_style"},
        {{4, "up", 3, 0}, T("mouse_move_to_right_text"), "3", "macro_label_mouse_style", "macro_label_text_style"},
        {{5, "down", 7, 0}, T("mouse_move_to_up_text"), "7", "macro_label_mouse_style", "macro_label_text_style"},
        {{5, "up", 255, 0}, T("mouse_move_to_down_text"), "255", "macro_label_mouse_style", "macro_label_text_style"},
        {{2, "down", 1, 0}, "", "", "macro_label_mouse_style", "macro_label_text_style"},
        {{10, "down", 0, 0}, "", T("macro_action_down_text"), "macro_label_keyboard_style", "macro_label_down_style"},
        {{9, "down", 3, 0}, "", T("macro_action_down_text"), "macro_label_keyboard_style", "macro_label_down_style"},
    };
    EventListModel model(SkinContext::Instance());
    // ASSERT, because the checks below index cases by row and need every case appended.
    for (const Case& c : cases)
        ASSERT_TRUE(model.Append(c.event));
    for (int row = 0; row < model.Count(); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(Cell(model, row, EventListModel::NameColumn), c.name) << row;
        EXPECT_EQ(Cell(model, row, EventListModel::ActionColumn), c.action) << row;
        // The delay cell always shows the number, whatever the type.
        EXPECT_EQ(Cell(model, row, EventListModel::DelayColumn), QString::number(c.event.delay)) << row;
        EXPECT_EQ(Cell(model, row, EventListModel::NameColumn, EventListModel::StyleRole), c.nameStyle) << row;
        EXPECT_EQ(Cell(model, row, EventListModel::ActionColumn, EventListModel::StyleRole), c.actionStyle) << row;
        EXPECT_EQ(Cell(model, row, EventListModel::DelayColumn, EventListModel::StyleRole), "macro_label_text_style");
    }
    EXPECT_EQ(model.headerData(EventListModel::DelayColumn, Qt::Horizontal).toString(), T("macro_column_delay_text"));
}

// The model starts with the fixture's language; switching to lan_cn.xml must refresh the rows once
// and the header once.
TEST_F(EventListModelTest, NamesFollowALanguageChange)
{
    EventListModel model(SkinContext::Instance());
    model.Append({5, "down", 4, 0});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    SetLanguage("lan_cn.xml");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(Cell(model, 0, EventListModel::NameColumn), T("mouse_move_to_up_text"));
    // The key's text must differ from the English one, or the name check above would pass without
    // any refresh.
    EXPECT_NE(T("mouse_move_to_up_text"), QStringLiteral("Move up"));
}

TEST_F(EventListModelTest, RowsMoveAndGo)
{
    struct Case {
        const char* what;
        std::function<int(EventListModel&)> operation;
        // A move returns the row's new place or -1 when nothing moves; the other operations return
        // a bool, cast to 1 or 0.
        int result; // the row's new place, 1/0 for true/false
        std::vector<int64_t> rows;
        int followed; // where the row that was at 2 is afterwards
    };
    // For example, "down past the followed row" is MoveDown(2) on buttons {1, 2, 3, 4}: row 2
    // (button 3) swaps with row 3, the call returns 3, and the persistent index follows its row to
    // 3.
    const Case cases[] = {
        {"up", [](EventListModel& m) { return m.MoveUp(2); }, 1, {1, 3, 2, 4}, 1},
        {"up from the top", [](EventListModel& m) { return m.MoveUp(0); }, -1, {1, 2, 3, 4}, 2},
        {"down", [](EventListModel& m) { return m.MoveDown(0); }, 1, {2, 1, 3, 4}, 2},
        {"down from the bottom", [](EventListModel& m) { return m.MoveDown(3); }, -1, {1, 2, 3, 4}, 2},
        {"down past the followed row", [](EventListModel& m) { return m.MoveDown(2); }, 3, {1, 2, 4, 3}, 3},
        {"to the top", [](EventListModel& m) { return m.MoveToTop(3); }, 0, {4, 1, 2, 3}, 3},
        {"to the top from the top", [](EventListModel& m) { return m.MoveToTop(0); }, -1, {1, 2, 3, 4}, 2},
        {"to the bottom", [](EventListModel& m) { return m.MoveToBottom(0); }, 3, {2, 3, 4, 1}, 1},
        {"to the bottom from the bottom", [](EventListModel& m) { return m.MoveToBottom(3); }, -1, {1, 2, 3, 4}, 2},
        {"a row outside", [](EventListModel& m) { return m.MoveUp(7); }, -1, {1, 2, 3, 4}, 2},
        {"insert at the top", [](EventListModel& m) { return int(m.Insert(0, Key(9))); }, 1, {9, 1, 2, 3, 4}, 3},
        {"insert at the end", [](EventListModel& m) { return int(m.Insert(4, Key(9))); }, 1, {1, 2, 3, 4, 9}, 2},
        {"insert past the end", [](EventListModel& m) { return int(m.Insert(5, Key(9))); }, 0, {1, 2, 3, 4}, 2},
        {"append", [](EventListModel& m) { return int(m.Append(Key(9))); }, 1, {1, 2, 3, 4, 9}, 2},
        {"remove", [](EventListModel& m) { return int(m.Remove(1)); }, 1, {1, 3, 4}, 1},
        {"remove outside", [](EventListModel& m) { return int(m.Remove(4)); }, 0, {1, 2, 3, 4}, 2},
        {"replace", [](EventListModel& m) { return int(m.Replace(2, 1, 2)); }, 1, {1, 2, 2, 4}, 2},
    };
    for (const Case& c : cases) {
        EventListModel model(SkinContext::Instance());
        // Fatal mode stops the test at the first signal or index the model reports inconsistently
        // during the operation.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int64_t usage : {1, 2, 3, 4})
            model.Append(Key(usage, "down", static_cast<uint32_t>(usage * 10)));
        // A persistent index on row 2 (button 3) shows where the model tells views that row went.
        const QPersistentModelIndex followed = model.index(2, 0);
        EXPECT_EQ(c.operation(model), c.result) << c.what;
        EXPECT_EQ(Buttons(model), c.rows) << c.what;
        EXPECT_EQ(followed.row(), c.followed) << c.what;
        // Each event moves with its delay.
        for (int row = 0; row < model.Count(); ++row) {
            // The replaced row (type 1) and the inserted Key(9) rows are skipped, since their
            // delays do not follow the rule.
            if (model.At(row).type == 10 && model.At(row).button != 9) {
                EXPECT_EQ(static_cast<int64_t>(model.At(row).delay), model.At(row).button * 10) << c.what;
            }
        }
    }
    EventListModel model(SkinContext::Instance());
    model.Append(Key(1));
    // Clear must leave no rows behind.
    model.Clear();
    EXPECT_EQ(model.Count(), 0);
}

TEST_F(EventListModelTest, ReplacingAKeyKeepsTheActionAndTheDelay)
{
    EventListModel model(SkinContext::Instance());
    // An "up" event with a string delay and an extra key, so the replacement can be checked
    // against all three.
    model.Load(Parse(R"([{"Type": 10, "Action": "up", "Button": 4, "Delay": "55", "Extra": 1}])"));
    // Only Type and Button change; 0x40 is written as 64 and the action, delay and "Extra" key
    // stay.
    ASSERT_TRUE(model.Replace(0, 9, 0x40));
    EXPECT_EQ(model.ToJson()[0], Parse(R"({"Type": 9, "Action": "up", "Button": 64, "Delay": "55", "Extra": 1})"));
    EXPECT_EQ(Cell(model, 0, EventListModel::NameColumn), T("keyboard_key_RAlt"));
    // Row 1 does not exist in a one-row list, so the replace is refused.
    EXPECT_FALSE(model.Replace(1, 10, 4));
}

// With a limit of 3, Append and Insert are refused once the list is full, but Load takes all five
// events. Append stays refused until removals bring the count back under the limit: five minus
// three is two, so Key(7) is added.
TEST_F(EventListModelTest, InsertionsStopAtTheLimitButALongerListLoadsWhole)
{
    EventListModel model(SkinContext::Instance(), 3);
    EXPECT_EQ(model.Limit(), 3);
    for (int64_t usage : {4, 5, 6})
        EXPECT_TRUE(model.Append(Key(usage)));
    EXPECT_TRUE(model.IsFull());
    EXPECT_FALSE(model.Append(Key(7)));
    EXPECT_FALSE(model.Insert(0, Key(7)));
    EXPECT_EQ(Buttons(model), (std::vector<int64_t>{4, 5, 6}));

    Json::Value five(Json::arrayValue);
    for (int i = 0; i < 5; ++i)
        five.append(Parse(R"({"Type": 10, "Action": "down", "Button": 4, "Delay": "1"})"));
    model.Load(five);
    EXPECT_EQ(model.Count(), 5);
    EXPECT_FALSE(model.Append(Key(7)));
    model.Remove(0);
    model.Remove(0);
    model.Remove(0);
    EXPECT_TRUE(model.Append(Key(7)));

    // Without a limit argument the model allows 4000 events.
    EXPECT_EQ(EventListModel(SkinContext::Instance()).Limit(), 4000);
}

TEST_F(EventListModelTest, TheDelayIsEditedAsTextOfDigits)
{
    struct Case {
        QVariant value;
        uint32_t delay;
        bool accepted;
        int column;
    };
    // Text keeps its leading digits, and text with none, or empty text, gives 0. A value above 16
    // bits is held at 65535 and a plain integer is taken as is. A set on the name column is
    // refused and the delay stays 7.
    const Case cases[] = {
        {QStringLiteral("120"), 120, true, EventListModel::DelayColumn},
        {QString(), 0, true, EventListModel::DelayColumn},
        {QStringLiteral("abc"), 0, true, EventListModel::DelayColumn},
        {QStringLiteral("12ab"), 12, true, EventListModel::DelayColumn},
        {QStringLiteral("70000"), 65535, true, EventListModel::DelayColumn},
        {300, 300, true, EventListModel::DelayColumn},
        {QStringLiteral("99"), 7, false, EventListModel::NameColumn},
    };
    for (const Case& c : cases) {
        EventListModel model(SkinContext::Instance());
        model.Append(Key(4, "down", 7));
        EXPECT_EQ(model.setData(model.index(0, c.column), c.value), c.accepted) << c.value.toString().toStdString();
        EXPECT_EQ(model.At(0).delay, c.delay) << c.value.toString().toStdString();
        // In the default delay form the stored JSON holds the delay as a string of its digits.
        EXPECT_EQ(model.ToJson()[0]["Delay"], Json::Value(std::to_string(c.delay)));
    }
    EventListModel model(SkinContext::Instance());
    model.Append(Key(4));
    // Only the delay column can be edited in place.
    EXPECT_TRUE(model.flags(model.index(0, EventListModel::DelayColumn)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, EventListModel::NameColumn)) & Qt::ItemIsEditable);
}

TEST_F(EventListModelTest, ABulletIsWrittenAsSixEventsWithIntegerDelays)
{
    // Room for every bullet, and the Integer form writes delays as JSON numbers rather than
    // strings.
    EventListModel model(SkinContext::Instance(), EventListModel::kBulletCount * EventListModel::kEventsPerBullet,
                         EventListModel::DelayForm::Integer);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // In the expected events below, the first bool chooses "down" (true) or "up" for both type 4
    // rows and the second for both type 5 rows. Then 3 becomes the first type 4 row's Button, 12
    // the first type 5 row's Button, and 80 that row's Delay. The click rows and the fixed delays
    // 10 and 5 are the same in every bullet.
    const Bullet second{true, 3, true, 12, 80};
    ASSERT_TRUE(model.SetBullet(1, second));
    // Bullet 0, which was missing, is filled with a bullet of zeros.
    EXPECT_EQ(model.ToJson(), Parse(R"([
        {"Type": 1, "Action": "down", "Button": 1, "Delay": 10},
        {"Type": 1, "Action": "up", "Button": 1, "Delay": 0},
        {"Type": 4, "Action": "up", "Button": 0, "Delay": 5},
        {"Type": 5, "Action": "up", "Button": 0, "Delay": 0},
        {"Type": 4, "Action": "up", "Button": 0, "Delay": 0},
        {"Type": 5, "Action": "up", "Button": 0, "Delay": 0},
        {"Type": 1, "Action": "down", "Button": 1, "Delay": 10},
        {"Type": 1, "Action": "up", "Button": 1, "Delay": 0},
        {"Type": 4, "Action": "down", "Button": 3, "Delay": 5},
        {"Type": 5, "Action": "down", "Button": 12, "Delay": 80},
        {"Type": 4, "Action": "down", "Button": 0, "Delay": 0},
        {"Type": 5, "Action": "down", "Button": 0, "Delay": 0}
    ])")) << StyledJsonText(model.ToJson());
    EXPECT_EQ(model.Bullet(1), second);
    EXPECT_EQ(model.Bullet(0), Bullet{});
    // Reading past the list's end gives a bullet of zeros rather than failing.
    EXPECT_EQ(model.Bullet(29), Bullet{}) << "a bullet the list does not reach reads as zeros";
    // Indexes 30 and -1 are refused, and the list stays at two bullets of six events, 12 in all.
    EXPECT_FALSE(model.SetBullet(30, second));
    EXPECT_FALSE(model.SetBullet(-1, second));
    EXPECT_EQ(model.Count(), 12);
}

TEST_F(EventListModelTest, ABulletIsReadAndWrittenInPlace)
{
    EventListModel model(SkinContext::Instance(), EventListModel::kBulletCount * EventListModel::kEventsPerBullet,
                         EventListModel::DelayForm::Integer);
    // Six events of bullet 0 and then a keyboard event, with an extra "Tag" key and a string delay
    // above 16 bits.
    model.Load(Parse(R"([
        {"Type": 1, "Action": "down", "Button": 1, "Delay": 10},
        {"Type": 1, "Action": "up", "Button": 1, "Delay": 0},
        {"Type": 4, "Action": "down", "Button": 300, "Delay": 5, "Tag": "x"},
        {"Type": 5, "Action": "up", "Button": 7, "Delay": "70000"},
        {"Type": 4, "Action": "down", "Button": 0, "Delay": 0},
        {"Type": 5, "Action": "up", "Button": 0, "Delay": 0},
        {"Type": 10, "Action": "down", "Button": 4, "Delay": 1}
    ])"));
    // As stored: the delay held at 16 bits, a distance beyond a byte as typed.
    EXPECT_EQ(model.Bullet(0), (Bullet{true, 300, false, 7, 65535}));
    // A distance of 400 and a delay of 90000 are both out of range for what is written.
    ASSERT_TRUE(model.SetBullet(0, {false, 400, true, 2, 90000}));
    const Json::Value events = model.ToJson();
    // The first bool false gives "up", 400 is written as 255, and the row's own delay 5 and its
    // "Tag" key stay.
    EXPECT_EQ(events[2], Parse(R"({"Type": 4, "Action": "up", "Button": 255, "Delay": 5, "Tag": "x"})"));
    // The delay is held at 65535 and written as a number, as the Integer form does.
    EXPECT_EQ(events[3], Parse(R"({"Type": 5, "Action": "down", "Button": 2, "Delay": 65535})"));
    EXPECT_EQ(events[6], Parse(R"({"Type": 10, "Action": "down", "Button": 4, "Delay": 1})")) << "others stay";
    // Writing in place adds and removes no rows.
    EXPECT_EQ(model.Count(), 7);
}

} // namespace
