/*
 * Tests three list-row controls by feeding them synthetic Qt input and checking what they send,
 * show and paint. Each test builds its row directly or from a layout file that Write puts into a
 * temporary skin folder. Record captures the events a row sends, in order, as a name and two
 * numbers, and Render paints the row into an image for pixel checks. The update-row tests share a
 * fixture whose row has no template, so the row makes its own named children, which Child and Text
 * look up by object name.
 */
#include "ControlsTestSupport.h"

#include "controls/CloudShareListItemUI.h"
#include "controls/ComboEditContainerElementUI.h"
#include "controls/UpdateInfoListItemUI.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/ResourceText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimerEvent>

using controls_test::Record;
using controls_test::Render;
using controls_test::Sent;
using controls_test::TempSkin;

namespace {

// Creates any missing folders first, and Truncate replaces an earlier file of the same name; a
// failed open fails the test and returns from this helper before anything is written.
void Write(const TempSkin& skin, const QString& relative, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(skin.Path(relative)).path());
    QFile file(skin.Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The global position is mapped from the widget-local point, so the row receives, and later
// reports, the same local coordinates the test passes in.
void ContextMenu(QWidget& widget, QPoint at)
{
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &menu);
}

} // namespace

TEST(CloudShareListItem, ActivationMenuAndHotFrame)
{
    CCloudShareListItemUI row;
    row.resize(120, 30);
    row.SetAttribute(QStringLiteral("itemhotbordercolor"), QStringLiteral("#FFFF0000"));
    auto sent = Record(&row);

    // A double click is expected to send a single itemactivate with zero coordinates; the first
    // context menu, sent before menu is set, adds nothing, so only the second appears, as menu 7,
    // 9.
    QTest::mouseDClick(&row, Qt::LeftButton, {}, QPoint(10, 10));
    ContextMenu(row, QPoint(7, 9)); // context menus off: nothing
    row.SetAttribute(QStringLiteral("menu"), QStringLiteral("true"));
    ContextMenu(row, QPoint(7, 9));
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("itemactivate"), 0, 0}, {QStringLiteral("menu"), 7, 9}}));

    row.SetSelected(false);
    EXPECT_NE(Render(row).pixelColor(0, 0), QColor(Qt::red));
    // Only the enter event makes the unselected row hot; then both corners are red while the
    // centre is not, so the hot colour is drawn as a frame along the edge rather than as a fill.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&row, &enter);
    QImage shown = Render(row);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(119, 29), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(60, 15), QColor(Qt::red));
    row.SetSelected(true); // a selected row has no hot frame
    EXPECT_NE(Render(row).pixelColor(0, 0), QColor(Qt::red));
}

TEST(ComboEditContainerElement, BuildsItsFieldsAndSendsItsEvents)
{
    TempSkin skin;
    // The layout gives the row three named children, two labels and a line edit, which Init looks
    // up by name.
    Write(skin, QString::fromLatin1(CComboEditContainerElementUI::kLayoutFile),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><widget class=\"QWidget\" name=\"row\">"
          "<layout class=\"QHBoxLayout\" name=\"l\">"
          "<item><widget class=\"QLabel\" name=\"text1\"/></item>"
          "<item><widget class=\"QLabel\" name=\"text2\"/></item>"
          "<item><widget class=\"QLineEdit\" name=\"delay_edit\"/></item>"
          "</layout></widget></ui>");
    QListWidget list;
    auto* item = new QListWidgetItem(&list);
    auto* row = new CComboEditContainerElementUI;
    row->setObjectName(QStringLiteral("macro_row"));
    // This label stands for earlier content: after Init only the two layout labels are left, so
    // Init removes the children the row already had.
    new QLabel(QStringLiteral("old"), row);
    // The row sits in a list item so that selecting the row can be checked against the item's own
    // selection after the click.
    list.setItemWidget(item, row);
    ASSERT_TRUE(row->Init());
    EXPECT_NE(qobject_cast<QLabel*>(row->Text1()), nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(row->Text2()), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit*>(row->DelayEdit()), nullptr);
    EXPECT_EQ(row->findChildren<QLabel*>().size(), 2); // the old content is gone

    row->SetAttribute(QStringLiteral("hotimage"), QStringLiteral("x.png"));
    // A hotimage set on this row is not kept as an attribute.
    EXPECT_FALSE(ControlProps::Attribute(row, QStringLiteral("hotimage")).isValid());

    auto sent = Record(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(row->IsSelected());
    EXPECT_TRUE(item->isSelected());
    // A control-click clears the selection but still sends itemclick, which is why two itemclick
    // entries come before the rest.
    QTest::mouseClick(row, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_FALSE(row->IsSelected());
    // Return is expected to send itemactivate and then return, in that order.
    QTest::keyClick(row, Qt::Key_Return);
    // The timer id, 42 here, is reported as the first number of the timer event.
    QTimerEvent timer(42);
    QApplication::sendEvent(row, &timer);
    ContextMenu(*row, QPoint(3, 4)); // off
    // Setting menu on the list, not on the row, is enough to let the second context menu through.
    ControlProps::SetAttribute(&list, QStringLiteral("menu"), QStringLiteral("true"));
    ContextMenu(*row, QPoint(3, 4));
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("itemclick"), 0, 0},
                                        {QStringLiteral("itemclick"), 0, 0},
                                        {QStringLiteral("itemactivate"), 0, 0},
                                        {QStringLiteral("return"), 0, 0},
                                        {QStringLiteral("timer"), 42, 0},
                                        {QStringLiteral("menu"), 3, 4}}));
}

TEST(ComboEditContainerElement, WithoutItsLayoutKeepsItsChildren)
{
    TempSkin skin;
    CComboEditContainerElementUI row;
    auto* text1 = new QLabel(&row);
    text1->setObjectName(QStringLiteral("text1"));
    // With no layout file in the skin, Init fails but leaves the existing children in place, so
    // text1 is still found by name and DelayEdit stays null.
    EXPECT_FALSE(row.Init());
    EXPECT_EQ(row.Text1(), text1);
    EXPECT_EQ(row.DelayEdit(), nullptr);
}

namespace {

struct UpdateRowFixture : ::testing::Test {
    TempSkin skin; // no template: the row makes its own children
    // Members are initialised in declaration order, so the skin exists before Create runs, and box
    // is read from this row.
    std::unique_ptr<CUpdateInfoListItemUI> row{CUpdateInfoListItemUI::Create()};
    QAbstractButton* box = row->SelectBox();

    void SetUp() override { ASSERT_NE(box, nullptr); }

    QWidget* Child(const char* name) { return FindControlAs<QWidget>(row.get(), QString::fromLatin1(name)); }
    // Reads the generic text property, so it works for a label and a check box alike.
    QString Text(const char* name) { return Child(name)->property("text").toString(); }
};

} // namespace

TEST_F(UpdateRowFixture, StatesAsTheTableSays)
{
    struct Case {
        UpdateRowState state;
        const char* key;
        bool grey;
        bool progress;
        bool done;
        bool boxEnabled; // from a checked box that was disabled
        bool boxChecked;
    };
    const Case cases[] = {
        {UpdateRowState::Current, "LessUpdateText", true, false, false, false, false},
        {UpdateRowState::NeedUpdate, "NeedUpdateText", false, false, false, true, true},
        {UpdateRowState::NeedUpdate2, "NeedUpdateText", false, false, false, true, true},
        {UpdateRowState::DownloadWait, "DownloadWaitText", false, false, false, false, true},
        {UpdateRowState::Downloading, "DownloadIngText", false, true, false, false, true},
        {UpdateRowState::DownloadOk, "DownloadOkText", false, false, true, false, true},
        {UpdateRowState::Updating, "UpdateIngText", false, true, false, false, false},
        {UpdateRowState::UpdateOk, "UpdateOkText", true, false, false, false, true},
        {UpdateRowState::UpdateFail, "UpdateFailText", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a disabled, checked box, so the table shows only what SetState
        // changes; for example, Current disables and unchecks it, and DownloadWait keeps it
        // checked but leaves it disabled.
        box->setEnabled(false);
        box->setChecked(true);
        row->SetState(c.state);
        const int n = static_cast<int>(c.state);
        EXPECT_EQ(row->State(), c.state);
        EXPECT_EQ(ResourceText::Key(Child("update_status_text")), QString::fromLatin1(c.key)) << n;
        EXPECT_EQ(Text("update_status_text"), QString::fromLatin1(c.key)) << n; // no language: the key
        EXPECT_EQ(row->IsGrey(), c.grey) << n;
        // Greyness has to agree in two places: IsGrey and the grey attribute.
        EXPECT_EQ(ControlProps::Attribute(row.get(), QStringLiteral("grey")).toBool(), c.grey) << n;
        EXPECT_EQ(!Child("update_progress")->isHidden(), c.progress) << n;
        EXPECT_EQ(!Child("update_progress_value")->isHidden(), c.progress) << n;
        EXPECT_EQ(!Child("update_done_mark")->isHidden(), c.done) << n;
        EXPECT_EQ(box->isEnabled(), c.boxEnabled) << n;
        EXPECT_EQ(box->isChecked(), c.boxChecked) << n;
    }
}

TEST_F(UpdateRowFixture, ShowsTheModelsRowQuietly)
{
    UpdateRow model;
    model.name = "MS";
    model.currentVersionText = "V0105";
    model.serverVersionText = "V0106";
    model.progressText = "45%";
    model.state = UpdateRowState::Downloading;
    model.selected = true;
    model.selectable = true;
    model.downloadPath = "https://example.invalid/ms.exe";

    std::vector<bool> toggles;
    // Show is expected to set the box checked and enabled without any toggled signal reaching this
    // handler, so the list must stay empty.
    QObject::connect(box, &QAbstractButton::toggled, [&toggles](bool on) { toggles.push_back(on); });
    row->Show(model);
    EXPECT_EQ(Text("check_name_select"), QStringLiteral("MS"));
    EXPECT_EQ(Text("OldRev"), QStringLiteral("V0105"));
    EXPECT_EQ(Text("updateRev"), QStringLiteral("V0106"));
    EXPECT_EQ(Text("update_progress_value"), QStringLiteral("45%"));
    EXPECT_EQ(qobject_cast<QProgressBar*>(Child("update_progress"))->value(), 45);
    EXPECT_FALSE(Child("update_progress")->isHidden());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(toggles.empty());
    // The download path is kept as the row's user data.
    EXPECT_EQ(ControlProps::UserData(row.get()), QStringLiteral("https://example.invalid/ms.exe"));
    EXPECT_EQ(row->sizeHint().height(), CUpdateInfoListItemUI::kRowHeight);

    // One call updates both the bar and its percentage text.
    row->SetProgress(80);
    EXPECT_EQ(Text("update_progress_value"), QStringLiteral("80%"));
    EXPECT_EQ(qobject_cast<QProgressBar*>(Child("update_progress"))->value(), 80);

    // A row the server never answered is not shown as up to date.
    UpdateRow unanswered;
    unanswered.name = "KB";
    unanswered.unanswered = true;
    row->Show(unanswered);
    EXPECT_EQ(ResourceText::Key(Child("update_status_text")), QStringLiteral("UpdateNotCheckedText"));
    // With unanswered cleared, the same otherwise default model shows UpdateOkText instead.
    unanswered.unanswered = false;
    row->Show(unanswered);
    EXPECT_EQ(ResourceText::Key(Child("update_status_text")), QStringLiteral("UpdateOkText"));
}

TEST(UpdateInfoListItem, FromTheSkinsTemplate)
{
    TempSkin skin;
    Write(skin, QString::fromLatin1(CUpdateInfoListItemUI::kLayoutFile),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\">"
          "<widget class=\"UpdateInfoListItem\" name=\"update_row\">"
          "<layout class=\"QHBoxLayout\" name=\"l\">"
          "<item><widget class=\"QCheckBox\" name=\"check_name_select\"/></item>"
          "<item><widget class=\"QLabel\" name=\"OldRev\"/></item>"
          "<item><widget class=\"QLabel\" name=\"updateRev\"/></item>"
          "<item><widget class=\"QLabel\" name=\"update_status_text\"/></item>"
          "<item><widget class=\"QLabel\" name=\"update_progress_value\"/></item>"
          "</layout></widget></ui>");
    // The factory has to know the template's root class before Create, so that Create can build
    // the row from the file; the row then takes the template's object name.
    SkinContext::Instance().Factory().Register(QStringLiteral("UpdateInfoListItem"),
                                               [](QWidget* parent) { return new CUpdateInfoListItemUI(parent); });
    std::unique_ptr<CUpdateInfoListItemUI> row(CUpdateInfoListItemUI::Create());
    EXPECT_EQ(row->objectName(), QStringLiteral("update_row"));
    ASSERT_NE(row->SelectBox(), nullptr);
    row->SetState(UpdateRowState::Downloading);
    // The progress text label comes from the template, and SetState still shows or hides it.
    EXPECT_FALSE(FindControlAs<QWidget>(row.get(), u"update_progress_value")->isHidden());
    row->SetState(UpdateRowState::UpdateOk);
    EXPECT_TRUE(FindControlAs<QWidget>(row.get(), u"update_progress_value")->isHidden());
}
