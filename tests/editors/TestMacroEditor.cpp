/*
 * Drives the macro page of the device profile editor through a fixture that opens a simulated
 * mouse, feeds keys, mouse buttons and a test clock to the recorder, and reads back both the rows
 * the table shows (Rows) and what was written for a macro (SavedRows, StoredEvents). Each row
 * reads "Type Button Action Delay". A recorded delay is the time to the next event, or the fixed
 * delay when one is chosen, and it is never above 65535. Most tests keep one order: open the
 * mouse, open the macro page, start recording with the start button, send input, stop, then
 * compare. Parameterised suites take a case table and name each test after its case. Message boxes
 * and file dialogs are answered from queues filled before the click that opens them.
 */
#include "InputScripts.h"
#include "KeyMacroFixture.h"

#include "ReadOnlyFolder.h"
#include "TempFolder.h"
#include "editors/DeviceProfileUI.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTableView>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using MacroEditor = KeyMacroFixture;
using Texts = std::vector<std::string>;

// "Type Button Action Delay" of the rows the tests expect.
constexpr const char* kADown = "10 4 down";
constexpr const char* kAUp = "10 4 up";
constexpr const char* kBDown = "10 5 down";

// Appends the delay to an expected event, so Row(kADown, 100) gives "10 4 down 100".
std::string Row(const char* event, int delay) { return std::string(event) + " " + std::to_string(delay); }

// A step of a recording: the clock advances, then a key goes down or up.
struct Press {
    // Milliseconds the test clock moves before this event; the expected delays are exact sums of
    // these values, so the recorder is timed by this clock.
    uint32_t afterMs;
    int row;
    bool down;
    // A repeat the keyboard sends while the key is held. HoldingARecordsOneDownAndOneUp shows that
    // repeats add no rows, yet their time still counts: 500 + 0 + 30 + 470 gives the A down row
    // its 1000.
    bool autoRepeat = false;
};

// One recording scenario. fixedDelay ticks the fixed-time box and types fixedText into it before
// recording starts, and saved lists the rows expected both in the file and in the table.
struct RecordCase {
    const char* name;
    bool fixedDelay;
    const char* fixedText;
    std::vector<Press> presses;
    Texts saved;
    // Found by gtest through argument lookup, so a failing case prints as its name instead of its
    // raw bytes.
    friend void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }
};

class Recording : public MacroEditor, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Recording, KeysRecordedUntilStopAreSavedWithTheTimeToTheNextEvent)
{
    const RecordCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    if (c.fixedDelay) {
        Find<QAbstractButton>("macro_check_time")->setChecked(true);
        Find<QLineEdit>("macro_fixed_time_edit")->setText(QString::fromLatin1(c.fixedText));
    }
    Click("macro_btn_starredio");
    ASSERT_TRUE(Macros().Recording());
    for (const Press& press : c.presses) {
        Advance(press.afterMs);
        RecordKey(press.row, press.down, press.autoRepeat);
    }
    StopRecording();
    EXPECT_FALSE(Macros().Recording());
    // The saved macro and the table must hold the same rows once StopRecording returns.
    EXPECT_EQ(SavedRows(0), c.saved);
    EXPECT_EQ(Rows(), c.saved);
}

// In RealTimeIsStoredOnTheEarlierEvent, A up comes 100 ms after A down and B down 150 ms after A
// up, so the delays are 100, 150 and 0 on the last row. In FixedDelayThirty the 700 and 5 ms gaps
// are ignored and every row takes 30, the last one too, while a macro of a single row still gets
// 0. A 70000 ms gap is held at 65535.
const RecordCase kRecordCases[] = {
    {"HoldingARecordsOneDownAndOneUp", false, "",
     {{0, KeyRow::A, true}, {500, KeyRow::A, true, true}, {0, KeyRow::A, false, true}, {30, KeyRow::A, true, true},
      {470, KeyRow::A, false}},
     {Row(kADown, 1000), Row(kAUp, 0)}},
    {"RealTimeIsStoredOnTheEarlierEvent", false, "",
     {{0, KeyRow::A, true}, {100, KeyRow::A, false}, {150, KeyRow::B, true}},
     {Row(kADown, 100), Row(kAUp, 150), Row(kBDown, 0)}},
    {"ModifiersAndKeypadEnter", false, "",
     {{0, KeyRow::RCtrl, true}, {10, KeyRow::NumEnter, true}, {10, KeyRow::Enter, true}},
     {"9 16 down 10", "10 88 down 10", "10 40 down 0"}},
    {"FixedDelayThirty", true, "30",
     {{0, KeyRow::A, true}, {700, KeyRow::A, false}, {5, KeyRow::B, true}},
     {Row(kADown, 30), Row(kAUp, 30), Row(kBDown, 30)}},
    {"FixedDelayOfASingleFirstRowIsZero", true, "30", {{0, KeyRow::A, true}}, {Row(kADown, 0)}},
    {"ADelayBeyondSixteenBitsIsTheLongestThereIs", false, "",
     {{0, KeyRow::A, true}, {70000, KeyRow::A, false}}, {Row(kADown, 65535), Row(kAUp, 0)}},
};

// The generator turns each case's name into the test's suffix, so case names must stay unique and
// made only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Recording, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

TEST_F(MacroEditor, TheScriptsKeysRecordTheirRows)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    Click("macro_btn_starredio");
    // The script's strokes are sent without moving the clock, and the comparison drops the delays,
    // so only the events and their order are checked.
    for (const Stroke& stroke : RecordingScript())
        for (const auto& [row, down] : stroke.events)
            RecordKey(row, down);
    StopRecording();
    EXPECT_EQ(WithoutDelays(SavedRows(0)), RecordedRows());
}

// Seven rows A down / A up ... recorded in real time, 10 ms apart.
void RecordSevenRows(MacroEditor& t)
{
    // Each key goes to the stop button widget rather than through RecordKey. Even i gives a press
    // and odd i a release, so rows 0 to 6 read down, up, ..., down, each 10 ms apart and the last
    // with 0.
    t.Click("macro_btn_starredio");
    for (int i = 0; i < 7; ++i) {
        t.Advance(10);
        MacroEditor::SendKey(t.StopButton(), KeyRow::A, i % 2 == 0);
    }
    t.StopRecording();
}

void SelectRow(MacroEditor& t, int row)
{
    // The row commands and the move buttons act on the row selected here.
    auto* table = t.Find<QTableView>("macro_action_list");
    table->selectRow(row);
}

TEST_F(MacroEditor, InsertBeforeTwiceAtRowFiveKeepsTheOrderAndTheSelectedRowLast)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    ASSERT_EQ(Macros().Actions().Count(), 7);
    SelectRow(*this, 5);
    // Keeps row 5's event so it can be found again after the two inserted rows push it down to row
    // 7.
    const Json::Value selected = Macros().Actions().At(5).event;
    // Starts a recording that inserts before the selected row.
    Macros().MenuCommand(QStringLiteral("redio_previous_record_time"));
    ASSERT_TRUE(Macros().Recording());
    Advance(40);
    RecordKey(KeyRow::B, true);
    Advance(60);
    RecordKey(KeyRow::B, false);
    // The selection already follows the original row while recording: two rows down after two
    // inserts.
    EXPECT_EQ(Macros().SelectedRow(), 7);
    StopRecording();
    const Texts saved = SavedRows(0);
    ASSERT_EQ(saved.size(), 9u);
    EXPECT_EQ(saved[5], Row(kBDown, 60));
    // B up is the last new event, so its delay is 0 rather than the time to the old row 5 that
    // follows it.
    EXPECT_EQ(saved[6], "10 5 up 0");
    EXPECT_EQ(Macros().Actions().At(7).event["Type"], selected["Type"]);
    EXPECT_EQ(Macros().SelectedRow(), 7);
    // The row before the insertion holds the time to the first new event.
    EXPECT_EQ(saved[4], Row(kADown, 40));
}

TEST_F(MacroEditor, TheMenuKeyAndShiftF10OpenTheRowMenuUnderTheSelectedRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    auto* table = Find<QTableView>("macro_action_list");
    // The menu exists before it is shown, so one pointer serves both keys and it is hidden after
    // each.
    QMenu* menu = Macros().ActionMenu();
    ASSERT_NE(menu, nullptr);
    // As Qt sends the Menu key (at the widget's input cursor), and Shift+F10 as typed; the pointer is far off.
    const std::function<void()> keys[] = {
        [table] {
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard,
                                      table->inputMethodQuery(Qt::ImCursorRectangle).toRect().center(), QPoint(5, 5));
            QApplication::sendEvent(table, &menuKey);
        },
        [table] { QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier); },
    };
    for (size_t k = 0; k < std::size(keys); ++k) {
        // Rows 2 and 3 are used, one for each way of opening the menu.
        SelectRow(*this, static_cast<int>(k) + 2);
        table->setFocus();
        keys[k]();
        ASSERT_TRUE(menu->isVisible()) << k;
        // Under the row's left end, or as far left as the screen makes it.
        const QModelIndex row = table->model()->index(static_cast<int>(k) + 2, 0);
        // The row's bottom-left corner in screen coordinates, where the menu is expected to open.
        const QPoint under = table->viewport()->mapToGlobal(table->visualRect(row).bottomLeft());
        EXPECT_EQ(menu->y(), under.y()) << k;
        // A menu that would run off the screen may be moved left, but it must still reach over the
        // row's left end.
        EXPECT_TRUE(menu->x() == under.x() || (menu->x() < under.x() && menu->geometry().right() >= under.x()))
            << k << ": " << menu->x() << " for a row at " << under.x();
        // Opening the menu must not change which row is selected.
        EXPECT_EQ(Macros().SelectedRow(), static_cast<int>(k) + 2);
        menu->hide();
    }
}

TEST_F(MacroEditor, WithoutDelaysEveryDelayTheRecorderWritesIsZero)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    SelectRow(*this, 2);
    // Inserts after the selected row with delays ignored, so the 300 ms before B down is not
    // counted.
    Macros().MenuCommand(QStringLiteral("redio_later_ignore_time"));
    Advance(300);
    RecordKey(KeyRow::B, true);
    StopRecording();
    const Texts saved = SavedRows(0);
    ASSERT_EQ(saved.size(), 8u);
    // The selected row's own delay also becomes 0, while A up after the inserted row keeps its 10.
    EXPECT_EQ(saved[2], Row(kADown, 0));
    EXPECT_EQ(saved[3], Row(kBDown, 0));
    EXPECT_EQ(saved[4], Row(kAUp, 10));
}

// Replacing takes the next key or button for the selected row and the other
// half of its press and release pair, and ends with that key's release.
struct ReplaceCase {
    const char* name;
    int row;              // of the seven rows A down, A up ... A down
    bool mouse;           // a right click instead of right Alt
    // Rows expected to carry the replacement; every other row must stay "10 4" with its action and
    // delay.
    std::vector<int> changed;
    friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }
};

class Replacing : public MacroEditor, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(Replacing, TheNextKeyReplacesThePairAndEndsTheRecording)
{
    const ReplaceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    SelectRow(*this, c.row);
    // Starts replacing the selected row.
    Macros().MenuCommand(QStringLiteral("macro_action_edit"));
    ASSERT_TRUE(Macros().Recording());
    // The mouse button is sent at this point, outside the stop button's rectangle.
    const QPoint outside(-300, 40);
    if (c.mouse)
        SendButton(StopButton(), Qt::RightButton, outside, true);
    else
        RecordKey(KeyRow::RAlt, true);
    EXPECT_TRUE(Macros().Recording()) << "until the release";
    // Another press before the release replaces nothing more.
    RecordKey(KeyRow::B, true);
    if (c.mouse)
        SendButton(StopButton(), Qt::RightButton, outside, false);
    else
        RecordKey(KeyRow::RAlt, false);
    // The release of the replacing key or button ends the recording.
    EXPECT_FALSE(Macros().Recording());
    Settle();
    const Texts saved = SavedRows(0);
    ASSERT_EQ(saved.size(), 7u);
    // Only Type and Button change: the right button is saved as "1 2", right Alt as "9 64".
    const std::string replacement = c.mouse ? "1 2 " : "9 64 ";
    for (int r = 0; r < 7; ++r) {
        const bool changed = std::find(c.changed.begin(), c.changed.end(), r) != c.changed.end();
        // Action and delay stay; only the last row has no time to a next one.
        const std::string rest = std::string(r % 2 == 0 ? "down " : "up ") + (r == 6 ? "0" : "10");
        EXPECT_EQ(saved[static_cast<size_t>(r)], (changed ? replacement : std::string("10 4 ")) + rest) << r;
    }
}

// Row 1 is a release, so its press on row 0 changes with it; row 6 is the last press, with no
// release after it, so it changes alone.
const ReplaceCase kReplaceCases[] = {
    {"AReleaseAndItsPress", 1, false, {0, 1}},
    {"APressAndItsRelease", 2, false, {2, 3}},
    {"APressWithoutRelease", 6, false, {6}},
    {"ByAMouseButton", 4, true, {4, 5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Replacing, ::testing::ValuesIn(kReplaceCases),
                         [](const ::testing::TestParamInfo<ReplaceCase>& p) { return std::string(p.param.name); });

TEST_F(MacroEditor, TheClickOnStopIsNotRecordedARightClickThereIs)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    Click("macro_btn_starredio");
    QWidget* stop = StopButton();
    const QPoint inside = stop->rect().center();
    // A right click inside the stop button is recorded, unlike the left click that stops the
    // recording.
    SendButton(stop, Qt::RightButton, inside, true);
    SendButton(stop, Qt::RightButton, inside, false);
    // A click elsewhere on the screen, and one with the back button.
    SendButton(stop, Qt::LeftButton, QPoint(-300, 40), true);
    SendButton(stop, Qt::LeftButton, QPoint(-300, 40), false);
    SendButton(stop, Qt::BackButton, QPoint(-300, 40), true);
    // The back button was only pressed, so its row is a lone down.
    ASSERT_TRUE(Macros().Recording());
    // The click that stops it.
    QTest::mouseClick(stop, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Macros().Recording());
    // No clock moved, so every delay is 0, and the rows follow the order of the presses and
    // releases.
    EXPECT_EQ(SavedRows(0), (Texts{"1 2 down 0", "1 2 up 0", "1 1 down 0", "1 1 up 0", "1 8 down 0"}));
}

TEST_F(MacroEditor, AFixedDelayBeyondSixteenBitsIsCutWhenRecordingStarts)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    Find<QAbstractButton>("macro_check_time")->setChecked(true);
    Find<QLineEdit>("macro_fixed_time_edit")->setText(QStringLiteral("70000"));
    Click("macro_btn_starredio");
    // On start the typed 70000 is written back to the field as 65535 and handed to the recorder as
    // such.
    EXPECT_EQ(FieldText("macro_fixed_time_edit"), QStringLiteral("65535"));
    EXPECT_EQ(Macros().Recorder().FixedDelay(), 65535u);
    StopRecording();
}

TEST_F(MacroEditor, RecordingLocksThePageAndTheKeyEditorUntilItStops)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // Choosing a DPI setting for key 4 enables the key editor's save button, which recording must
    // then disable.
    ASSERT_NO_FATAL_FAILURE(SelectKey(4));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(KeyAssignmentCodec::kDpi));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_mousedpi_combo", 0));
    ASSERT_TRUE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    Click("macro_btn_starredio");
    EXPECT_FALSE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());
    EXPECT_FALSE(View().ProfileBar()->isEnabled());
    EXPECT_FALSE(Find<QWidget>("macro_name_tab")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("macro_tab_macroaction_edit")->isEnabled());
    // While recording, the start button is hidden.
    EXPECT_FALSE(Find<QWidget>("macro_btn_starredio")->isVisible());
    StopRecording();
    // After stopping, each control checked before is usable again.
    EXPECT_TRUE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());
    EXPECT_TRUE(View().ProfileBar()->isEnabled());
    EXPECT_TRUE(Find<QWidget>("macro_name_tab")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("macro_btn_starredio")->isVisible());
}

// A grab that tells whether it is held.
class HeldGrab : public InputGrab {
public:
    // The flag is shared, so the test still reads it after the editor takes the grab from the
    // factory and owns it.
    explicit HeldGrab(std::shared_ptr<bool> held) : m_held(std::move(held)) {}
    // The assignment yields true, so Start sets the flag and reports success in one step.
    bool Start(QWidget*) override { return *m_held = true; }
    void Stop() override { *m_held = false; }

private:
    std::shared_ptr<bool> m_held;
};

// Whatever takes the recording's page, window or product away, or the stop
// key, ends the recording, saves it and gives the keyboard and mouse back.
struct GoneCase {
    const char* name;
    // The step run while recording: it takes the page, the window or the product away, or sends
    // the stop key.
    std::function<void(MacroEditor&)> away;
    friend void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }
};

class RecordingEnds : public MacroEditor, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(RecordingEnds, WhenItsPageWindowOrProductGoesOrThePauseKeyIsPressed)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    auto held = std::make_shared<bool>(false);
    // Grabs the editor makes after this come from this factory, so held shows whether input is
    // taken.
    InputGrab::SetFactory([held] { return std::make_unique<HeldGrab>(held); });
    Click("macro_btn_starredio");
    ASSERT_TRUE(Macros().Recording());
    ASSERT_TRUE(*held);
    ASSERT_FALSE(View().ProfileBar()->isEnabled());
    // One event before the end, so the test can see that what was recorded is saved.
    RecordKey(KeyRow::A, true);
    GetParam().away(*this);
    EXPECT_FALSE(*held) << "the keyboard and mouse are given back";
    EXPECT_FALSE(Macros().Recording());
    EXPECT_TRUE(View().ProfileBar()->isEnabled());
    Settle();
    EXPECT_EQ(SavedRows(0), Texts{Row(kADown, 0)}) << "what was recorded is kept, the stop key is not";
}

const GoneCase kGoneCases[] = {
    {"PageHidden", [](MacroEditor& t) { t.View().Page()->hide(); }},
    {"WindowHidden", [](MacroEditor& t) { t.Window()->hide(); }},
    {"ProductUnplugged",
     [](MacroEditor& t) {
         t.Sim().Unplug(SimProductKind::Mouse);
         // The product is unplugged in the simulator, then its channel is detached on the device
         // model that the page runs.
         t.Page().Run([](CVarnokUSBDevice& model) { DeviceAttach::Detach(model.ChannelA()); });
         t.Settle();
     }},
    {"PauseKeyAnywhere",
     [](MacroEditor& t) {
         // Wherever the keys go: here to the window, not to the stop button.
         MacroEditor::SendNative(t.Window(), NativeScanCode::kEvdevOffset + KEY_PAUSE, true);
         // The Pause key is sent as a native scan code: its evdev code plus the fixture's offset,
         // pressed and then released.
         MacroEditor::SendNative(t.Window(), NativeScanCode::kEvdevOffset + KEY_PAUSE, false);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordingEnds, ::testing::ValuesIn(kGoneCases),
                         [](const ::testing::TestParamInfo<GoneCase>& p) { return std::string(p.param.name); });

// A grab the windowing system refuses.
class RefusedGrab : public InputGrab {
public:
    // Start fails every time, so recording can never take the input.
    bool Start(QWidget*) override { return false; }
    void Stop() override {}
};

TEST_F(MacroEditor, WhenTheInputCannotBeTakenItSaysSoAndStaysEditing)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    InputGrab::SetFactory([] { return std::make_unique<RefusedGrab>(); });
    // Answers the message the failed grab shows; the answer must be queued before the click that
    // opens it.
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_starredio");
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("macro_grab_failed_text"));
    // The page stays in editing: no recording, the start button shown, the stop button hidden, the
    // profile bar usable.
    EXPECT_FALSE(Macros().Recording());
    EXPECT_TRUE(Find<QWidget>("macro_btn_starredio")->isVisible());
    EXPECT_FALSE(Find<QWidget>("macro_btn_stopredio")->isVisible());
    EXPECT_TRUE(View().ProfileBar()->isEnabled());
}

TEST_F(MacroEditor, MouseActionsInsertedByHandGoAfterTheSelectedRowWithTheFixedDelay)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    // The fixed delay as typed (no recording took it); a move longer than 255 is cut to 255.
    Find<QLineEdit>("macro_fixed_time_edit")->setText(QStringLiteral("20"));
    // Into the empty macro: at row 0; with no selection afterwards: after row 0.
    Find<QLineEdit>("mouse_x_left_edit")->setText(QStringLiteral("300"));
    // Inserting writes the cut value back, so the field then reads 255 and the row holds 255.
    Click("macro_inset_moveleftkey_btn");
    EXPECT_EQ(FieldText("mouse_x_left_edit"), QStringLiteral("255"));
    SelectRow(*this, -1);
    Find<QLineEdit>("mouse_y_down_edit")->setText(QStringLiteral("7"));
    Click("macro_inset_movedownkey_btn");
    SelectRow(*this, 0);
    // With row 0 selected, left_click inserts a press and a release after it; back_down then lands
    // right after that release, as the expected rows show.
    Macros().MenuCommand(QStringLiteral("left_click"));
    Macros().MenuCommand(QStringLiteral("back_down"));
    Settle();
    // Every row, the last one too, has the fixed delay 20 as typed.
    EXPECT_EQ(SavedRows(0), (Texts{"4 255 down 20", "1 1 down 20", "1 1 up 20", "1 8 down 20", "5 7 up 20"}));
}

TEST_F(MacroEditor, RowsMovedAndDeletedAreSavedInTheirNewOrder)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);  // A down/up alternating, 10 ms apart
    // Reduces the saved rows to one 'd' or 'u' each, so a move shows as a change in this string.
    const auto order = [this] {
        std::string kinds;
        for (const std::string& row : SavedRows(0))
            kinds += row.find("down") != std::string::npos ? 'd' : 'u';
        return kinds;
    };
    ASSERT_EQ(order(), "dududud");
    SelectRow(*this, 1);
    // Moves the selected row 1, a release, to the top.
    Click("macro_btn_uptop");
    Settle();
    EXPECT_EQ(order(), "uddudud");
    // The moved row stays selected, so moving it to the bottom takes it from row 0 to row 6.
    Click("macro_btn_downbottom");
    Settle();
    EXPECT_EQ(order(), "ddududu");
    SelectRow(*this, 6);
    // The release on row 6 swaps with the press on row 5, and the selection goes with it.
    Click("macro_btn_up");
    Settle();
    EXPECT_EQ(order(), "dduduud");
    EXPECT_EQ(Macros().SelectedRow(), 5);
    // Delete removes the selected row without asking; delete all needs a confirming answer.
    Click("macro_btn_delete");
    Settle();
    EXPECT_EQ(SavedRows(0).size(), 6u);
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_deleteall");
    Settle();
    EXPECT_TRUE(SavedRows(0).empty());
}

TEST_F(MacroEditor, DeleteAllAsksFirstNamingTheMacroAndTheCount)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    const Texts before = SavedRows(0);
    // Answer 0 cancels the question, leaving the file and the table as they were.
    Dialogs::QueueMessageBoxAnswer(0);
    Click("macro_btn_deleteall");
    Settle();
    const auto asked = Dialogs::TakeShownMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttonKind, Dialogs::kConfirmCancel);
    // The question must mention both the count of 7 rows and the macro's name.
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("7")) && asked[0].text.contains(QStringLiteral("macro_1")))
        << asked[0].text.toStdString();
    EXPECT_EQ(SavedRows(0), before);
    EXPECT_EQ(Macros().Actions().Count(), 7);

    // Answer 1 confirms: the question is asked again and every row goes.
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_deleteall");
    Settle();
    EXPECT_EQ(Dialogs::TakeShownMessages().size(), 1u);
    EXPECT_TRUE(SavedRows(0).empty());
    EXPECT_EQ(Macros().Actions().Count(), 0);
}

// Every edit is saved at once: Save and Revert are for a delay being typed
// and for a save that failed, and look idle otherwise.
TEST_F(MacroEditor, SaveAndRevertAreOfferedOnlyWhileSomethingIsPending)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    auto* save = Find<QAbstractButton>("macro_btn_save");
    auto* revert = Find<QAbstractButton>("macro_btn_cancel");
    const auto pending = [&] { return save->isEnabled() && revert->isEnabled(); };
    const auto idle = [&] { return !save->isEnabled() && !revert->isEnabled(); };
    GD_WAIT_TRUE(idle());

    // A delay being typed: Save takes it.
    auto* table = Find<QTableView>("macro_action_list");
    // Opens the delay editor of row 2, a line edit named macro_delay inside the table.
    table->edit(Macros().Actions().index(2, MacroActionModel::kDelay));
    auto* field = table->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("250"));
    // Uncommitted typing is enough to enable both buttons; nothing reaches the file until Save.
    GD_WAIT_TRUE(pending());
    QTest::mouseClick(save, Qt::LeftButton);
    Settle();
    EXPECT_EQ(SavedRows(0)[2], Row(kADown, 250));
    GD_WAIT_TRUE(idle());

    // A save that fails leaves the rows pending; Revert shows the file again.
    const Texts file = SavedRows(0);
    {
        // While the folder is read-only, the save that follows a move fails.
        const ReadOnlyFolder readOnly(MacroFolder());
        // The worker writes the file: where tests run as root, it loses the override too.
        OnModel([](CVarnokUSBDevice&) { ReadOnlyFolder::SetOverride(false); });
        Click("macro_btn_uptop");
        Settle();
        OnModel([](CVarnokUSBDevice&) { ReadOnlyFolder::SetOverride(true); });
        GD_WAIT_TRUE(pending());
    }
    // Clears any message the failed save showed, so later tests of shown messages start empty.
    Dialogs::TakeShownMessages();
    EXPECT_EQ(SavedRows(0), file);
    // The table keeps the move that could not be saved.
    EXPECT_NE(Rows(), file);
    // Revert reloads the rows from the file and clears the pending state.
    Click("macro_btn_cancel");
    Settle();
    GD_WAIT_TRUE(Rows() == file);
    GD_WAIT_TRUE(idle());
}

TEST_F(MacroEditor, ATypedDelayBeyondTheLimitIsTheLongestThereIsAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    auto* table = Find<QTableView>("macro_action_list");
    table->edit(Macros().Actions().index(1, MacroActionModel::kDelay));
    auto* field = table->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
    ASSERT_TRUE(field);
    field->selectAll();
    // Answers the warning about the limit before the Return that brings it up.
    Dialogs::QueueMessageBoxAnswer(1);
    QTest::keyClicks(field, QStringLiteral("70000"));
    QTest::keyClick(field, Qt::Key_Return);
    // Return commits the edit; the model holds 65535 instead of 70000, and the file then does too.
    GD_WAIT_TRUE(Macros().Actions().At(1).delay == QStringLiteral("65535"));
    Settle();
    EXPECT_EQ(SavedRows(0)[1], Row(kAUp, 65535));
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("macro_delay_limit_text"));
}

TEST_F(MacroEditor, RecordWithoutAMacroSaysToAddOne)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    InputGrab::SetFactory([] { return std::make_unique<WidgetInputGrab>(); });
    // Shows the macro page directly with no macro selected, unlike OpenMacroPage.
    View().ShowFunctionPage(3);
    ASSERT_EQ(Macros().SelectedMacro(), -1);
    // The start button is enabled even with no macro, so the click reaches the message.
    ASSERT_TRUE(Find<QWidget>("macro_btn_starredio")->isEnabled());
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_starredio");
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("macro_record_none_text"));
    EXPECT_FALSE(Macros().Recording());
    // Without a macro, the table and the action tab stay disabled.
    EXPECT_FALSE(Find<QWidget>("macro_action_list")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("macro_tab_macroaction_edit")->isEnabled());
}

TEST_F(MacroEditor, AnEmptiedDelayFieldIsSavedAsZero)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    RecordSevenRows(*this);
    MacroActionModel& model = Macros().Actions();
    // An empty string set in the edit role, as a cleared field would give.
    model.setData(model.index(2, MacroActionModel::kDelay), QString(), Qt::EditRole);
    Settle();
    EXPECT_EQ(model.At(2).delay, QStringLiteral("0"));
    EXPECT_EQ(SavedRows(0)[2], Row(kADown, 0));
}

TEST_F(MacroEditor, TheRowLimitStopsRecordingAtFourThousand)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    TempFolder files("gd-macro-files");
    const auto file = std::filesystem::path(files.Path()) / "big.mac";
    {
        // 4000 rows of the same event as kADown, with the delay written as the text "1".
        Json::Value events(Json::arrayValue);
        for (int i = 0; i < 4000; ++i)
            events.append(Json::Value(Json::objectValue));
        for (Json::Value& e : events) {
            e["Type"] = 10;
            e["Button"] = 4;
            e["Action"] = "down";
            e["Delay"] = "1";
        }
        Json::Value document(Json::objectValue);
        document["Events"] = events;
        ASSERT_TRUE(StoreJsonFileChecked(file, document));
    }
    // The file dialog the import opens is answered with this path.
    Dialogs::QueueFileName(QString::fromStdString(file.string()));
    Click("macro_btn_import");
    Settle();
    // Waits until all 4000 rows are in the table before recording.
    GD_WAIT_TRUE(Macros().Actions().Count() == 4000);
    Click("macro_btn_starredio");
    // At the limit the recorder keeps no new row, so B down is dropped.
    RecordKey(KeyRow::B, true);
    StopRecording();
    EXPECT_EQ(Macros().Actions().Count(), 4000);
    // The stored macro also still holds 4000 events.
    EXPECT_EQ(StoredEvents(1).size(), 4000u);
}

} // namespace

namespace {

// Pixels of `area` of `image` close to `colour` (text drawn in it).
int PixelsNear(const QImage& image, const QRect& area, QColor colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts when each of red, green and blue is less than 40 from the colour; the
            // bool adds as 0 or 1, and QRect's bottom and right are inclusive, so the loops cover
            // the whole area.
            count += std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40
                     && std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

} // namespace

// A press and a release are painted in the colours the skin gives their style names.
TEST_F(MacroEditor, ActionRowsTakeTheColoursTheSkinGivesTheirStyles)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    // Red and blue differ by 0xc0, far more than twice 40, so no pixel can count as near both
    // colours.
    const QColor down(0xd0, 0x10, 0x10), up(0x10, 0x10, 0xd0);
    Window()->setStyleSheet(QStringLiteral("QLabel[skinclass=\"macro_label_down_style\"] { color: %1; }"
                                           "QLabel[skinclass=\"macro_label_up_style\"] { color: %2; }")
                                .arg(down.name(), up.name()));
    // left_click adds a press row and a release row, rows 0 and 1.
    Macros().MenuCommand(QStringLiteral("left_click"));
    Settle();
    auto* table = Find<QTableView>("macro_action_list");
    ASSERT_TRUE(table);
    // A large bold font and taller rows give the text enough pixels for the counts.
    QFont big = table->font();
    big.setPixelSize(22);
    big.setBold(true);
    table->setFont(big);
    table->verticalHeader()->setDefaultSectionSize(34);
    table->clearSelection();  // a selected row takes the selection's colours
    // The viewport grab shares coordinates with visualRect, so the row rects index into the image
    // directly.
    const QImage image = table->viewport()->grab().toImage();
    const QRect pressed = table->visualRect(Macros().Actions().index(0, MacroActionModel::kAction));
    const QRect released = table->visualRect(Macros().Actions().index(1, MacroActionModel::kAction));
    // Each row needs more than 5 pixels of its own colour and none of the other.
    EXPECT_GT(PixelsNear(image, pressed, down), 5);
    EXPECT_EQ(PixelsNear(image, pressed, up), 0);
    EXPECT_GT(PixelsNear(image, released, up), 5);
    EXPECT_EQ(PixelsNear(image, released, down), 0);
}
