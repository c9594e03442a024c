/*
 * Runs each macro journey across three starts of the program against a simulated mouse (or mouse
 * and keyboard), driving the macro page through its accessibility tree. `AcrossRestarts` replays a
 * `Journey` row in a fixed order: the earlier session, a quit, the session under test and a quit.
 * With the program ended, it checks the emulator's memory and the files left on disk, then starts
 * once more to check the screen. `MacroOf`, `Packed` and `Mode` are helpers the rows share. Rows
 * are instantiated by name from `kJourneys`.
 */
#include "MacroJourney.h"

#include <sys/stat.h>

#include <fstream>

namespace {

using namespace MacroJourneySteps;

// One journey: what an earlier run left, the session that meets the fault,
// and what the emulator, the files and the screen of the next start show.
struct Journey {
    // Test name, used by `PrintTo` and as the instantiated test's suffix, so it must be a valid
    // identifier and unique in the table.
    const char* name;
    // Comma-separated simulated products handed to `Products` before the first start, e.g.
    // "mouse,keyboard" for the unplug journey.
    const char* products;
    // Runs in the first started program, to leave state for the next one.
    std::function<void(MacroJourney&)> earlier;
    // Runs in the second started program: the session that meets the fault.
    std::function<void(MacroJourney&)> session;
    // Checks the emulator's state with no program running, after the second quit.
    std::function<void(MacroJourney&)> device;
    // Checks the data folder and macro files, also with no program running.
    std::function<void(MacroJourney&)> files;
    // Runs in the third started program, to check what the restart shows.
    std::function<void(MacroJourney&)> screen;
    // Makes gtest print only the name for a failing parameter instead of dumping the struct's
    // bytes.
    friend void PrintTo(const Journey& j, std::ostream* out) { *out << j.name; }
};

// Fixture that gives each row the `MacroJourney` steps and access to its `Journey` through
// `GetParam`.
class MacroJourneys : public MacroJourney, public ::testing::WithParamInterface<Journey> {};

TEST_P(MacroJourneys, AcrossRestarts)
{
    // The row lives in the static `kJourneys` array, so holding a reference is valid for the whole
    // test.
    const Journey& j = GetParam();
    Products(QString::fromLatin1(j.products));
    // Every start gets the same sim-control argument, so the three runs share one emulator whose
    // memory outlives each quit.
    const QStringList control{QStringLiteral("--sim-control"), SimControl()};
    // Each step is wrapped so that a fatal failure inside a lambda ends the test here, rather than
    // returning only from the lambda and letting later steps run on a broken state.
    ASSERT_NO_FATAL_FAILURE(Start(control));
    ASSERT_NO_FATAL_FAILURE(j.earlier(*this));
    // Quitting between sessions makes the next start read only what was saved, not what a live
    // program still holds.
    ASSERT_NO_FATAL_FAILURE(Quit());

    ASSERT_NO_FATAL_FAILURE(Start(control));
    ASSERT_NO_FATAL_FAILURE(j.session(*this));
    ASSERT_NO_FATAL_FAILURE(Quit());

    // The device and file checks run between quit and restart, so they see what was written before
    // exit.
    ASSERT_NO_FATAL_FAILURE(j.device(*this));
    ASSERT_NO_FATAL_FAILURE(j.files(*this));
    // A third start checks that the saved state is what comes back on screen.
    ASSERT_NO_FATAL_FAILURE(Start(control));
    ASSERT_NO_FATAL_FAILURE(j.screen(*this));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// A macro of the keys typed, played by Back once and written to the mouse.
void MacroOf(MacroJourney& t, const QString& keys)
{
    // The helper's steps leave macro_1 assigned to Back. A fatal failure returns only from this
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop at once.
    ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
    ASSERT_NO_FATAL_FAILURE(t.AddMacro());
    ASSERT_NO_FATAL_FAILURE(t.Record(keys));
    // Assigning the macro to Back and writing it is what makes it reach the mouse's memory.
    ASSERT_NO_FATAL_FAILURE(t.BackPlays(QStringLiteral("macro_1"), QStringLiteral("Play once")));
}

// Four device bytes of an event: delay low and high, type with bit 7 for a press, button.
QByteArray Packed(int delay, int type, bool down, int button)
{
    // Little-endian delay, e.g. Packed(65535, 10, true, 5) gives FF FF 8A 05; only the low 16 bits
    // of delay are kept, so 70000 would give 70 11 (4464).
    const char bytes[] = {static_cast<char>(delay & 0xFF), static_cast<char>((delay >> 8) & 0xFF),
                          static_cast<char>(type | (down ? 0x80 : 0)), static_cast<char>(button)};
    // Sized by sizeof, not strlen, so zero bytes (a zero delay) stay in the array.
    return QByteArray(bytes, sizeof bytes);
}

// Truncates or creates the file. A failed open writes nothing and reports nothing.
void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Permission and special bits of a path, from lstat so a symbolic link is not followed; 0 if lstat
// fails, so a missing path never matches 0700 or 0600.
unsigned Mode(const std::filesystem::path& path)
{
    struct stat info {};
    // The mask drops the file-type bits of st_mode, leaving e.g. 0700 for a private folder.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Key codes as the stored events and device bytes carry them, e.g. "10 27 down" is X and "10 5
// down" is B.
constexpr int kKeyB = 5, kKeyR = 21, kKeyX = 27;

// Each row's five lambdas fill `earlier`, `session`, `device`, `files` and `screen` in that order.
const Journey kJourneys[] = {
    {"RepeatCountIsWhatTheMouseHoldsAndStartsAtOnce", "mouse",
     [](MacroJourney& t) {
         // Recording "a" in the first session gives macro_1 something to assign in the second.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         ASSERT_NO_FATAL_FAILURE(t.AddMacro());
         ASSERT_NO_FATAL_FAILURE(t.Record(QStringLiteral("a")));
     },
     [](MacroJourney& t) {
         // Back is chosen on the Keys tab, then set to play macro_1 a number of times.
         ASSERT_NO_FATAL_FAILURE(t.Press(kTab, QStringLiteral("Keys")));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Back")));
         ASSERT_NO_FATAL_FAILURE(t.ChooseLabelled(QStringLiteral("Back"), QStringLiteral("Macro")));
         ASSERT_NO_FATAL_FAILURE(t.ChooseLabelled(QStringLiteral("Macro"), QStringLiteral("macro_1")));
         ASSERT_NO_FATAL_FAILURE(
             t.ChooseLabelled(QStringLiteral("Playback"), QStringLiteral("Repeat a number of times")));
         // A fresh repeat choice shows 1 before anything is typed.
         EXPECT_EQ(t.Count().text, QStringLiteral("1")) << "a macro plays once to begin with";
         ASSERT_NO_FATAL_FAILURE(t.ClickLabelled(QStringLiteral("text"), QStringLiteral("Times")));
         // Select-all replaces the shown "1" instead of appending to it.
         ASSERT_NO_FATAL_FAILURE(t.Key(QStringLiteral("ctrl+a")));
         ASSERT_NO_FATAL_FAILURE(t.Type(QStringLiteral("300")));
         ASSERT_NO_FATAL_FAILURE(t.Key(QStringLiteral("Return")));
         // 300 was typed, but the field keeps 255, its largest count; the device and profile
         // checks below expect the same key value after the clamp.
         EXPECT_EQ(t.Count().text, QStringLiteral("255"));
         // Only a write puts the count on the mouse; without it the device check sees the earlier
         // state.
         ASSERT_NO_FATAL_FAILURE(t.WriteToDevice());
     },
     [](MacroJourney& t) { EXPECT_EQ(t.DeviceMacroKeys(), std::vector<uint32_t>{0x7100FF}); },
     [](MacroJourney& t) { EXPECT_EQ(t.ProfileMacroKeys(), std::vector<uint32_t>{0x7100FF}); },
     [](MacroJourney& t) {
         // After a restart the clamped 255 must come back from the profile, not the typed 300.
         ASSERT_NO_FATAL_FAILURE(t.Press(kTab, QStringLiteral("Keys")));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Back")));
         EXPECT_EQ(t.Count().text, QStringLiteral("255"));
     }},

    {"DeleteAllAndDeleteMacroAskNamingTheMacro", "mouse",
     [](MacroJourney& t) { MacroOf(t, QStringLiteral("a b")); },
     [](MacroJourney& t) {
         // "a b" gives four rows: a press and a release for each of A and B.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         ASSERT_TRUE(t.WaitUntil([&] { return t.ShownRows().size() == 4; }));
         // With only the page opened, Save and Revert stay disabled; the delete buttons are then
         // pressed from that clean state.
         EXPECT_FALSE(t.Find(kButton, QStringLiteral("Save")).Enabled()) << "nothing is pending";
         EXPECT_FALSE(t.Find(kButton, QStringLiteral("Revert")).Enabled());
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Delete all actions")));
         // The question names the row count and the macro, and Cancel must leave both untouched.
         ASSERT_NO_FATAL_FAILURE(t.Answer(QStringLiteral("Delete all 4 actions of \u201cmacro_1\u201d?"),
                                          QStringLiteral("Cancel")));
         // Deleting the whole macro is asked separately, and cancelling keeps it too.
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Delete macro")));
         ASSERT_NO_FATAL_FAILURE(
             t.Answer(QStringLiteral("Delete the macro \u201cmacro_1\u201d?"), QStringLiteral("Cancel")));
     },
     [](MacroJourney& t) {
         // The macro is still on the mouse, still played by Back.
         EXPECT_EQ(t.DeviceMacroKeys(), std::vector<uint32_t>{0x700000});
         // B's release with a zero delay still in the mouse's macro memory shows the actions were
         // not cleared there.
         EXPECT_TRUE(t.MacroMemory().contains(Packed(0, 10, false, kKeyB)));
     },
     [](MacroJourney& t) {
         // One macro file with all four events shows that cancelling wrote no deletion to disk.
         const std::vector<StoredMacro> macros = t.StoredMacros();
         ASSERT_EQ(macros.size(), 1u);
         EXPECT_EQ(macros[0].events.size(), 4);
     },
     [](MacroJourney& t) {
         // Rows are filled after the page opens, so the count is polled rather than read once.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         EXPECT_TRUE(t.WaitUntil([&] { return t.ShownRows().size() == 4; })) << t.ShownRows().join(u',').toStdString();
     }},

    {"AMacroRecordedEditedRevertedAndSaved", "mouse",
     [](MacroJourney& t) {
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         ASSERT_NO_FATAL_FAILURE(t.AddMacro());
         ASSERT_NO_FATAL_FAILURE(t.Record(QStringLiteral("a b")));
     },
     [](MacroJourney& t) {
         // Rows are 0 A press, 1 A release, 2 B press, 3 B release before the edits below.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         ASSERT_TRUE(t.WaitUntil([&] { return t.ShownRows().size() == 4; }));
         // A's press is replaced by X: its release goes with it, and the replacing ends by itself.
         ASSERT_NO_FATAL_FAILURE(t.Press(QStringLiteral("table cell"), QStringLiteral("A")));
         // The context menu entry three Down presses away starts a replacing recording, which
         // shows Stop.
         ASSERT_NO_FATAL_FAILURE(t.RightClick(t.Find(QStringLiteral("table cell"), QStringLiteral("A"))));
         ASSERT_NO_FATAL_FAILURE(t.Key(QStringLiteral("Down Down Down Return")));
         t.Shown(kButton, QStringLiteral("Stop"));
         // One key is enough: Record coming back shows the replacing stopped without a Stop press.
         ASSERT_NO_FATAL_FAILURE(t.Key(QStringLiteral("x")));
         t.Shown(kButton, QStringLiteral("Record"));
         // B's press waits longer than a mouse can: it waits the longest it can, and says so.
         ASSERT_NO_FATAL_FAILURE(t.TypeDelay(2, QStringLiteral("70000"), true));
         // 70000 does not fit in the two delay bytes; the dialog appears and the delay is kept at
         // 65535.
         ASSERT_NO_FATAL_FAILURE(t.Answer(QStringLiteral("A delay is at most 65535 ms"), QStringLiteral("OK")));
         // A delay typed and reverted, one typed and saved.
         const QString kept = t.DelayCell(1).name;
         ASSERT_NO_FATAL_FAILURE(t.TypeDelay(1, QStringLiteral("999"), false));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Revert")));
         // Revert drops the pending 999 and shows the kept delay again.
         EXPECT_TRUE(t.WaitUntil([&] { return t.DelayCell(1).name == kept; }));
         // Row 0 is now X's press; its 250 is saved, so Save must turn disabled again.
         ASSERT_NO_FATAL_FAILURE(t.TypeDelay(0, QStringLiteral("250"), false));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Save")));
         t.Shown(kButton, QStringLiteral("Save"), [](const Accessible& save) { return !save.Enabled(); });
         // Assigning and writing the macro puts the saved events into the mouse's memory.
         ASSERT_NO_FATAL_FAILURE(t.BackPlays(QStringLiteral("macro_1"), QStringLiteral("Play once")));
     },
     [](MacroJourney& t) {
         const QByteArray memory = t.MacroMemory();
         // X press with 250 ms: bytes FA 00 8A 1B.
         EXPECT_TRUE(memory.contains(Packed(250, 10, true, kKeyX)));
         EXPECT_TRUE(memory.contains(Packed(65535, 10, true, kKeyB)));
         // 70000 & 0xFFFF is 4464; finding it would mean the delay was truncated instead of
         // clamped.
         EXPECT_FALSE(memory.contains(Packed(70000 & 0xFFFF, 10, true, kKeyB))) << "no wrapped delay";
     },
     [](MacroJourney& t) {
         const std::vector<StoredMacro> macros = t.StoredMacros();
         ASSERT_EQ(macros.size(), 1u);
         const QStringList& e = macros[0].events;
         ASSERT_EQ(e.size(), 4) << e.join(u',').toStdString();
         // Stored events read type, key, action, delay.
         EXPECT_EQ(e[0], QStringLiteral("10 27 down 250"));
         // The release's delay is not fixed by the test, so only its prefix is checked.
         EXPECT_TRUE(e[1].startsWith(QLatin1String("10 27 up "))) << e[1].toStdString();
         EXPECT_EQ(e[2], QStringLiteral("10 5 down 65535"));
         EXPECT_EQ(e[3], QStringLiteral("10 5 up 0"));
     },
     [](MacroJourney& t) {
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         EXPECT_TRUE(t.WaitUntil([&] {
             const QStringList rows = t.ShownRows();
             // Rows read key, action, delay, so the restart must show the same order and delays as
             // the file.
             return rows.size() == 4 && rows[0] == QLatin1String("X Press 250")
                    && rows[1].startsWith(QLatin1String("X Release")) && rows[2] == QLatin1String("B Press 65535");
         })) << t.ShownRows().join(u',').toStdString();
     }},

    {"ACraftedImportIsRefusedAndAGoodOneKeepsItsNameAndLimits", "mouse",
     [](MacroJourney& t) {
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         ASSERT_NO_FATAL_FAILURE(t.AddMacro());
         ASSERT_NO_FATAL_FAILURE(t.Record(QStringLiteral("a")));
     },
     [](MacroJourney& t) {
         // No MacroName, a Type one past the largest signed 64-bit value and a Delay given as a
         // string; the import must refuse it with a dialog.
         WriteText(t.Root() / "hostile.mac",
                   R"({"Events":[{"Type":9223372036854775808,"Action":"down","Button":1,"Delay":"1"}]})");
         // A delay of 70000 and a delay written as the string "5"; both are taken, the first
         // clamped to 65535.
         WriteText(t.Root() / "reload.mac", R"({"MacroName":"Reload","Events":[
             {"Type":10,"Action":"down","Button":21,"Delay":70000},{"Type":10,"Action":"up","Button":21,"Delay":"5"}]})");
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Import a macro file")));
         ASSERT_NO_FATAL_FAILURE(t.ChooseFile(t.Root() / "hostile.mac"));
         // Only the start of the refusal text is matched.
         ASSERT_NO_FATAL_FAILURE(t.Answer(QStringLiteral("This macro file holds events"), QStringLiteral("OK")));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Import a macro file")));
         ASSERT_NO_FATAL_FAILURE(t.ChooseFile(t.Root() / "reload.mac"));
         // The refused file added nothing; the good one is listed by its own name, after macro_1.
         ASSERT_TRUE(t.WaitUntil([&] { return t.ShownMacros() == QStringList{"macro_1", "Reload"}; }));
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Export the macro to a file")));
         // Chosen as "out", found below as out.mac.
         ASSERT_NO_FATAL_FAILURE(t.ChooseFile(t.Root() / "out"));
         ASSERT_NO_FATAL_FAILURE(t.Answer(QStringLiteral("The macro \u201cReload\u201d was written to"),
                                          QStringLiteral("OK")));
         // Back plays Reload, so the mouse holds Reload's events.
         ASSERT_NO_FATAL_FAILURE(t.BackPlays(QStringLiteral("Reload"), QStringLiteral("Play once")));
     },
     [](MacroJourney& t) {
         // The mouse numbers the macros its keys play: Reload is its only one.
         EXPECT_EQ(t.DeviceMacroKeys(), std::vector<uint32_t>{0x700000});
         const QByteArray memory = t.MacroMemory();
         // The clamped 65535 reached the mouse, not a truncated 4464.
         EXPECT_TRUE(memory.contains(Packed(65535, 10, true, kKeyR)));
         EXPECT_FALSE(memory.contains(Packed(70000 & 0xFFFF, 10, true, kKeyR))) << "no wrapped delay";
     },
     [](MacroJourney& t) {
         // macro_1 and Reload are both stored, in list order.
         const std::vector<StoredMacro> macros = t.StoredMacros();
         ASSERT_EQ(macros.size(), 2u);
         EXPECT_EQ(macros[1].name, QStringLiteral("Reload"));
         // The string delay "5" is stored as the number 5.
         EXPECT_EQ(macros[1].events, (QStringList{"10 21 down 65535", "10 21 up 5"}));
         // The profile's key value differs from the device's 0x700000 while the file still lists
         // Reload second, after macro_1.
         EXPECT_EQ(t.ProfileMacroKeys(), std::vector<uint32_t>{0x700100});
         const QJsonObject exported = ReadObject(t.Root() / "out.mac");
         // The exported file holds Reload's two events.
         EXPECT_EQ(exported.value(QStringLiteral("Events")).toArray().size(), 2);
     },
     [](MacroJourney& t) {
         // Both names, in the same order, must come back from disk.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         EXPECT_TRUE(t.WaitUntil([&] { return t.ShownMacros() == QStringList{"macro_1", "Reload"}; }))
             << t.ShownMacros().join(u',').toStdString();
     }},

    {"AnUnplugDuringARecordingGivesTheDesktopBack", "mouse,keyboard",
     [](MacroJourney& t) {
         // An empty macro_1 is made first, so the second session only opens and records.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         ASSERT_NO_FATAL_FAILURE(t.AddMacro());
     },
     [](MacroJourney& t) {
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         // Stop showing confirms recording has begun before the key and the unplug.
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Record")));
         t.Shown(kButton, QStringLiteral("Stop"));
         ASSERT_NO_FATAL_FAILURE(t.Key(QStringLiteral("a")));
         // The mouse goes away mid-recording; the keyboard remains.
         ASSERT_NO_FATAL_FAILURE(t.Unplug(QStringLiteral("mouse")));
         // The keyboard's page comes on view and takes clicks again: its macro page opens.
         t.WaitGone(kTab, QStringLiteral("DPI"));
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         // Record, not Stop, shows the recording ended with the unplug.
         t.Shown(kButton, QStringLiteral("Record"));
     },
     [](MacroJourney& t) { EXPECT_TRUE(t.DeviceMacroKeys().empty()) << "nothing was written to the mouse"; },
     [](MacroJourney& t) {
         // A's press and release were saved despite the unplug, with key code 4.
         const std::vector<StoredMacro> macros = t.StoredMacros();
         ASSERT_EQ(macros.size(), 1u);
         ASSERT_EQ(macros[0].events.size(), 2) << "what was recorded is kept";
         EXPECT_TRUE(macros[0].events[0].startsWith(QLatin1String("10 4 down")));
     },
     [](MacroJourney& t) {
         // The two kept events show as two rows after a restart.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         EXPECT_TRUE(t.WaitUntil([&] { return t.ShownRows().size() == 2; })) << t.ShownRows().join(u',').toStdString();
     }},

    {"TheDataFolderIsTheUsersAloneAlsoWhatAnEarlierVersionLeft", "mouse",
     [](MacroJourney& t) {
         // Record is pressed first while no macro exists.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacros());
         // Record without a macro says what to do first.
         ASSERT_NO_FATAL_FAILURE(t.Press(kButton, QStringLiteral("Record")));
         // The dialog tells the user to add a macro first; OK dismisses it before MacroOf adds
         // one.
         ASSERT_NO_FATAL_FAILURE(t.Answer(QStringLiteral("Add a macro with +"), QStringLiteral("OK")));
         // A's press and release: the two events the second session adds to.
         ASSERT_NO_FATAL_FAILURE(MacroOf(t, QStringLiteral("a")));
         // As an earlier version left the folder: readable to everyone.
         std::filesystem::create_directories(t.DataFolder() / "old");
         // An extra file in a subfolder, so the permission check also covers nested entries.
         WriteText(t.DataFolder() / "old" / "2020_01_01_00_00_00_000.mac", "{}");
         // Opens every entry to others, as an older layout might have left it, so the next start
         // has to tighten them.
         for (const auto& entry : std::filesystem::recursive_directory_iterator(t.DataFolder()))
             ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
         ::chmod(t.DataFolder().c_str(), 0755);
     },
     [](MacroJourney& t) {
         // Recording into macro_1 in the second session makes the program write the folder.
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         // Recording adds B's two events to the two of A, giving four.
         ASSERT_NO_FATAL_FAILURE(t.Record(QStringLiteral("b")));
     },
     [](MacroJourney& t) { EXPECT_EQ(t.DeviceMacroKeys(), std::vector<uint32_t>{0x700000}); },
     [](MacroJourney& t) {
         // After the run, the folder is 0700 and every entry under it is 0700 for folders or 0600
         // for files, including the old subfolder and its file.
         EXPECT_EQ(Mode(t.DataFolder()), 0700u);
         for (const auto& entry : std::filesystem::recursive_directory_iterator(t.DataFolder()))
             EXPECT_EQ(Mode(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
         // The extra file in "old" is not counted as a macro.
         ASSERT_EQ(t.StoredMacros().size(), 1u);
         EXPECT_EQ(t.StoredMacros()[0].events.size(), 4);
     },
     [](MacroJourney& t) {
         ASSERT_NO_FATAL_FAILURE(t.OpenMacro(QStringLiteral("macro_1")));
         // Four rows, matching the four stored events.
         EXPECT_TRUE(t.WaitUntil([&] { return t.ShownRows().size() == 4; })) << t.ShownRows().join(u',').toStdString();
     }},
};

// Test names come from `Journey::name`, e.g. Macros/MacroJourneys.AcrossRestarts/DpiStage style
// suffixes.
INSTANTIATE_TEST_SUITE_P(Macros, MacroJourneys, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& p) { return std::string(p.param.name); });

} // namespace
