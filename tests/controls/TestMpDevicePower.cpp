/*
 * Tests the device power panel, which reads a short byte record and updates five named children: a
 * percentage label, a wireless logo, a status image, a progress bar and a phone-type icon. The
 * fixture loads a layout whose root is the panel and finds those children by name. SetKind picks
 * how records are read; in these tests, kind 2 is used for a mouse and kind 3 for a mouse pad.
 * Show passes any fixed-size array to ShowPower as a pointer and a length.
 */
#include "ControlsTestSupport.h"

#include "controls/ChildImage.h"
#include "controls/MpDevicePowerUI.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <array>

using controls_test::LoadFixture;
using controls_test::Record;
using controls_test::Sent;

namespace {

struct PowerFixture : ::testing::Test {
    std::unique_ptr<QWidget> root = LoadFixture(QStringLiteral("MpDevicePower.ui"));
    CMpDevicePowerUI* power = qobject_cast<CMpDevicePowerUI*>(root.get());
    QLabel* value = FindControlAs<QLabel>(root.get(), u"device_power_value");
    QWidget* logo = FindControlAs<QWidget>(root.get(), u"device_wuxian_logo");
    QWidget* status = FindControlAs<QWidget>(root.get(), u"device_power_status");
    QProgressBar* progress = FindControlAs<QProgressBar>(root.get(), u"device_Power_progress");
    QWidget* phone = FindControlAs<QWidget>(root.get(), u"device_phone_type");

    void SetUp() override
    {
        ASSERT_NE(power, nullptr);
        ASSERT_TRUE(value && logo && status && progress && phone);
        // A 0 to 100 range lets the bar's value be compared directly with percentages.
        progress->setRange(0, 100);
    }

    template <std::size_t N>
    void Show(const std::array<std::uint8_t, N>& record)
    {
        power->ShowPower(record.data(), record.size());
    }
};

} // namespace

TEST_F(PowerFixture, RecordsOfAMouse)
{
    struct Case {
        const char* what;
        std::array<std::uint8_t, 6> record; // level, charge, -, wireless, -, phone type
        int progressValue;
        const char* text;
        bool logoShown;
        bool progressShown;
        const char* image;
    };
    // The bar holds 100 minus the level, so 30 gives 70, 80 gives 20 and 100 gives 0; a wireless
    // record shows the logo, and the bar is hidden only when the device is wireless and charging.
    const Case cases[] = {
        {"charging by air", {30, 1, 0, 1, 0, 0}, 70, "30%", true, false, "file='power/wuxian_powering.png'"},
        {"charging by cable", {30, 1, 0, 0, 0, 0}, 70, "30%", false, true, "file='power/powering.png'"},
        {"not charging, wireless", {80, 0, 0, 1, 0, 0}, 20, "80%", true, true, "file='power/powered.png'"},
        {"charged", {100, 2, 0, 0, 0, 0}, 0, "100%", false, true, "file='power/power.png'"},
    };
    power->SetKind(2, 0);
    for (const Case& c : cases) {
        Show(c.record);
        EXPECT_EQ(progress->value(), c.progressValue) << c.what;
        EXPECT_EQ(value->text(), QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(!logo->isHidden(), c.logoShown) << c.what;
        EXPECT_EQ(!progress->isHidden(), c.progressShown) << c.what;
        EXPECT_EQ(ChildImage::Background(status), QString::fromLatin1(c.image)) << c.what;
    }
}

TEST_F(PowerFixture, UnknownChargeStateChangesNoImage)
{
    power->SetKind(2, 0);
    Show(std::array<std::uint8_t, 4>{50, 1, 0, 1});
    // Charge byte 9 matches no state, so the status image from the previous record stays, while
    // the text and the logo still follow the new record.
    Show(std::array<std::uint8_t, 4>{40, 9, 0, 0});
    EXPECT_EQ(ChildImage::Background(status), QStringLiteral("file='power/wuxian_powering.png'"));
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(value->text(), QStringLiteral("40%"));
    EXPECT_TRUE(logo->isHidden());
}

TEST_F(PowerFixture, PhoneTypeOfAMousePad)
{
    struct Case {
        std::uint8_t type;
        const char* key;
        const char* image;
    };
    // Types 1 to 3 each have their own key and image; 0 and any other value, such as 200, fall
    // back to no device.
    const Case cases[] = {
        {1, "Phone_type_iphone", "file='power/Phone_type_iphone.png'"},
        {2, "Phone_type_samsung", "file='power/Phone_type_samsung.png'"},
        {3, "Phone_type_other", "file='power/Phone_type_other.png'"},
        {0, "Phone_type_no_device", "file='power/Phone_type_no_device.png'"},
        {200, "Phone_type_no_device", "file='power/Phone_type_no_device.png'"},
    };
    power->SetKind(3, 0);
    // The logo is made visible first so the final check shows that a mouse-pad record leaves it
    // alone, even with its wireless byte set.
    logo->setVisible(true);
    for (const Case& c : cases) {
        Show(std::array<std::uint8_t, 6>{60, 0, 0, 1, 0, c.type});
        EXPECT_EQ(ControlProps::Attribute(phone, QStringLiteral("resourcetooltip")).toString(),
                  QString::fromLatin1(c.key));
        EXPECT_EQ(phone->toolTip(), QString::fromLatin1(c.key)); // no language loaded: the key itself
        EXPECT_EQ(ChildImage::Background(phone), QString::fromLatin1(c.image));
    }
    EXPECT_FALSE(logo->isHidden()); // the wireless mark is a mouse's only
}

TEST_F(PowerFixture, ShortRecordReadsZeroBeyondItsEnd)
{
    power->SetKind(3, 0);
    // The wireless and phone bytes lie past the end of this three-byte record and read as zero, so
    // the bar stays visible and the phone shows no device.
    Show(std::array<std::uint8_t, 3>{30, 1, 0});
    EXPECT_FALSE(progress->isHidden()); // not wireless
    EXPECT_EQ(ChildImage::Background(status), QStringLiteral("file='power/powering.png'"));
    EXPECT_EQ(ChildImage::Background(phone), QStringLiteral("file='power/Phone_type_no_device.png'"));

    std::array<std::uint8_t, 100> longRecord{};
    longRecord[0] = 55;
    // Only the leading bytes of a long record matter, and a null record with any length reads as
    // all zeros, giving 0%.
    power->ShowPower(longRecord.data(), longRecord.size());
    EXPECT_EQ(value->text(), QStringLiteral("55%"));
    power->ShowPower(nullptr, 10);
    EXPECT_EQ(value->text(), QStringLiteral("0%"));
}

TEST(MpDevicePower, ShowsNothingUnlessAllFiveChildrenExist)
{
    std::unique_ptr<QWidget> root = LoadFixture(QStringLiteral("MpDevicePowerPartial.ui"));
    auto* power = qobject_cast<CMpDevicePowerUI*>(root.get());
    ASSERT_NE(power, nullptr);
    power->SetKind(2, 0);
    const std::array<std::uint8_t, 6> record{30, 1, 0, 1, 0, 0};
    // The partial layout lacks at least one of the five children, so this record changes nothing:
    // the label stays empty and no status image is set.
    power->ShowPower(record.data(), record.size());
    EXPECT_EQ(FindControlAs<QLabel>(root.get(), u"device_power_value")->text(), QString());
    EXPECT_TRUE(ChildImage::Background(FindControlAs<QWidget>(root.get(), u"device_power_status")).isEmpty());
}

TEST_F(PowerFixture, ShowLayoutAndActivation)
{
    QWidget* layout = FindControlAs<QWidget>(root.get(), u"device_power_Layout");
    power->ShowLayout(false);
    EXPECT_TRUE(layout->isHidden());
    power->ShowLayout(true);
    EXPECT_FALSE(layout->isHidden());

    auto sent = Record(power);
    // A click sends selectchanged with zero coordinates.
    QTest::mouseClick(power, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("selectchanged"), 0, 0}}));
}
