/*
 * Checks NotifyBridge, which connects the signals of controls under a root widget and turns them
 * into Notification values. Each value carries a type string, the sender's object name and
 * parameters. The page fixture builds one nested page, attaches the bridge in SetUp and records
 * every notification. Tests drive controls by user input and by code, then compare the recorded
 * sequence. FindControl is also checked for lookup by object name without case.
 */
#include "GuiWait.h"
#include "ui/ControlFinder.h"
#include "ui/NotifyBridge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps only the fields the tests compare; lParam is checked separately.
struct Seen {
    QString type;
    QString sender;
    qint64 wParam = 0;
    // The defaulted comparison lets whole vectors of Seen be compared with EXPECT_EQ.
    bool operator==(const Seen&) const = default;
};

// gtest uses this to print a Seen in failure messages instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.type.toStdString() << "(" << s.sender.toStdString() << ", " << s.wParam << ")";
}

// A small page of the kinds of controls a skin holds, one level nested.
struct PageFixture : ::testing::Test {
    QWidget page;
    // Each child is created under its parent so the page owns and deletes it. Names and layouts
    // are set in SetUp, before the bridge is attached.
    QWidget* panel = new QWidget(&page);
    QPushButton* close = new QPushButton(QStringLiteral("x"), &page);
    QCheckBox* check = new QCheckBox(panel);
    QSlider* slider = new QSlider(Qt::Horizontal, panel);
    QComboBox* combo = new QComboBox(panel);
    QLineEdit* edit = new QLineEdit(panel);
    std::vector<Seen> seen;
    // Every notification must carry a live sender pointer as well as its name.
    NotifyBridge bridge{[this](const Notification& n) {
        EXPECT_NE(n.sender.data(), nullptr);
        seen.push_back(Seen{n.type, n.senderName, n.wParam});
    }};

    void SetUp() override
    {
        page.setObjectName(QStringLiteral("page"));
        panel->setObjectName(QStringLiteral("device_key_light"));
        close->setObjectName(QStringLiteral("closebtn"));
        check->setObjectName(QStringLiteral("key_ComBox_check_0"));
        slider->setObjectName(QStringLiteral("DPI_slider_2"));
        slider->setRange(0, 100);
        combo->setObjectName(QStringLiteral("keyset_function_combo"));
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        edit->setObjectName(QStringLiteral("keyset_keyboard_text_edit"));
        auto* pageLayout = new QVBoxLayout(&page);
        pageLayout->addWidget(close);
        pageLayout->addWidget(panel);
        auto* panelLayout = new QVBoxLayout(panel);
        for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(slider),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(edit)})
            panelLayout->addWidget(w);
        // Attach runs last so every control already exists and is named when the bridge connects
        // to it.
        bridge.Attach(&page);
    }
};

} // namespace

TEST_F(PageFixture, SignalsBecomeNotificationsWithTheSendersName)
{
    struct Case {
        const char* what;
        std::function<void(PageFixture&)> act;
        std::vector<Seen> expected;
    };
    // A user click on the check box reports the state change and then the click; setting the state
    // by code reports only the change. A drag reports the moving value and then the final value
    // once released. A keyboard choice in the combo reports the new index, but a combo changed by
    // code reports nothing.
    const Case cases[] = {
        {"button click",
         [](PageFixture& f) { QTest::mouseClick(f.close, Qt::LeftButton); },
         {{"click", "closebtn", 0}}},
        {"check box click",
         [](PageFixture& f) { QTest::mouseClick(f.check, Qt::LeftButton, {}, QPoint(2, f.check->height() / 2)); },
         {{"selectchanged", "key_ComBox_check_0", 1}, {"click", "key_ComBox_check_0", 0}}},
        {"check box set by code",
         [](PageFixture& f) { f.check->setChecked(true); },
         {{"selectchanged", "key_ComBox_check_0", 1}}},
        {"slider value set",
         [](PageFixture& f) { f.slider->setValue(42); },
         {{"valuechanged", "DPI_slider_2", 42}}},
        {"slider dragged",
         [](PageFixture& f) {
             // Holding the slider down makes the position change count as a move; releasing it
             // commits the value.
             f.slider->setSliderDown(true);
             f.slider->setSliderPosition(30);
             f.slider->setSliderDown(false);
         },
         {{"movevaluechanged", "DPI_slider_2", 30}, {"valuechanged", "DPI_slider_2", 30}}},
        {"combo chosen by the user",
         [](PageFixture& f) { QTest::keyClick(f.combo, Qt::Key_Down); },
         {{"itemselect", "keyset_function_combo", 1}}},
        {"combo set by code", [](PageFixture& f) { f.combo->setCurrentIndex(2); }, {}},
    };
    for (const Case& c : cases) {
        // Controls are reset before seen is cleared, so any notifications caused by the reset are
        // discarded.
        check->setChecked(false);
        slider->setValue(0);
        combo->setCurrentIndex(0);
        seen.clear();
        c.act(*this);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(PageFixture, FocusChangesAreNotified)
{
    page.show();
    page.activateWindow();
    // Focus events are delivered to an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    edit->setFocus();
    GD_WAIT_TRUE(edit->hasFocus());
    // The first focus move is cleared so only the two later transitions are compared. Each
    // transition reports the loss on the old control before the gain on the new one.
    seen.clear();
    slider->setFocus();
    GD_WAIT_TRUE(slider->hasFocus());
    close->setFocus();
    GD_WAIT_TRUE(close->hasFocus());
    const std::vector<Seen> expected = {{"killfocus", "keyset_keyboard_text_edit", 0},
                                        {"setfocus", "DPI_slider_2", 0},
                                        {"killfocus", "DPI_slider_2", 0},
                                        {"setfocus", "closebtn", 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(PageFixture, AttachingAgainAddsOnlyNewControls)
{
    auto* later = new QPushButton(panel);
    later->setObjectName(QStringLiteral("key_butt_keysave"));
    // Attaching the same root again must connect only the new button; the close button must still
    // report one click, not two.
    bridge.Attach(&page);
    seen.clear();
    close->click();
    later->click();
    const std::vector<Seen> expected = {{"click", "closebtn", 0}, {"click", "key_butt_keysave", 0}};
    EXPECT_EQ(seen, expected);

    // A destroyed control leaves no stale entry behind: a new one, even at the
    // same address, is connected when attached.
    delete later;
    auto* again = new QPushButton(panel);
    again->setObjectName(QStringLiteral("key_butt_keycancel"));
    // Attaching just the panel is enough to pick up a control created under it.
    bridge.Attach(panel);
    seen.clear();
    again->click();
    EXPECT_EQ(seen, (std::vector<Seen>{{"click", "key_butt_keycancel", 0}}));
}

TEST_F(PageFixture, FindsControlsByNameWithoutCase)
{
    struct Case {
        const char* name;
        QObject* expected;
    };
    // Whole names are compared without case, and the root itself can be found. A bare prefix or an
    // empty name finds nothing.
    const Case cases[] = {
        {"CLOSEBTN", close},
        {"dpi_slider_2", slider},
        {"Key_ComBox_Check_0", check},
        {"page", &page},
        {"DPI_slider_", nullptr},
        {"nothing", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindControl(&page, QString::fromLatin1(c.name)), c.expected) << c.name;
    EXPECT_EQ(FindControlAs<QSlider>(&page, u"Dpi_Slider_2"), slider);
    // FindControlAs also checks the type, so the slider's name asked for as a combo box gives
    // null.
    EXPECT_EQ(FindControlAs<QComboBox>(&page, u"dpi_slider_2"), nullptr);
    EXPECT_EQ(FindControl(nullptr, u"page"), nullptr);
}

namespace {

// A control of the program's own that speaks through its notify signal.
class OwnControl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Emits the program's own notify signal with lParam fixed at 7, so the test can see that
    // lParam passes through.
    void Say(const QString& type, qint64 wParam) { emit notify(type, wParam, 7); }
signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);
};

} // namespace

TEST(NotifyBridgeOwn, OwnControlsListRowsAndTheRootReportThroughTheBridge)
{
    QWidget root;
    root.setObjectName(QStringLiteral("Root"));
    auto* own = new OwnControl(&root);
    own->setObjectName(QStringLiteral("device_key_light"));
    auto* list = new QListWidget(&root);
    list->setObjectName(QStringLiteral("macro_action"));
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* inner = new QWidget(&root);
    inner->setObjectName(QStringLiteral("panel"));

    std::vector<Seen> seen;
    std::vector<qint64> lParams;
    NotifyBridge bridge([&](const Notification& n) {
        seen.push_back(Seen{n.type, n.senderName, n.wParam});
        lParams.push_back(n.lParam);
    });
    bridge.Attach(&root);
    // A second Attach on the same root must not double the connections, or every notification
    // would appear twice.
    bridge.Attach(&root); // connected once only
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // Showing the window may produce notifications of its own, so they are cleared before the
    // actions under test.
    seen.clear();
    lParams.clear();

    own->Say(QStringLiteral("click_select_end"), 3);
    // Activating the second row reports its index, 1, as wParam.
    emit list->itemActivated(list->item(1));
    // Resizing a child widget is expected to report nothing; only the root reports windowsize.
    inner->resize(41, 41);
    root.resize(301, 201);

    const std::vector<Seen> expected = {{"click_select_end", "device_key_light", 3},
                                        {"itemactivate", "macro_action", 1},
                                        {"windowsize", "Root", 0}};
    EXPECT_EQ(seen, expected);
    // The first notification is OwnControl's, whose lParam is 7.
    ASSERT_FALSE(lParams.empty());
    EXPECT_EQ(lParams.front(), 7);
}

#include "TestNotifyBridge.moc"
