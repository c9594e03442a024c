/*
 * Checks that a host control keeps an attached sibling widget on its own rectangle and visibility
 * without owning it. It also checks that the program's control factory makes each control class
 * from either its skin name or its Qt class name.
 */
#include "ControlsTestSupport.h"

#include "controls/WndUI.h"

#include <QPushButton>

TEST(Wnd, KeepsTheHostedWidgetOnItsRectangle)
{
    QWidget window;
    window.resize(300, 200);
    auto* host = new CWndUI(&window);
    host->setGeometry(10, 20, 50, 30);
    // The hosted widget is a sibling under the window, not a child of the host, so both share one
    // parent's coordinates.
    auto* hosted = new QPushButton(&window);
    host->Attach(hosted);
    window.show();
    EXPECT_EQ(hosted->geometry(), QRect(10, 20, 50, 30));

    host->setGeometry(40, 60, 80, 25);
    EXPECT_EQ(hosted->geometry(), QRect(40, 60, 80, 25));
    host->hide();
    EXPECT_TRUE(hosted->isHidden());
    host->show();
    EXPECT_FALSE(hosted->isHidden());

    delete hosted; // the host does not own it and copes with its end
    // Once the hosted widget is deleted the host reports none, and a later geometry change must
    // not touch the deleted widget.
    EXPECT_EQ(host->AttachedWidget(), nullptr);
    host->setGeometry(0, 0, 10, 10);
}

TEST(ProgramControls, EveryClassNameMakesItsControl)
{
    ControlFactory factory;
    RegisterProgramControls(factory);
    struct Case {
        const char* name;
        const char* qtClass;
    };
    // Some controls answer to two skin names, with and without the UI suffix, and a lower-case
    // 'devicekeybutton' is found too.
    const Case cases[] = {
        {"CircleProgress", "CCircleProgressUI"},
        {"SelectPanel", "CSelectPanelUI"},
        {"DeviceKeyButton", "CDeviceKeyButtonUI"},
        {"HandImgButton", "CHandImgButtonUI"},
        {"AudioRecord", "CAudioRecordUI"},
        {"HandImgSelectButton", "CHandImgSelectButtonUI"},
        {"RedioMacroButton", "CRedioMacroButtonUI"},
        {"ComboEditContainerElement", "CComboEditContainerElementUI"},
        {"Wnd", "CWndUI"},
        {"ChartView", "CChartViewUI"},
        {"CloudShareListItem", "CCloudShareListItemUI"},
        {"CloudShareListItemUI", "CCloudShareListItemUI"},
        {"MpDevicePower", "CMpDevicePowerUI"},
        {"DeviceOption", "CDeviceOptionUI"},
        {"UpdateInfoListItem", "CUpdateInfoListItemUI"},
        {"UpdateInfoListItemUI", "CUpdateInfoListItemUI"},
        {"devicekeybutton", "CDeviceKeyButtonUI"},
    };
    for (const Case& c : cases) {
        for (const QString& name : {QString::fromLatin1(c.name), QString::fromLatin1(c.qtClass)}) {
            const ControlFactory::Creator* creator = factory.FindCreator(name);
            ASSERT_NE(creator, nullptr) << name.toStdString();
            // Creators take a parent. Passing nullptr makes a free widget, which the unique_ptr
            // then owns.
            std::unique_ptr<QWidget> control((*creator)(nullptr));
            ASSERT_NE(control, nullptr);
            EXPECT_STREQ(control->metaObject()->className(), c.qtClass) << name.toStdString();
            // Every one reports through the signal the notification bridge picks up.
            EXPECT_GE(control->metaObject()->indexOfSignal("notify(QString,qint64,qint64)"), 0) << c.qtClass;
        }
    }
}
