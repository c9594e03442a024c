/*
 * Tests CDeviceOptionUI, a device bar item loaded from DeviceOption.ui, and DeviceOptionList,
 * which shows, hides and selects such items within a window. The item tests check the icon paths
 * chosen by kind and variant, the switch to synchro icons, loading icons from the skin, and that
 * an item without its .ui children ignores every call. BarFixture builds the named widgets the
 * list works with: bar, device pages, power indicators and the no-device label. It adds three
 * items bound to pages 1 to 3, then drives selection, page and power switching, synchronisation
 * counting and the no-device notice through ShowItem and its callbacks.
 */
#include "ControlsTestSupport.h"

#include "controls/DeviceOptionList.h"
#include "controls/DeviceOptionUI.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using controls_test::LoadFixture;
using controls_test::Record;
using controls_test::Sent;
using controls_test::TempSkin;

namespace {

QString Attr(QObject* control, const char* name)
{
    // An attribute's value as text, for comparing icon paths.
    return ControlProps::Attribute(control, QString::fromLatin1(name)).toString();
}

// The part of a main window the selector items work with: the device bar
// with three items, the device pages, the power indicators and the
// "no device" notice.
struct BarFixture : ::testing::Test {
    QWidget window;
    QWidget* bar = new QWidget(&window);
    QStackedWidget* pages = new QStackedWidget(&window);
    QStackedWidget* powerSwitch = new QStackedWidget(&window);
    QLabel* noDevice = new QLabel(&window);
    QList<CDeviceOptionUI*> items;
    // Each value passed to sameModeAllowed, in order; the tests read the latest one.
    std::vector<bool> sameMode;
    DeviceOptionList::ShowCallbacks callbacks;

    void SetUp() override
    {
        bar->setObjectName(QStringLiteral("device_select_layout"));
        pages->setObjectName(QStringLiteral("device_switch"));
        powerSwitch->setObjectName(QStringLiteral("device_power_switch"));
        noDevice->setObjectName(QStringLiteral("No_device_Link"));
        // Page 0 is what the pages show when no item is shown; the items bind pages 1 to 3.
        for (int i = 0; i < 4; ++i)
            pages->addWidget(new QWidget(pages));
        for (int i = 0; i < 3; ++i)
            powerSwitch->addWidget(new QWidget(powerSwitch));
        auto* layout = new QHBoxLayout(bar);
        for (int i = 0; i < 3; ++i) {
            // Released so the bar, the parent given to the loader, owns the item; the assertion in
            // SetUp stops the test if the fixture did not load.
            auto* item = qobject_cast<CDeviceOptionUI*>(LoadFixture(QStringLiteral("DeviceOption.ui"), bar).release());
            ASSERT_NE(item, nullptr);
            layout->addWidget(item);
            item->setVisible(false); // created hidden
            // Kind 2 gives the "ms" icons according to the table in IconSetsByKindAndVariant.
            item->SetKind(2, 0);
            item->SetSynchroVisible(false);
            item->BindPage(QStringLiteral("device_switch"), i + 1);
            // All items share one group, so checking one unchecks the others, even across parents,
            // as ExactlyOneItemOfTheGroupIsChecked shows.
            item->SetGroup(QString::fromLatin1(CDeviceOptionUI::kDeviceGroup));
            items.push_back(item);
        }
        // noDevice is left unset here, so ShowItem shows and hides the label itself.
        callbacks.sameModeAllowed = [this](bool many) { sameMode.push_back(many); };
        window.show();
    }

    void Show(int index, bool visible, bool select)
    {
        DeviceOptionList::ShowItem(&window, items, index, visible, select, callbacks);
    }
};

} // namespace

TEST(DeviceOption, IconSetsByKindAndVariant)
{
    std::unique_ptr<QWidget> root = LoadFixture(QStringLiteral("DeviceOption.ui"));
    auto* item = qobject_cast<CDeviceOptionUI*>(root.get());
    ASSERT_NE(item, nullptr);
    QAbstractButton* select = FindControlAs<QAbstractButton>(item, u"device_select");
    ASSERT_NE(select, nullptr);

    struct Case {
        int kind;
        int variant;
        const char* stem; // the icons the item has afterwards
    };
    // Kinds 1, 2 and 5 each have one stem, and the variant is ignored for kind 2. Kind 3 picks by
    // variant: 0 gives hard_mp and 1 gives soft_mp, while 2 keeps the icons of the row before, so
    // the order of the rows matters. Kinds 4 and 7 give hd, and 6 and 9 give unknow.
    const Case cases[] = {
        {1, 0, "kb"},      {2, 5, "ms"},      {3, 0, "hard_mp"}, {3, 1, "soft_mp"},
        {3, 2, "soft_mp"}, // keeps what it had
        {7, 0, "hd"},      {4, 0, "hd"},      {5, 0, "hub"},     {6, 0, "unknow"}, {9, 0, "unknow"},
    };
    for (const Case& c : cases) {
        item->SetKind(c.kind, c.variant);
        // For example, stem kb gives common/device_ico/kb_device_normal.png.
        const QString base = QStringLiteral("common/device_ico/%1_device_").arg(QLatin1String(c.stem));
        const CDeviceOptionUI::IconSet& icons = item->Icons();
        EXPECT_EQ(icons.normal, base + QStringLiteral("normal.png")) << c.kind << "," << c.variant;
        EXPECT_EQ(icons.selected, base + QStringLiteral("selected.png"));
        EXPECT_EQ(icons.synchroNormal, base + QStringLiteral("synchro_normal.png"));
        EXPECT_EQ(icons.synchroSelected, base + QStringLiteral("synchro_selected.png"));
        EXPECT_EQ(Attr(select, "normalimage"), icons.normal);
        // The disabled image is the normal icon as well.
        EXPECT_EQ(Attr(select, "disabledimage"), icons.normal);
        EXPECT_EQ(Attr(select, "selectedimage"), icons.selected);
        // The tooltip attribute is built from the same stem, for example ms_device_name_text.
        EXPECT_EQ(Attr(select, "resourcetooltip"), QStringLiteral("%1_device_name_text").arg(QLatin1String(c.stem)));
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_EQ(item->Variant(), c.variant);
    }
}

TEST(DeviceOption, SynchroSwapsTheIcons)
{
    std::unique_ptr<QWidget> root = LoadFixture(QStringLiteral("DeviceOption.ui"));
    auto* item = qobject_cast<CDeviceOptionUI*>(root.get());
    ASSERT_NE(item, nullptr);
    QAbstractButton* select = FindControlAs<QAbstractButton>(item, u"device_select");
    QAbstractButton* synchro = FindControlAs<QAbstractButton>(item, u"synchro_device_select");
    item->SetKind(1, 0);

    // With the synchro button hidden, SetSynchro still switches the select button to the synchro
    // icons, and showing the button keeps them.
    item->SetSynchroVisible(false);
    EXPECT_TRUE(synchro->isHidden());
    item->SetSynchro(true);
    EXPECT_TRUE(item->IsSynchro());
    EXPECT_EQ(Attr(select, "normalimage"), QStringLiteral("common/device_ico/kb_device_synchro_normal.png"));
    EXPECT_EQ(Attr(select, "selectedimage"), QStringLiteral("common/device_ico/kb_device_synchro_selected.png"));
    item->SetSynchroVisible(true);
    EXPECT_FALSE(synchro->isHidden());
    EXPECT_EQ(Attr(select, "normalimage"), QStringLiteral("common/device_ico/kb_device_synchro_normal.png"));
    item->SetSynchro(false);
    EXPECT_FALSE(item->IsSynchro());
    EXPECT_EQ(Attr(select, "normalimage"), QStringLiteral("common/device_ico/kb_device_normal.png"));
    EXPECT_EQ(Attr(select, "selectedimage"), QStringLiteral("common/device_ico/kb_device_selected.png"));
}

TEST(DeviceOption, IconsComeFromTheSkin)
{
    TempSkin skin;
    // Only the normal and selected files exist; the normal image becomes the icon's Off state and
    // the selected image its On state.
    skin.Png(QStringLiteral("common/device_ico/ms_device_normal.png"), QSize(16, 16), Qt::red);
    skin.Png(QStringLiteral("common/device_ico/ms_device_selected.png"), QSize(16, 16), Qt::blue);
    std::unique_ptr<QWidget> root = LoadFixture(QStringLiteral("DeviceOption.ui"));
    auto* item = qobject_cast<CDeviceOptionUI*>(root.get());
    ASSERT_NE(item, nullptr);
    item->SetKind(2, 0);
    const QIcon icon = FindControlAs<QAbstractButton>(item, u"device_select")->icon();
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST(DeviceOption, WithoutItsChildrenNothingHappens)
{
    // Built directly rather than from the .ui, so it has none of the children the setters work
    // through.
    CDeviceOptionUI item;
    item.SetKind(2, 0);
    item.SetSynchro(true);
    item.Select(true);
    item.BindPage(QStringLiteral("device_switch"), 1);
    item.SetGroup(QStringLiteral("tab_header_device"));
    item.SetName(QStringLiteral("mouse"));
    // Every getter reports its default: not synchro, not selected, index and power position -1,
    // empty names, but Shown true.
    EXPECT_FALSE(item.IsSynchro());
    EXPECT_FALSE(item.IsSelected());
    EXPECT_EQ(item.BoundIndex(), -1);
    EXPECT_TRUE(item.BoundName().isEmpty());
    EXPECT_TRUE(item.Name().isEmpty());
    EXPECT_FALSE(item.ShowBoundPage());
    EXPECT_EQ(item.PowerPosition(), -1);
    EXPECT_TRUE(item.Shown());
}

TEST_F(BarFixture, ExactlyOneItemOfTheGroupIsChecked)
{
    // A fourth item under another parent still shares the group.
    QWidget elsewhere;
    auto* other = qobject_cast<CDeviceOptionUI*>(LoadFixture(QStringLiteral("DeviceOption.ui"), &elsewhere).release());
    ASSERT_NE(other, nullptr);
    other->SetGroup(QString::fromLatin1(CDeviceOptionUI::kDeviceGroup));

    // Checking items[1] unchecks items[0].
    items[0]->Select(true);
    items[1]->Select(true);
    EXPECT_FALSE(items[0]->IsSelected());
    EXPECT_TRUE(items[1]->IsSelected());
    other->Select(true);
    EXPECT_FALSE(items[1]->IsSelected());
    // Unchecking the only checked item leaves none checked.
    other->Select(false);
    EXPECT_FALSE(other->IsSelected());
    // CurrentIndex is the position of the checked item in the given list, or -1 when none of the
    // listed items is checked.
    EXPECT_EQ(DeviceOptionList::CurrentIndex(items), -1);
    items[2]->Select(true);
    EXPECT_EQ(DeviceOptionList::CurrentIndex(items), 2);
}

TEST_F(BarFixture, CheckingTheIconShowsTheBoundPageAndNotifies)
{
    EXPECT_EQ(items[1]->BoundName(), QStringLiteral("device_switch"));
    // Bound as i + 1, so items[1] has index 2.
    EXPECT_EQ(items[1]->BoundIndex(), 2);
    items[1]->setVisible(true);
    bar->setGeometry(0, 0, 600, 100);
    // Lets the layout give the select button a non-empty rectangle to click.
    QCoreApplication::processEvents(); // the pending layouts
    auto sent = Record(items[1]);
    QAbstractButton* select = items[1]->SelectButton();
    ASSERT_FALSE(select->rect().isEmpty());
    // A real click, not Select(): this path must switch the page and send selectchanged exactly
    // once.
    QTest::mouseClick(select, Qt::LeftButton, {}, select->rect().center());
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("selectchanged"), 0, 0}}));
}

TEST_F(BarFixture, ShowingItemsCountsAndClearsSynchronisation)
{
    // One shown item with synchronisation checked: it is cleared.
    Show(0, true, true);
    items[0]->SetSynchro(true);
    // The second call recounts with items[0] as the only shown item: its flag is cleared and
    // sameModeAllowed receives false.
    Show(0, true, true);
    EXPECT_FALSE(items[0]->IsSynchro());
    EXPECT_TRUE(noDevice->isHidden());
    EXPECT_EQ(sameMode.back(), false);

    // Two shown items both checked: both stay.
    Show(1, true, false);
    items[0]->SetSynchro(true);
    items[1]->SetSynchro(true);
    // With two shown items both flagged, both flags are kept and sameModeAllowed receives true.
    Show(1, true, false);
    EXPECT_TRUE(items[0]->IsSynchro());
    EXPECT_TRUE(items[1]->IsSynchro());
    EXPECT_EQ(sameMode.back(), true);

    // A hidden item's synchronisation does not count.
    items[2]->SetSynchro(true);
    // Hiding items[1] leaves items[0] shown alone, so its flag is cleared; the flag of the hidden
    // items[2] is cleared as well.
    Show(1, false, false);
    EXPECT_FALSE(items[0]->IsSynchro());
    EXPECT_FALSE(items[2]->IsSynchro());

    // An index beyond the bar changes no item but still recounts.
    Show(7, true, true);
    EXPECT_EQ(sameMode.back(), false);
    EXPECT_TRUE(items[0]->Shown());
    EXPECT_FALSE(items[1]->Shown());
}

TEST_F(BarFixture, SelectingShowsThePageAndThePowerIndicator)
{
    // Position 2 selects page 2 of the power switch; -1 for items[1] means no indicator, so
    // selecting that item hides the switch.
    items[0]->SetPowerIndicator(QStringLiteral("device_power_switch"), 2);
    EXPECT_EQ(items[0]->PowerPosition(), 2);
    EXPECT_EQ(items[0]->PowerSwitchName(), QStringLiteral("device_power_switch"));
    items[1]->SetPowerIndicator(QStringLiteral("device_power_switch"), -1);
    EXPECT_EQ(items[1]->PowerPosition(), -1);

    Show(0, true, true);
    EXPECT_TRUE(items[0]->IsSelected());
    // The pages show the bound index of items[0], which is 1.
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(powerSwitch->isHidden());
    EXPECT_EQ(powerSwitch->currentIndex(), 2);

    Show(1, true, true);
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_TRUE(powerSwitch->isHidden());
    EXPECT_FALSE(items[0]->IsSelected());
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_EQ(DeviceOptionList::CurrentIndex(items), 1);
}

TEST_F(BarFixture, HidingTheLastShownItemShowsNoDeviceLink)
{
    Show(2, true, true);
    powerSwitch->setCurrentIndex(1);
    EXPECT_TRUE(noDevice->isHidden());
    // Hiding the only shown item returns the pages and the power switch to index 0, unchecks the
    // item and shows the label.
    Show(2, false, false);
    EXPECT_FALSE(noDevice->isHidden());
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(powerSwitch->currentIndex(), 0);
    EXPECT_FALSE(items[2]->Shown());
    EXPECT_FALSE(items[2]->IsSelected());

    // The main window may take the notice over.
    std::vector<bool> any;
    // With this callback set, ShowItem reports whether any item is shown and leaves the label as
    // it is, so the label stays visible although an item is now shown.
    callbacks.noDevice = [&any](QWidget*, bool anyShown) { any.push_back(anyShown); };
    noDevice->setVisible(true);
    Show(0, true, false);
    EXPECT_EQ(any, std::vector<bool>{true});
    EXPECT_FALSE(noDevice->isHidden());
}

TEST_F(BarFixture, NameAndPage)
{
    items[0]->SetName(QStringLiteral("mouse"));
    EXPECT_EQ(FindControlAs<QLabel>(items[0], u"device_select_name")->text(), QStringLiteral("mouse"));
    EXPECT_EQ(items[0]->Page(), nullptr);
    {
        QObject page;
        items[0]->SetPage(&page);
        EXPECT_EQ(items[0]->Page(), &page);
    }
    // After the page object is destroyed at the end of the block, Page() reports null.
    EXPECT_EQ(items[0]->Page(), nullptr); // never dangles
}
