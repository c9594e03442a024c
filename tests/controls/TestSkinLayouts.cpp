/*
 * Loads layouts from the source tree's skin, with the program's controls registered, and checks
 * that the built widgets are the expected control classes. It also checks that they find their
 * named children and that state changes show or hide those children. Every test is skipped when
 * the tree has no skin.
 */
#include "ControlsTestSupport.h"

#include "controls/ChildImage.h"
#include "controls/DeviceOptionUI.h"
#include "controls/MpDevicePowerUI.h"
#include "controls/UpdateInfoListItemUI.h"
#include "ui/ControlFinder.h"

#include <QAbstractButton>
#include <QProgressBar>

#include <array>

// The skin's own layouts of the controls bind to them by name.
namespace {

struct SkinLayouts : ::testing::Test {
    ControlFactory factory;
    QString skin = QStringLiteral(GD_SOURCE_SKIN);

    void SetUp() override
    {
        // A res.xml marks a usable skin. The check runs before any control is registered.
        if (!QFileInfo::exists(skin + QStringLiteral("/res.xml")))
            GTEST_SKIP() << "no skin in this tree";
        RegisterProgramControls(factory);
    }

    std::unique_ptr<QWidget> Load(const char* file)
    {
        // A fresh loader is made for each layout. On failure the loader's last error is printed
        // and a null widget is returned, which the callers' ASSERT_NE then stops on.
        SkinUiLoader loader(skin, factory);
        std::unique_ptr<QWidget> widget(loader.LoadLayout(QString::fromLatin1(file)));
        EXPECT_NE(widget, nullptr) << loader.LastError().toStdString();
        return widget;
    }
};

} // namespace

TEST_F(SkinLayouts, SelectorItemAndPowerIndicator)
{
    std::unique_ptr<QWidget> option = Load(CDeviceOptionUI::kLayoutFile);
    auto* item = qobject_cast<CDeviceOptionUI*>(option.get());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->SelectButton(), nullptr);
    ASSERT_NE(item->SynchroButton(), nullptr);
    ASSERT_NE(item->NameLabel(), nullptr);

    std::unique_ptr<QWidget> root = Load("XML/CustomControlXML/MpDevicePower.xml");
    auto* power = qobject_cast<CMpDevicePowerUI*>(root.get());
    ASSERT_NE(power, nullptr);
    // With kind 2, 0 and this six-byte record, the indicator should show '30%', the
    // wuxian_powering status image and a hidden progress bar.
    power->SetKind(2, 0);
    const std::array<std::uint8_t, 6> record{30, 1, 0, 1, 0, 0};
    power->ShowPower(record.data(), record.size());
    EXPECT_EQ(FindControl(root.get(), u"device_power_value")->property("text").toString(), QStringLiteral("30%"));
    EXPECT_EQ(ChildImage::Background(FindControlAs<QWidget>(root.get(), u"device_power_status")),
              QStringLiteral("file='power/wuxian_powering.png'"));
    EXPECT_TRUE(FindControlAs<QWidget>(root.get(), u"device_Power_progress")->isHidden());
}

TEST_F(SkinLayouts, UpdateRowTemplate)
{
    std::unique_ptr<QWidget> built = Load(CUpdateInfoListItemUI::kLayoutFile);
    auto* row = qobject_cast<CUpdateInfoListItemUI*>(built.get());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->SelectBox(), nullptr);
    // Downloading shows the progress bar, and DownloadOk replaces it with the done mark.
    row->SetState(UpdateRowState::Downloading);
    EXPECT_FALSE(FindControlAs<QWidget>(row, u"update_progress")->isHidden());
    row->SetState(UpdateRowState::DownloadOk);
    EXPECT_FALSE(FindControlAs<QWidget>(row, u"update_done_mark")->isHidden());
    EXPECT_TRUE(FindControlAs<QWidget>(row, u"update_progress")->isHidden());
}
