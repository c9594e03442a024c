/*
 * Drives the colour picker through Qt's test API as a user would: typing into the channel and hex
 * fields, clicking the palette and swatches, collecting colours, and leaving by each button or
 * key. Each test gets a fresh temporary user folder paired with the shipped data folder, so the
 * saved-colours file is absent unless a test writes it. Pick blocks in a modal loop, so a test
 * queues its actions beforehand with InModalWindow, and a zero-interval timer runs them once the
 * modal window is active. The fixture constructor resets the picker's test hooks, so answers
 * queued or questions recorded in one test never reach the next.
 */
#include "EditorSkinFixture.h"

#include "GuiWait.h"
#include "TempFolder.h"
#include "controls/ColorPaletteUI.h"
#include "editors/common/ColorSelectWnd.h"
#include "profiles/JsonFile.h"
#include "ui/ControlFinder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Second folder given to CDataFolders; the unusable-file test also reads its colour file directly
// to compare against.
const std::filesystem::path kShipped = GD_SOURCE_TREE "/DefaultData";

struct ColorSelectWndTest : EditorSkinFixture {
    // User folder for the test; ColourOptionsFile::Store writes here and UserFile names the file
    // inside it.
    TempFolder root{"gd-picker"};

    ColorSelectWndTest() { CColorSelectWnd::ResetTestHooks(); }

    // The default 0xFF102030 is red 16, green 32, blue 48; the single-field cases below change one
    // of these and expect the other two unchanged.
    CColorSelectWnd::Options Options(QRgb initial = 0xFF102030) const
    {
        CColorSelectWnd::Options options;
        options.initial = initial;
        options.folders = CDataFolders(root.Path(), kShipped);
        return options;
    }
    std::filesystem::path UserFile() const { return root / ColourOptionsFile::kFileName; }

    // Records a non-fatal failure naming the control when the lookup fails and still returns the
    // null result.
    template <class W = QWidget>
    static W* Find(QWidget* window, const char* name)
    {
        auto* control = FindControlAs<W>(window, QString::fromLatin1(name));
        EXPECT_TRUE(control) << name;
        return control;
    }
    // The channel letter is appended to the name, so 'g' finds "color_edit_g".
    static QLineEdit* Field(QWidget* window, char channel)
    {
        return Find<QLineEdit>(window, (std::string("color_edit_") + channel).c_str());
    }
    // Joins the three channel fields as "r,g,b", e.g. "10,128,255".
    static QString Fields(QWidget* window)
    {
        return Field(window, 'r')->text() + u',' + Field(window, 'g')->text() + u',' + Field(window, 'b')->text();
    }

    // A shown, active picker, as the user meets it.
    std::unique_ptr<CColorSelectWnd> Shown(CColorSelectWnd::Options options)
    {
        // setFocus and the key clicks in the tests below need an active window, hence the wait
        // before returning.
        auto picker = std::make_unique<CColorSelectWnd>(nullptr, std::move(options));
        picker->show();
        picker->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(picker.get()));
        return picker;
    }

    // Does what the user does in the modal window once it runs (checked on
    // every turn of its event loop; gives up after a number of turns).
    static void InModalWindow(std::function<void(QWidget*)> act)
    {
        // Parented to qApp so it outlives this call, which returns before Pick starts the modal
        // loop; an interval of 0 makes it fire on every pass of whichever event loop is running.
        auto* poll = new QTimer(qApp);
        // The count is shared rather than a captured int because the lambda is not mutable and
        // could not increment a by-value copy.
        auto turns = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, turns, act] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Polling stops on the first turn that finds a modal widget, and only then does
                // the action run on it.
                poll->deleteLater();
                act(modal);
            } else if (++*turns > 1000) {
                ADD_FAILURE() << "no modal window came up";
                poll->deleteLater();
            }
        });
        poll->start(0);
    }
};

TEST_F(ColorSelectWndTest, OpensOnTheColourItIsGivenAtTheMainWindowsDpi)
{
    // 0xFF0A80FF splits into 0x0A=10, 0x80=128, 0xFF=255, which the fields, hex text, palette and
    // preview style must all show.
    CColorSelectWnd picker(nullptr, Options(0xFF0A80FF));
    ASSERT_TRUE(picker.IsBuilt());
    EXPECT_EQ(picker.objectName(), QStringLiteral("PalletDialog"));
    // 800 by 572 is the size at 96 dpi; SetDpi(144) below scales it by 1.5 to 1200 by 858.
    EXPECT_EQ(picker.size(), QSize(800, 572));
    EXPECT_EQ(Fields(&picker), QStringLiteral("10,128,255"));
    EXPECT_EQ(Find<QLineEdit>(&picker, "color_edit_hex")->text(), QStringLiteral("#0A80FF"));
    EXPECT_EQ(Find<CColorPaletteUI>(&picker, "Pallet")->Color(), QColor(10, 128, 255));
    EXPECT_TRUE(Find(&picker, "color_show_btn")->styleSheet().contains(QStringLiteral("#0A80FF")));
    EXPECT_FALSE(picker.SevenColour());
    // Building the window must log no line containing "lacks".
    for (const std::string& line : debug)
        EXPECT_EQ(line.find("lacks"), std::string::npos) << line;

    // Cleared so the comparison below sees only what SetDpi logs.
    debug.clear();
    // 100 dpi is refused: the window stays at 96 and logs a single error line.
    picker.SetDpi(100);
    EXPECT_EQ(picker.Dpi(), 96);
    EXPECT_EQ(debug, std::vector<std::string>{"SET_WND DPI SET ERROR"});
    picker.SetDpi(144);
    EXPECT_EQ(picker.size(), QSize(1200, 858));
}

TEST_F(ColorSelectWndTest, TypedFieldsAreReadAsNumbersUpTo255)
{
    struct Case {
        char channel;
        const char* typed;
        const char* shown; // the field once the user leaves it
        QRgb colour;
    };
    // Typed text is read as a number and clamped to 0..255: "300" becomes 255 (0xFF), empty and
    // "abc" become 0, "12ab" keeps its leading 12 (0x0C), and "077" reads as decimal 77 (0x4D).
    const Case cases[] = {
        {'r', "300", "255", 0xFFFF2030}, {'g', "", "0", 0xFF100030},   {'b', "abc", "0", 0xFF102000},
        {'r', "12ab", "12", 0xFF0C2030}, {'g', "077", "77", 0xFF104D30}, {'b', "255", "255", 0xFF1020FF},
    };
    for (const Case& c : cases) {
        // A new picker per case, so each starts from 0xFF102030 and earlier cases cannot leak into
        // it.
        auto picker = Shown(Options(0xFF102030));
        QLineEdit* field = Field(picker.get(), c.channel);
        field->setFocus();
        field->selectAll();
        // An empty entry is made by deleting the selected text with Backspace, since typing
        // nothing would leave the old value.
        if (*c.typed)
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        // The colour follows the parsed value while typing, but the field keeps the raw text until
        // focus leaves it.
        EXPECT_EQ(picker->Colour(), c.colour) << c.typed << ": the colour follows while typing";
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << "the field is left alone while typing";
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(picker->Colour(), c.colour) << c.typed;
        EXPECT_EQ(Find<CColorPaletteUI>(picker.get(), "Pallet")->Color().rgb(), c.colour) << "the palette moves";
    }
}

TEST_F(ColorSelectWndTest, ArrowKeysStepAField)
{
    auto picker = Shown(Options(0xFF102030));
    QLineEdit* green = Field(picker.get(), 'g');
    green->setFocus();
    // Up on green moves 32 to 33, so 0xFF102030 becomes 0xFF102130.
    QTest::keyClick(green, Qt::Key_Up);
    EXPECT_EQ(picker->Colour(), 0xFF102130u);
    QTest::keyClick(green, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(green, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(green, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(green, Qt::Key_Down, Qt::ShiftModifier);
    // Four Shift+Down steps from 33 end at 0, so a shifted step is larger than one and the value
    // is clamped rather than going negative.
    EXPECT_EQ(green->text(), QStringLiteral("0")) << "not below 0";
}

TEST_F(ColorSelectWndTest, ThePaletteAndTheHexFieldSetTheColour)
{
    auto picker = Shown(Options(0xFF102030));
    auto* palette = Find<CColorPaletteUI>(picker.get(), "Pallet");
    // A click near the top of the strip and the corner of the field lands on near-pure red; the
    // bounds below are loose because the exact pixel-to-colour mapping is not asserted.
    QTest::mouseClick(palette->Strip(), Qt::LeftButton, {}, QPoint(2, 1));
    QTest::mouseClick(palette->Field(), Qt::LeftButton, {}, QPoint(1, 1));
    const QColor picked = palette->Color();
    EXPECT_GE(picked.red(), 250);
    EXPECT_LE(picked.green(), 8);
    EXPECT_LE(picked.blue(), 4);
    EXPECT_EQ(picker->Colour(), picked.rgb());
    EXPECT_EQ(Fields(picker.get()),
              QStringLiteral("%1,%2,%3").arg(picked.red()).arg(picked.green()).arg(picked.blue()));

    QLineEdit* hex = Find<QLineEdit>(picker.get(), "color_edit_hex");
    struct Case {
        const char* typed;
        QRgb colour;
        const char* shown;
    };
    // Case order matters: "abcdef" without '#' is accepted and shown upper-case with '#', then the
    // five-digit and non-hex entries are refused, so the colour stays 0xFFABCDEF from the case
    // before and the field reverts to it.
    const Case cases[] = {{"#00FF7F", 0xFF00FF7F, "#00FF7F"}, {"abcdef", 0xFFABCDEF, "#ABCDEF"},
                          {"#12345", 0xFFABCDEF, "#ABCDEF"}, {"#GGGGGG", 0xFFABCDEF, "#ABCDEF"}};
    for (const Case& c : cases) {
        hex->setFocus();
        hex->selectAll();
        QTest::keyClicks(hex, QString::fromLatin1(c.typed));
        QTest::keyClick(hex, Qt::Key_Tab);
        EXPECT_EQ(picker->Colour(), c.colour) << c.typed;
        EXPECT_EQ(hex->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(palette->Color().rgb(), c.colour) << c.typed;
    }
}

TEST_F(ColorSelectWndTest, SwatchesMakeTheirColourCurrent)
{
    // A user file with two collected colours.
    ColourOptions saved = ColourOptionsFile::BuiltIn();
    // Only slots 1 and 4 are filled, leaving slot 2 empty for the case that clicks it.
    saved.collected[1] = {0xFF334455, true};
    saved.collected[4] = {0xFF998877, true};
    ASSERT_TRUE(ColourOptionsFile::Store(root.Path(), saved));

    auto picker = Shown(Options(0xFF102030));
    struct Case {
        const char* swatch;
        QRgb colour;
        const char* ringed; // the swatch marked as chosen afterwards
    };
    // Presets 0 and 19 are both clicked, so the preset row has at least twenty swatches.
    const Case cases[] = {
        {"color_option_0", saved.presets[0], "color_option_0"},
        {"color_option_19", saved.presets[19], "color_option_19"},
        {"collect_color_option_1", 0xFF334455, "collect_color_option_1"},
        {"collect_color_option_2", 0xFF334455, "collect_color_option_1"}, // an empty slot changes nothing
        {"collect_color_option_4", 0xFF998877, "collect_color_option_4"},
        {"color_option_7", saved.presets[7], "color_option_7"},
    };
    // Collects the name of every button whose "selected" property is true; exactly one name is
    // expected after each click.
    const auto ringed = [&picker] {
        QStringList names;
        for (QAbstractButton* swatch : picker->findChildren<QAbstractButton*>())
            if (swatch->property("selected").toBool())
                names << swatch->objectName();
        return names;
    };
    for (const Case& c : cases) {
        QTest::mouseClick(Find<QAbstractButton>(picker.get(), c.swatch), Qt::LeftButton);
        // The expected value is ORed with opaque alpha, as Colour() and the palette report alpha
        // 0xFF.
        EXPECT_EQ(picker->Colour(), c.colour | 0xFF000000u) << c.swatch;
        EXPECT_EQ(Find<CColorPaletteUI>(picker.get(), "Pallet")->Color().rgb(), c.colour | 0xFF000000u) << c.swatch;
        EXPECT_EQ(ringed(), QStringList{QString::fromLatin1(c.ringed)}) << c.swatch;
    }
    // A colour picked elsewhere leaves no swatch marked.
    QTest::keyClick(Field(picker.get(), 'r'), Qt::Key_Up);
    // After a colour is set from a field no swatch keeps its ring, yet SavedColours still holds
    // preset 7 as selected, and collectedSelected is -1 since a preset was clicked last.
    EXPECT_TRUE(ringed().isEmpty());
    EXPECT_EQ(picker->SavedColours().presetSelected, 7);
    EXPECT_EQ(picker->SavedColours().collectedSelected, -1);
    EXPECT_TRUE(Find(picker.get(), "collect_color_option_2")->property("empty").toBool());
    EXPECT_EQ(Find(picker.get(), "color_option_0")->property("color").toString(), QStringLiteral("#FF0000"));
    // A screen reader says each swatch's colour; an empty slot has none.
    EXPECT_EQ(Find<QWidget>(picker.get(), "color_option_0")->accessibleDescription(), QStringLiteral("#FF0000"));
    EXPECT_EQ(Find<QWidget>(picker.get(), "collect_color_option_4")->accessibleDescription(), QStringLiteral("#998877"));
    EXPECT_TRUE(Find<QWidget>(picker.get(), "collect_color_option_2")->accessibleDescription().isEmpty());
}

TEST_F(ColorSelectWndTest, TheCurrentColourIsCollectedAndKept)
{
    auto picker = Shown(Options(0xFF102030));
    auto* add = Find<QAbstractButton>(picker.get(), "collect_add_btn");
    auto* remove = Find<QAbstractButton>(picker.get(), "collect_remove_btn");
    // Remove starts disabled because no collected slot is selected.
    EXPECT_FALSE(remove->isEnabled());

    QTest::mouseClick(add, Qt::LeftButton);
    auto* first = Find(picker.get(), "collect_color_option_0");
    EXPECT_EQ(first->property("color").toString(), QStringLiteral("#102030"));
    EXPECT_TRUE(first->property("selected").toBool());
    EXPECT_TRUE(remove->isEnabled());
    std::optional<ColourOptions> stored = ColourOptionsFile::Read(UserFile());
    // Collecting stores the file immediately, before the picker closes.
    ASSERT_TRUE(stored) << "collecting writes the file at once";
    EXPECT_EQ(stored->collected[0], (ColourOptions::Collected{0xFF102030, true}));
    EXPECT_EQ(stored->collectedSelected, 0);

    // Ten slots: the eleventh colour pushes out the oldest.
    for (int i = 1; i <= 10; ++i) {
        Field(picker.get(), 'b')->setText(QString::number(i));
        // setText does not emit textEdited, so the signal is emitted by hand to make the picker
        // read the new blue value.
        Field(picker.get(), 'b')->textEdited(QString::number(i));
        QTest::mouseClick(add, Qt::LeftButton);
    }
    stored = ColourOptionsFile::Read(UserFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->collected.front().colour, 0xFF102001u);
    EXPECT_EQ(stored->collected.back().colour, 0xFF10200Au);
    EXPECT_EQ(stored->collectedSelected, 9);

    // Selecting slot 3 first gives remove a target; afterwards the slot is unused, nothing is
    // selected and remove is disabled again.
    QTest::mouseClick(Find<QAbstractButton>(picker.get(), "collect_color_option_3"), Qt::LeftButton);
    QTest::mouseClick(remove, Qt::LeftButton);
    stored = ColourOptionsFile::Read(UserFile());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->collected[3].used);
    EXPECT_EQ(stored->collectedSelected, -1);
    EXPECT_TRUE(Find(picker.get(), "collect_color_option_3")->property("empty").toBool());
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(ColorSelectWndTest, OkGivesTheColourAndTheOtherWaysOutGiveNothing)
{
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        std::optional<ColorChoice> result;
    };
    const auto click = [](const char* name) {
        return [name](QWidget* window) { Find<QAbstractButton>(window, name)->click(); };
    };
    // OK and Return return the current colour; every other exit returns nothing. In the typed case
    // "999" is clamped to 255 on Return, so 0xFF445566 becomes 0xFFFF5566.
    const Case cases[] = {
        {"okbtn", click("okbtn"), ColorChoice{0xFF445566, false}},
        {"Return", [](QWidget* window) { QTest::keyClick(window, Qt::Key_Return); }, ColorChoice{0xFF445566, false}},
        {"a preset, then okbtn",
         [](QWidget* window) {
             Find<QAbstractButton>(window, "color_option_2")->click();
             Find<QAbstractButton>(window, "okbtn")->click();
         },
         ColorChoice{0xFFFFFF00, false}},
        {"a typed field, then Return",
         [](QWidget* window) {
             QLineEdit* red = Field(window, 'r');
             red->setFocus();
             red->selectAll();
             QTest::keyClicks(red, QStringLiteral("999"));
             QTest::keyClick(red, Qt::Key_Return);
         },
         ColorChoice{0xFFFF5566, false}},
        {"laterbtn", click("laterbtn"), std::nullopt},
        {"closebtn", click("closebtn"), std::nullopt},
        {"Escape", [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }, std::nullopt},
        {"the window manager's close", [](QWidget* window) { window->close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        InModalWindow(c.act);
        EXPECT_EQ(CColorSelectWnd::Pick(nullptr, Options(0xFF445566)), c.result) << c.what;
        // Whichever way it closes, no modal window is left behind for the next case.
        EXPECT_FALSE(QApplication::activeModalWidget()) << c.what;
    }
    std::optional<ColourOptions> stored = ColourOptionsFile::Read(UserFile());
    ASSERT_TRUE(stored);
    // Only the third case clicks a preset, and later cases, including the ones that cancel, leave
    // the stored index at 2.
    EXPECT_EQ(stored->presetSelected, 2) << "the preset chosen last is kept with okbtn";
}

TEST_F(ColorSelectWndTest, TheSevenColourOption)
{
    InModalWindow([](QWidget* window) {
        auto* option = Find<QAbstractButton>(window, "7color");
        QWidget* preview = Find(window, "color_show_btn");
        // Checking the option puts an image on the preview; a swatch picked afterwards unchecks it
        // and clears the image, and the 7color_collect button checks it again.
        QTest::mouseClick(option, Qt::LeftButton);
        EXPECT_TRUE(option->isChecked());
        EXPECT_EQ(preview->property("foreimage").toString(), QStringLiteral("common/base1.png"));
        // A colour picked afterwards is a single colour again.
        Find<QAbstractButton>(window, "color_option_4")->click();
        EXPECT_FALSE(option->isChecked());
        EXPECT_TRUE(preview->property("foreimage").toString().isEmpty());
        Find<QAbstractButton>(window, "7color_collect")->click();
        EXPECT_TRUE(option->isChecked());
        Find<QAbstractButton>(window, "okbtn")->click();
    });
    // The result carries preset 4's colour with the seven-colour flag set.
    EXPECT_EQ(CColorSelectWnd::Pick(nullptr, Options()), (ColorChoice{0xFF00FF00, true}));

    // Opened with it chosen, or without the choice at all.
    CColorSelectWnd::Options chosen = Options();
    chosen.sevenColor = true;
    CColorSelectWnd withIt(nullptr, chosen);
    EXPECT_TRUE(withIt.SevenColour());
    EXPECT_TRUE(Find<QAbstractButton>(&withIt, "7color")->isChecked());

    CColorSelectWnd::Options hidden = Options();
    hidden.sevenColor = true;
    hidden.hideSevenColor = true;
    CColorSelectWnd without(nullptr, hidden);
    // With the option hidden, SevenColour stays false even though sevenColor was asked for and
    // 7color_collect is clicked.
    EXPECT_TRUE(Find(&without, "7color_layout")->isHidden());
    EXPECT_FALSE(without.SevenColour());
    Find<QAbstractButton>(&without, "7color_collect")->click();
    EXPECT_FALSE(without.SevenColour());
}

TEST_F(ColorSelectWndTest, AnUnusableFileShowsTheShippedColoursAndIsReplaced)
{
    // A user file that is not JSON is replaced by the shipped colours, both in the window and on
    // disk.
    ASSERT_TRUE(StoreFileText(UserFile(), "{ not JSON"));
    CColorSelectWnd picker(nullptr, Options());
    const std::optional<ColourOptions> shipped = ColourOptionsFile::Read(kShipped / ColourOptionsFile::kFileName);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(picker.SavedColours(), *shipped);
    EXPECT_EQ(ColourOptionsFile::Read(UserFile()), shipped);
    EXPECT_EQ(Find(&picker, "color_option_8")->property("color").toString(), QStringLiteral("#0000FF"));
}

TEST_F(ColorSelectWndTest, OnePickerAtATime)
{
    // Starts engaged so the assertion below proves the nested Pick set it to nullopt.
    std::optional<ColorChoice> second = ColorChoice{};
    InModalWindow([&second](QWidget* window) {
        // Called while the first picker is modal; it returns at once without opening a window, and
        // the first picker is then closed with okbtn.
        second = CColorSelectWnd::Pick(nullptr, CColorSelectWnd::Options{});
        Find<QAbstractButton>(window, "okbtn")->click();
    });
    EXPECT_EQ(CColorSelectWnd::Pick(nullptr, Options(0xFF010203)), (ColorChoice{0xFF010203, false}));
    EXPECT_EQ(second, std::nullopt) << "a second picker does not open over the first";
}

TEST_F(ColorSelectWndTest, ATestCanAnswerInAdvance)
{
    // Queued answers are returned by Pick in order without showing a window, and TakeAsked returns
    // the options of each call.
    CColorSelectWnd::QueueAnswer(ColorChoice{0xFF00AA00, false});
    CColorSelectWnd::QueueAnswer(std::nullopt);
    CColorSelectWnd::Options options = Options(0xFF123456);
    options.hideSevenColor = true;
    EXPECT_EQ(CColorSelectWnd::Pick(nullptr, options), (ColorChoice{0xFF00AA00, false}));
    EXPECT_EQ(CColorSelectWnd::Pick(nullptr, options), std::nullopt);
    const std::vector<CColorSelectWnd::Asked> asked = CColorSelectWnd::TakeAsked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].initial, 0xFF123456u);
    EXPECT_TRUE(asked[0].hideSevenColor);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

} // namespace
