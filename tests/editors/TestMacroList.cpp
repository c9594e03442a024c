/*
 * Tests the macro page of the mouse editor by driving its widgets by object name: renaming,
 * deleting, importing and exporting macros, and setting how many times a key repeats its macro.
 * Each test opens the mouse through the fixture and queues answers for file dialogs and message
 * boxes before the click that asks them. It then calls Settle and checks the shown message texts,
 * the macro store on disk, and each key's value in the profile and on the simulated device. Store
 * files are read before a refused action and compared byte for byte afterwards, which proves that
 * nothing was written.
 */
#include "KeyMacroFixture.h"

#include "TempFolder.h"
#include "editors/keys/KeyAssignmentCodec.h"

#include <QListWidget>

#include <fstream>

namespace {

using MacroList = KeyMacroFixture;

// Returns the macro names in row order, as the list widget shows them; the macro page must already
// be open.
QStringList ListNames(MacroList& t)
{
    QStringList names;
    auto* list = t.Find<QListWidget>("macro_name_list");
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Reads the file in binary so that byte comparisons see every change; a file that cannot be opened
// yields an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes in binary and truncates any existing file, so the test controls every byte the editor
// later reads.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Keeps only the texts of the messages taken from the dialog record, so a test can compare them
// with a plain list.
QStringList Shown()
{
    QStringList texts;
    for (const Dialogs::ShownMessage& message : Dialogs::TakeShownMessages())
        texts << message.text;
    return texts;
}

TEST_F(MacroList, NamesThatAreNotPlainOrInUseAreRefusedWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    // After this the list holds macro_1 and macro_2, and the renaming below applies to macro_2.
    ASSERT_NO_FATAL_FAILURE(AddMacro());
    // Snapshot of the list file; after every refused name it must still be byte-identical.
    const std::string list = ReadFile(StoredMacros().ListFile());
    struct Case {
        QString name;
        const char* message;
    };
    // Empty and blank names count as empty, 40 characters is too long, and a slash, "..", or a tab
    // make a name not plain.
    const Case cases[] = {
        {QString(), "macro_name_empty_text"},
        {QStringLiteral("   "), "macro_name_empty_text"},
        {QString(40, u'x'), "macro_name_long_text"},
        {QStringLiteral("a/b"), "macro_name_plain_text"},
        {QStringLiteral(".."), "macro_name_plain_text"},
        {QStringLiteral("tab\there"), "macro_name_plain_text"},
        // Its own name in other case, and the other macro's.
        {QStringLiteral("MACRO_2"), "message_text_5"},
        {QStringLiteral("Macro_1"), "message_text_5"},
    };
    for (const Case& c : cases) {
        Find<QLineEdit>("macro_edit_macroname")->setText(c.name);
        // Answers the message box that reports the refusal, so the click does not wait on it.
        Dialogs::QueueMessageBoxAnswer(1);
        Click("macro_btn_name_edit");
        Settle();
        EXPECT_EQ(Shown(), QStringList{QString::fromLatin1(c.message)}) << c.name.toStdString();
    }
    EXPECT_EQ(ReadFile(StoredMacros().ListFile()), list);
    EXPECT_EQ(ListNames(*this), (QStringList{"macro_1", "macro_2"}));

    // A valid name shows no message, so no answer is queued; the rename replaces macro_2 in place.
    Find<QLineEdit>("macro_edit_macroname")->setText(QStringLiteral("Reload"));
    Click("macro_btn_name_edit");
    Settle();
    GD_WAIT_TRUE(ListNames(*this) == (QStringList{"macro_1", "Reload"}));
    // A successful rename clears the name field.
    EXPECT_TRUE(FieldText("macro_edit_macroname").isEmpty());
    EXPECT_EQ(StoredMacros().Items()[1].name, L"Reload");
}

TEST_F(MacroList, DeletingAMacroResetsAndRenumbersTheKeysThatPlayMacros)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    ASSERT_NO_FATAL_FAILURE(AddMacro());
    // Three macros now exist: macro_1, macro_2 and macro_3.
    ASSERT_NO_FATAL_FAILURE(AddMacro());
    // Back plays macro 1, forward macro 2; both go to the product.
    const auto assign = [this](int key, int macro) {
        SelectKey(key);
        ChoosePage(KeyAssignmentCodec::kMacro);
        Choose("keyset_macro_combo", macro);
    };
    assign(4, 1);
    assign(3, 2);
    WriteToDevice();
    // The product numbers its macros in the order of the keys: forward's first.
    ASSERT_EQ(DeviceKey(3), (Triple{0x70, 0x00, 0x00}));
    ASSERT_EQ(DeviceKey(4), (Triple{0x70, 0x01, 0x00}));

    View().ShowFunctionPage(3);
    auto* list = Find<QListWidget>("macro_name_list");
    // Row 1 is macro_2, which is the macro that forward plays.
    list->setCurrentRow(1);
    // Declined at the second question: nothing changes.
    Dialogs::QueueMessageBoxAnswer(1);
    Dialogs::QueueMessageBoxAnswer(0);
    Click("macro_btn_name_sub");
    Settle();
    // The first question names the macro.
    const QString named = QStringLiteral("Delete the macro \u201cmacro_2\u201d?");
    EXPECT_EQ(Shown(), (QStringList{named, "message_text_2"}));
    // The declined delete leaves all three macros stored.
    EXPECT_EQ(StoredMacros().Items().size(), 3u);

    // Both questions are confirmed this time, and the same two texts are shown again.
    Dialogs::QueueMessageBoxAnswer(1);
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_name_sub");
    Settle();
    EXPECT_EQ(Shown(), (QStringList{named, "message_text_2"}));
    GD_WAIT_TRUE(ListNames(*this) == (QStringList{"macro_1", "macro_3"}));
    // After the delete, the selection moves back to the first row.
    EXPECT_EQ(Macros().SelectedMacro(), 0);
    // Back gets its factory function; forward now plays macro 1, and is written so.
    EXPECT_EQ(ProfileKey(4), (Triple{0x10, 0x08, 0x00}));
    EXPECT_EQ(ProfileKey(3), (Triple{0x70, 0x01, 0x00}));
    EXPECT_EQ(DeviceKey(4), (Triple{0x10, 0x08, 0x00}));
    // With back reset, forward is the only key that plays a macro, so the device numbers it first.
    EXPECT_EQ(DeviceKey(3), (Triple{0x70, 0x00, 0x00}));
    // The next new macro takes the free name.
    ASSERT_NO_FATAL_FAILURE(AddMacro());
    EXPECT_EQ(ListNames(*this).last(), QStringLiteral("macro_2"));
}

// One malformed import. The name labels the case in test output, content builds the file text only
// when the case runs, and message is the single text expected to be shown.
struct ImportCase {
    const char* name;
    std::function<std::string()> content;
    const char* message;
    friend void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }
};

class MacroImport : public MacroList, public ::testing::WithParamInterface<ImportCase> {};

// Builds a macro document named x that repeats one event count times, separated by commas. With
// count 2 and event E it gives {"MacroName":"x","Events":[E,E]}, and with count 0 it gives an
// empty Events array.
std::string Events(int count, const std::string& event)
{
    std::string text = R"({"MacroName":"x","Events":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + event;
    return text + "]}";
}

TEST_P(MacroImport, AFileThatIsNoMacroLeavesTheListAndTheOtherMacrosAsTheyAre)
{
    const ImportCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    // Records one key press and stops, so macro 0 exists with exactly one action before the
    // import.
    Click("macro_btn_starredio");
    RecordKey(KeyRow::A, true);
    StopRecording();
    // Both store files are snapshotted so that the failed import can be shown to rewrite neither
    // of them.
    const std::string list = ReadFile(StoredMacros().ListFile());
    const std::string macro = ReadFile(StoredMacros().GetMacroFile(0));

    TempFolder files("gd-macro-import");
    const auto file = std::filesystem::path(files.Path()) / "in.mac";
    WriteFile(file, c.content());
    Dialogs::QueueFileName(QString::fromStdString(file.string()));
    // Answers the message box that reports why the file was refused.
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_import");
    Settle();
    EXPECT_EQ(Shown(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(ReadFile(StoredMacros().ListFile()), list);
    EXPECT_EQ(ReadFile(StoredMacros().GetMacroFile(0)), macro);
    EXPECT_EQ(ListNames(*this), QStringList{"macro_1"});
    EXPECT_EQ(Macros().Actions().Count(), 1);
}

// Huge puts over 2 MiB of spaces before a valid "{}", so only its size can refuse it. The value
// 9223372036854775808 is 2^63, which does not fit a signed 64-bit integer.
const ImportCase kImportCases[] = {
    {"NotJson", [] { return std::string("this is not { json"); }, "macro_import_bad_text"},
    {"Empty", [] { return std::string(); }, "macro_import_bad_text"},
    {"NoEvents", [] { return std::string(R"({"Events":"none"})"); }, "macro_import_bad_text"},
    {"Huge", [] { return std::string(2 * 1024 * 1024, ' ') + "{}"; }, "macro_import_large_text"},
    {"TenThousandActions",
     [] { return Events(10000, R"({"Type":10,"Button":4,"Action":"down","Delay":"1"})"); }, "macro_import_many_text"},
    {"UnknownEventType", [] { return Events(2, R"({"Type":7,"Button":4,"Action":"down","Delay":"1"})"); },
     "macro_import_event_text"},
    {"ButtonAsText", [] { return Events(1, R"({"Type":10,"Button":"../../etc","Action":"down"})"); },
     "macro_import_event_text"},
    {"HugeAction", [] { return Events(1, R"({"Type":10,"Button":4,"Action":")" + std::string(5000, 'A') + "\"}"); },
     "macro_import_event_text"},
    {"ButtonOutOfRange", [] { return Events(1, R"({"Type":1,"Button":4096,"Action":"up"})"); },
     "macro_import_event_text"},
    {"TypeBeyondSixtyThreeBits",
     [] { return Events(1, R"({"Type":9223372036854775808,"Button":4,"Action":"down"})"); },
     "macro_import_event_text"},
};

// Names each instance by its case, giving test names such as
// Cases/MacroImport.AFileThatIsNoMacroLeavesTheListAndTheOtherMacrosAsTheyAre/Huge.
INSTANTIATE_TEST_SUITE_P(Cases, MacroImport, ::testing::ValuesIn(kImportCases),
                         [](const ::testing::TestParamInfo<ImportCase>& p) { return std::string(p.param.name); });

TEST_F(MacroList, AnImportedMacroKeepsItsNameAndIsExportedAsItIsKept)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    TempFolder files("gd-macro-import");
    const auto in = std::filesystem::path(files.Path()) / "in.mac";
    // Integers for delays, an action of another case, members the program does not use.
    WriteFile(in, R"({"MacroName":"Reload","Guid":"../x","Version":1,"Events":[
        {"Type":10,"Button":4,"Action":"down","Delay":120,"Extra":"x"},
        {"Type":10,"Button":4,"Action":"Down","Delay":"70000"}]})");
    Dialogs::QueueFileName(QString::fromStdString(in.string()));
    Click("macro_btn_import");
    Settle();
    // The imported macro keeps the name from its file instead of taking a numbered one.
    GD_WAIT_TRUE(ListNames(*this) == (QStringList{"macro_1", "Reload"}));
    GD_WAIT_TRUE(Macros().SelectedMacro() == 1 && Macros().Actions().Count() == 2);
    const Json::Value events = StoredEvents(1);
    ASSERT_EQ(events.size(), 2u);
    // The integer delay 120 is stored as the text "120".
    EXPECT_EQ(events[0]["Delay"].asString(), "120");
    EXPECT_EQ(events[1]["Action"].asString(), "up");
    EXPECT_EQ(events[1]["Delay"].asString(), "65535") << "the longest pause a device holds";
    // Members the program does not use, such as Extra, are not written to the store.
    EXPECT_FALSE(events[0].isMember("Extra"));
    EXPECT_EQ(Macros().Actions().At(1).delay, QStringLiteral("65535"));

    // A name without extension gets ".mac"; the user hears where the macro went.
    const auto out = std::filesystem::path(files.Path()) / "out";
    Dialogs::QueueFileName(QString::fromStdString(out.string()));
    // Answers the message that tells the user where the macro was written.
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_export");
    Settle();
    // Only the name with ".mac" added is written; the bare path stays absent.
    EXPECT_FALSE(std::filesystem::exists(out));
    // The export is byte-identical to the stored macro file.
    EXPECT_EQ(ReadFile(out.string() + ".mac"), ReadFile(StoredMacros().GetMacroFile(1)));
    const QStringList told = Shown();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Reload")) && told[0].contains(QStringLiteral("out.mac")))
        << told[0].toStdString();

    // The file with ".mac" is there now: the user is asked before it is replaced.
    WriteFile(out.string() + ".mac", "mine");
    Dialogs::QueueFileName(QString::fromStdString(out.string()));
    // Answer 0 declines the replacement, so the file keeps "mine" and only the question is shown.
    Dialogs::QueueMessageBoxAnswer(0);
    Click("macro_btn_export");
    Settle();
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_EQ(ReadFile(out.string() + ".mac"), "mine");
}

// The number of times a key plays its macro: the device counts in one byte,
// from 1; the field shows what the key got.
struct RepeatCase {
    // The name labels the case, and a null typed value means nothing is typed. The count is the
    // third byte expected in both the profile and the device, and shown is the field's final text.
    const char* name;
    const char* typed;
    uint8_t count;
    const char* shown;
    friend void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }
};

class MacroRepeat : public MacroList, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(MacroRepeat, TheCountIsWhatTheDeviceHoldsAndStartsAtOne)
{
    const RepeatCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    CMacroStore store = StoredMacros();
    // The macro is added straight into the store with one row, bypassing the macro page.
    store.AddMacro();
    std::vector<MacroRow> rows = {{"10", R"({"Type":10,"Button":4,"Action":"down"})"}};
    store.SaveMacro(rows);
    OnModel([](CVarnokUSBDevice&) {});  // the page learns the macro name
    ASSERT_NO_FATAL_FAILURE(SelectKey(4));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(KeyAssignmentCodec::kMacro));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_combo", 0));
    // The cycle-repeat choice makes the key's value carry a count in its third byte, starting at
    // 1.
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_over_combo", KeyAssignmentCodec::kCycleRepeat));
    Settle();
    EXPECT_EQ(FieldText("keyset_macro_cycle_edit"), QStringLiteral("1"));
    EXPECT_EQ(ProfileKey(4), (Triple{0x71, 0, 1}));
    // In the StartsAtOne case nothing is typed, so the default count of 1 must stay.
    if (c.typed) {
        ASSERT_NO_FATAL_FAILURE(Type("keyset_macro_cycle_edit", QString::fromLatin1(c.typed)));
    }
    Settle();
    EXPECT_EQ(ProfileKey(4), (Triple{0x71, 0, c.count}));
    EXPECT_EQ(FieldText("keyset_macro_cycle_edit"), QString::fromLatin1(c.shown));
    WriteToDevice();
    EXPECT_EQ(DeviceKey(4), (Triple{0x71, 0, c.count}));
}

// The values 256, 300 and 99999 all end as 255 because the count fits one byte. Typing 0 gives 1
// because the device counts from 1.
const RepeatCase kRepeatCases[] = {
    {"StartsAtOne", nullptr, 1, "1"},
    {"Five", "5", 5, "5"},
    {"TheMost", "255", 255, "255"},
    {"MoreThanAByteIsTheMost", "300", 255, "255"},
    {"TwoHundredFiftySix", "256", 255, "255"},
    {"FiveDigitsAreCutToThree", "99999", 255, "255"},
    {"ZeroIsOnce", "0", 1, "1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MacroRepeat, ::testing::ValuesIn(kRepeatCases),
                         [](const ::testing::TestParamInfo<RepeatCase>& p) { return std::string(p.param.name); });

TEST_F(MacroList, ImportIntoAFullListIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    CMacroStore store = StoredMacros();
    // The store is filled to its limit directly, so the page opens on a full list.
    for (size_t i = 0; i < CMacroStore::kMaxMacros; ++i)
        store.AddMacro();
    View().ShowFunctionPage(3);
    TempFolder files("gd-macro-import");
    const auto in = std::filesystem::path(files.Path()) / "in.mac";
    WriteFile(in, Events(1, R"({"Type":10,"Button":4,"Action":"down","Delay":"1"})"));
    // Snapshot of the macro file at index 49, the file this test expects an import to overwrite if
    // one got through.
    const std::string last = ReadFile(StoredMacros().GetMacroFile(49));
    Dialogs::QueueFileName(QString::fromStdString(in.string()));
    Dialogs::QueueMessageBoxAnswer(1);
    Click("macro_btn_import");
    Settle();
    // The only message is the full-list refusal, and neither the item count nor that file changes.
    EXPECT_EQ(Shown(), QStringList{"macro_list_full_text"});
    EXPECT_EQ(StoredMacros().Items().size(), CMacroStore::kMaxMacros);
    EXPECT_EQ(ReadFile(StoredMacros().GetMacroFile(49)), last);
}

} // namespace
