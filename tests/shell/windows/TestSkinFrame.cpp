/*
 * Tests the skin drop-down frame opened below the skin button of a plain widget window. The tests
 * cover its tab switching, and how its image, colour, reset and own-picture buttons reach a
 * receiver registered with the skin-changed observer and the main.ini in a temporary data folder.
 * The fixture builds the window, button and receiver anew for each test, and Open passes the
 * temporary folder as the data root, so each test starts without an ini file. Buttons are looked
 * up by object name, and Nth picks one of several that share a name, in findChildren order.
 */
#include "GuiWait.h"
#include "TempFolder.h"
#include "WindowsFixture.h"

#include "shell/windows/SkinChangedObserver.h"
#include "shell/windows/SkinFrame.h"

#include "ui/ControlProps.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Shows the background the way the main window does and counts the changes.
struct BackgroundReceiver : SkinChangedReceiver {
    // Starts with colour 0 and the default image, the same pair the reset test expects to get
    // back.
    SkinBackground background{0, QStringLiteral("common/background.png")};
    int changes = 0;

    // Registers before any frame is opened, so every change a test causes is counted here.
    BackgroundReceiver() { SkinChangedObserver::Instance().AddReceiver(this); }
    void Receive(const SkinChangedParam& change) override
    {
        background.Apply(change);
        ++changes;
    }
};

struct SkinFrameTest : WindowsFixture {
    TempFolder dataRoot{"gd-skinframe"};
    QWidget mainWindow;
    // Owned by mainWindow through its parent, so it is deleted with the window.
    QPushButton* skinButton = new QPushButton(QStringLiteral("skin"), &mainWindow);
    BackgroundReceiver receiver;

    SkinFrameTest()
    {
        mainWindow.resize(800, 572);
        skinButton->setGeometry(600, 10, 40, 30);
        mainWindow.show();
    }

    // A QPointer lets the tests see the frame delete itself on closing, because it turns null
    // then.
    QPointer<CSkinFrame> Open() { return CSkinFrame::Open(&mainWindow, skinButton, dataRoot.Path()); }

    static QAbstractButton* Nth(QWidget* frame, const char* name, int n)
    {
        const QList<QAbstractButton*> all = frame->findChildren<QAbstractButton*>(QString::fromLatin1(name));
        // Returns nullptr when fewer than n + 1 buttons carry the name.
        return n < all.size() ? all[n] : nullptr;
    }

    std::filesystem::path Ini() const { return dataRoot / "main.ini"; }
    std::pair<QString, QString> IniValues() const
    {
        // Missing keys read as empty strings, so the pair is two empty strings before anything is
        // written.
        QSettings ini(QString::fromStdString(Ini().string()), QSettings::IniFormat);
        return {ini.value(QStringLiteral("SKINIMAGE/FLAGS")).toString(), ini.value(QStringLiteral("SKINIMAGE/IMAGE")).toString()};
    }
};

TEST_F(SkinFrameTest, OpensUnderTheSkinButtonWithItsRightEdgesAligned)
{
    QPointer<CSkinFrame> frame = Open();
    ASSERT_TRUE(frame->IsBuilt());
    EXPECT_TRUE(frame->isVisible());
    // The button's bottom-right corner in global coordinates. QRect::right() is left + width - 1,
    // hence the + 1 on the next line.
    const QPoint corner = skinButton->mapToGlobal(QPoint(skinButton->width(), skinButton->height()));
    EXPECT_EQ(frame->geometry().right() + 1, corner.x());
    EXPECT_EQ(frame->geometry().top(), corner.y());

    auto* tabs = Find<QStackedWidget>(frame, "skin_tab");
    Find<QAbstractButton>(frame, "skin_color")->click();
    EXPECT_EQ(tabs->currentIndex(), 1);
    Find<QAbstractButton>(frame, "skin_image")->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(SkinFrameTest, ImageIsRememberedAndAColourAfterItRemovesTheImage)
{
    QPointer<CSkinFrame> frame = Open();
    // Takes the second image button. Its user data holds the image path that should reach the
    // receiver and the ini.
    QAbstractButton* imageButton = Nth(frame, "skin_image_btn", 1);
    const QString image = ControlProps::UserData(imageButton);
    ASSERT_FALSE(image.isEmpty());
    imageButton->click();
    EXPECT_EQ(receiver.background.image, image);
    EXPECT_EQ(IniValues(), std::make_pair(QStringLiteral("1"), image));

    QAbstractButton* swatch = Nth(frame, "skin_color_btn", 0);
    // The swatch's colour comes from its bkcolor attribute, so the test does not depend on one
    // particular skin colour.
    const QColor colour(ControlProps::Attribute(swatch, QStringLiteral("bkcolor")).toString());
    ASSERT_TRUE(colour.isValid());
    swatch->click();
    EXPECT_EQ(receiver.background.colour, colour.rgba());
    EXPECT_TRUE(receiver.background.image.isEmpty());
    QAbstractButton* sixDigits = Nth(frame, "skin_color_btn", 1);
    // Six hex digits without '#' are expected to gain an FF alpha byte: 2A6CE0 becomes 0xFF2A6CE0.
    sixDigits->setProperty("bkcolor", QStringLiteral("2A6CE0"));
    sixDigits->click();
    EXPECT_EQ(receiver.background.colour, 0xFF2A6CE0u) << "six digits are an opaque colour";
    // Colours are not written.
    EXPECT_EQ(IniValues(), std::make_pair(QStringLiteral("1"), image));

    // Reads the raw file as well, to check the section and key lines themselves rather than only
    // what QSettings reads back.
    std::ifstream in(Ini());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[SKINIMAGE]"), std::string::npos) << text;
    EXPECT_NE(text.find("FLAGS=1"), std::string::npos) << text;
    EXPECT_NE(text.find("IMAGE=" + image.toStdString()), std::string::npos) << text;
}

TEST_F(SkinFrameTest, ResetWritesTheDefaultImageEvenWithoutAnEarlierChoice)
{
    QPointer<CSkinFrame> frame = Open();
    Nth(frame, "skin_color_btn", 0)->click();
    // Choosing a colour alone leaves no ini file, so the reset below is the first write.
    ASSERT_FALSE(std::filesystem::exists(Ini()));
    Find<QAbstractButton>(frame, "skin_reset")->click();
    EXPECT_EQ(receiver.background.image, QStringLiteral("common/background.png"));
    EXPECT_EQ(receiver.background.colour, 0u);
    EXPECT_EQ(IniValues(), std::make_pair(QStringLiteral("0"), QStringLiteral("common/background.png")));
}

TEST_F(SkinFrameTest, OwnPictureIsShownAndACancelledChoiceChangesNothing)
{
    QPointer<CSkinFrame> frame = Open();
    Nth(frame, "skin_color_btn", 0)->click();
    const SkinBackground before = receiver.background;
    const int changes = receiver.changes;

    Dialogs::QueueFileName(QString());
    Find<QAbstractButton>(frame, "skin_Custom")->click();
    EXPECT_EQ(receiver.changes, changes);
    EXPECT_EQ(receiver.background.colour, before.colour);
    EXPECT_EQ(receiver.background.image, before.image);
    GD_WAIT_TRUE(frame.isNull());

    frame = Open();
    // The next file dialog returns this path as if the user had chosen it.
    Dialogs::QueueFileName(QStringLiteral("/home/user/Pictures/wall.png"));
    Find<QAbstractButton>(frame, "skin_Custom")->click();
    EXPECT_EQ(receiver.background.image, QStringLiteral("/home/user/Pictures/wall.png"));
    EXPECT_EQ(receiver.background.colour, 0u);
    EXPECT_FALSE(std::filesystem::exists(Ini())) << "an own picture is not written";
}

TEST_F(SkinFrameTest, ClickOutsideClosesTheDropDown)
{
    QPointer<CSkinFrame> frame = Open();
    GD_WAIT_TRUE(frame->isVisible());
    // Through the window system, as a real click arrives.
    QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, QPoint(20, 400));
    GD_WAIT_TRUE(frame.isNull());
}

TEST_F(SkinFrameTest, ReceiverThatIsGoneGetsNothing)
{
    auto gone = std::make_unique<BackgroundReceiver>();
    gone.reset();
    SkinChangedObserver::Instance().Broadcast({SkinChangedParam::kColour, 0xFF000000u, QString()});
    // Only the fixture's receiver counts this broadcast: exactly one change. The deleted receiver
    // takes no part.
    EXPECT_EQ(receiver.changes, 1);
}

} // namespace
