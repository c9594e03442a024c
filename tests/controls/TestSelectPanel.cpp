/*
 * Drives a selection panel with synthetic left-button drags and checks which key buttons end up
 * band-selected and what the panel reports. The fixture puts two key buttons straight on the
 * panel, a third inside a plain child container and an ordinary push button beside them. It
 * records the panel's notifications, and every test works in panel coordinates.
 */
#include "ControlsTestSupport.h"

#include "controls/DeviceKeyButtonUI.h"
#include "controls/SelectPanelUI.h"

#include <QPushButton>
#include <QTest>

using controls_test::Record;
using controls_test::Sent;

namespace {

struct PanelFixture : ::testing::Test {
    CSelectPanelUI panel;
    CDeviceKeyButtonUI* key1 = new CDeviceKeyButtonUI(&panel);
    CDeviceKeyButtonUI* key2 = new CDeviceKeyButtonUI(&panel);
    QWidget* group = new QWidget(&panel);
    CDeviceKeyButtonUI* nested = new CDeviceKeyButtonUI(group);
    QPushButton* plain = new QPushButton(&panel);
    // Collects what the panel reports as Sent entries, each a name and two numbers. The drag test
    // clears it before each case, so every case sees only its own drag.
    std::shared_ptr<std::vector<Sent>> sent = Record(&panel);

    PanelFixture()
    {
        panel.resize(400, 200);
        key1->setGeometry(100, 50, 40, 40);  // columns 100..139, rows 50..89
        key2->setGeometry(200, 50, 40, 40);  // columns 200..239
        group->setGeometry(0, 120, 400, 80);
        nested->setGeometry(100, 10, 40, 40); // rows 130..169 in the panel
        plain->setGeometry(300, 50, 40, 40);
        panel.show();
    }

    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&panel, Qt::LeftButton, {}, from);
        // The single move between press and release is what makes this a drag. The click test
        // below, which has no move, expects nothing to be sent.
        QTest::mouseMove(&panel, to);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST_F(PanelFixture, DraggedRectangleSelectsTheKeyButtonsItMeets)
{
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        bool key1;
        bool key2;
        bool nested;
    };
    // The far edge is exclusive. Key 1 spans columns 100..139, so a drag ending at x=101 overlaps
    // column 100, while one ending at x=100 meets nothing. The upward drag from row 195 to row 89
    // also crosses the nested key at rows 130..169.
    const Case cases[] = {
        {"one pixel over key 1's left column", {10, 10}, {101, 60}, true, false, false},
        {"ending on key 1's left edge meets nothing", {10, 10}, {100, 60}, false, false, false},
        {"one pixel over key 1's bottom row, dragged upwards", {120, 195}, {125, 89}, true, false, true},
        {"right to left over both keys", {250, 60}, {130, 70}, true, true, false},
        {"beside every key", {10, 10}, {90, 40}, false, false, false},
        {"a key inside a nested container", {90, 125}, {110, 135}, false, false, true},
    };
    for (const Case& c : cases) {
        sent->clear();
        Drag(c.from, c.to);
        EXPECT_EQ(key1->IsBandSelected(), c.key1) << c.what;
        EXPECT_EQ(key2->IsBandSelected(), c.key2) << c.what;
        EXPECT_EQ(nested->IsBandSelected(), c.nested) << c.what;
        // Every drag ends with exactly one click_select_end with both numbers zero, even when
        // nothing was selected.
        EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("click_select_end"), 0, 0}})) << c.what;
    }
}

TEST_F(PanelFixture, ClickWithoutMovementSelectsNothingAndSendsNothing)
{
    // A selection made beforehand survives plain clicks, both on a key and on empty space.
    key1->SetBandSelected(true);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(120, 70));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sent->empty());
    EXPECT_TRUE(key1->IsBandSelected());
    EXPECT_FALSE(key2->IsBandSelected());
}

TEST_F(PanelFixture, DisabledPanelDoesNotSelect)
{
    panel.setEnabled(false);
    Drag({10, 10}, {250, 100});
    EXPECT_TRUE(sent->empty());
    EXPECT_FALSE(key1->IsBandSelected());
}
