/*
 * Tests how CDeviceKeyButtonUI stores attributes, paints its layers and reports events. The
 * fixture gives each test its own skin: a black status image, a white light image, and a key-set
 * image that is green on its left half only. Reading the pixels at x 5 and x 35 shows which layers
 * were drawn and in which order: status, then the tinted light, then the key-set image. Further
 * tests cover light-level scaling, a black light, the styled look without images, repainting after
 * a colour change, double-click notifications, and how light changes on sibling buttons in one
 * turn merge into a single repaint.
 */
#include "ControlsTestSupport.h"

#include "controls/DeviceKeyButtonUI.h"

#include <QPainter>
#include <QTest>

using controls_test::Record;
using controls_test::Render;
using controls_test::Sent;
using controls_test::TempSkin;

namespace {

// skin is declared before button, so the skin folder is set before any image attribute is read and
// is cleared only after the button is gone.
struct KeyButtonFixture : ::testing::Test {
    TempSkin skin;
    CDeviceKeyButtonUI button;

    KeyButtonFixture()
    {
        // The light image: a white disc shape filling the button. The key-set
        // image: a green square over the left half only.
        skin.Png(QStringLiteral("key/light.png"), QSize(40, 40), Qt::white);
        QImage keySet(40, 40, QImage::Format_ARGB32);
        keySet.fill(Qt::transparent);
        QPainter painter(&keySet);
        // Only the left 20 columns are painted; the right half stays transparent, so the layer
        // below shows at x 35.
        painter.fillRect(0, 0, 20, 40, Qt::green);
        painter.end();
        skin.Save(QStringLiteral("key/keyset.png"), keySet);

        button.resize(40, 40);
        // Status images make the button draw no themed frame of its own.
        skin.Png(QStringLiteral("key/normal.png"), QSize(40, 40), Qt::black);
        // Image values are given both as file='…' and as a bare path; the light image below uses
        // the bare form.
        button.SetAttribute(QStringLiteral("normalimage"), QStringLiteral("file='key/normal.png'"));
        button.SetAttribute(QStringLiteral("lightimage"), QStringLiteral("key/light.png"));
        button.SetAttribute(QStringLiteral("KeySetImage"), QStringLiteral("file='key/keyset.png'"));
    }
};

} // namespace

TEST_F(KeyButtonFixture, AttributesAndInitialState)
{
    // The getters return the attribute text exactly as it was set.
    EXPECT_EQ(button.LightImage(), QStringLiteral("key/light.png"));
    EXPECT_EQ(button.KeySetImage(), QStringLiteral("file='key/keyset.png'"));
    EXPECT_TRUE(button.KeySetImageHidden());
    EXPECT_FALSE(button.LightOn());
    EXPECT_EQ(button.LightLevel(), 200);
    EXPECT_FALSE(button.IsBandSelected());
    EXPECT_EQ(button.FunctionTextColour(), QColor::fromRgba(0xFF0099FFu));

    button.SetAttribute(QStringLiteral("gmnametextcolor"), QStringLiteral("#FF102030"));
    EXPECT_EQ(button.NameTextColour(), QColor::fromRgba(0xFF102030u));
    // Text that does not parse as a colour leaves the previous colour in place.
    button.SetAttribute(QStringLiteral("gmnametextcolor"), QStringLiteral("not a colour"));
    EXPECT_EQ(button.NameTextColour(), QColor::fromRgba(0xFF102030u));
}

TEST_F(KeyButtonFixture, PaintsStatusThenLightThenKeySetImage)
{
    struct Case {
        const char* what;
        bool lightOn;
        bool keySetHidden;
        QColor left;  // under the key-set image
        QColor right; // beside it
    };
    const QColor orange(255, 128, 0);
    const Case cases[] = {
        {"nothing over the status image", false, true, Qt::black, Qt::black},
        {"light only", true, true, orange, orange},
        {"key-set image only", false, false, Qt::green, Qt::black},
        {"light, then the key-set image over it", true, false, Qt::green, orange},
    };
    for (const Case& c : cases) {
        // At level 255 the white light tinted orange covers both halves; the key-set image, when
        // shown, covers only the left one.
        button.SetLightDrawing(orange, 255, c.lightOn);
        button.SetKeySetImageHidden(c.keySetHidden);
        const QImage shown = Render(button);
        // x 5 lies under the green half of the key-set image, x 35 beside it.
        EXPECT_EQ(shown.pixelColor(5, 20), c.left) << c.what;
        EXPECT_EQ(shown.pixelColor(35, 20), c.right) << c.what;
    }
}

TEST_F(KeyButtonFixture, LightLevelScalesTheLight)
{
    // At level 0 only the black status image shows; at 128 of 255 the white light comes out near
    // 128 per channel.
    button.SetLightDrawing(QColor(255, 255, 255), 0, true);
    EXPECT_EQ(Render(button).pixelColor(30, 20), QColor(Qt::black));
    button.SetLightDrawing(QColor(255, 255, 255), 128, true);
    const QColor half = Render(button).pixelColor(30, 20);
    EXPECT_NEAR(half.red(), 128, 2);
}

TEST_F(KeyButtonFixture, ABlackLightIsADarkLedNotAShadow)
{
    skin.Png(QStringLiteral("key/grey.png"), QSize(40, 40), QColor(90, 90, 90));
    button.SetAttribute(QStringLiteral("normalimage"), QStringLiteral("file='key/grey.png'"));
    button.SetLightDrawing(QColor(0, 0, 0), 255, true);
    // The pixel must stay the grey of the status image: a black light must not darken what lies
    // under it.
    EXPECT_EQ(Render(button).pixelColor(30, 20), QColor(90, 90, 90));
}

// Without status images the button shows the style's look, which it keeps
// between paints; a new style sheet or state shows at once.
TEST(KeyButton, TheStyleLookFollowsStyleSheetAndState)
{
    // No fixture and no status images, so the button draws the style's look.
    CDeviceKeyButtonUI button;
    button.resize(40, 40);
    struct Step { const char* sheet; bool enabled; QColor expected; };
    const Step steps[] = {
        {"QPushButton { background: rgb(10, 20, 30); border: none; } QPushButton:disabled { background: rgb(7, 7, 7); }",
         true, QColor(10, 20, 30)},
        {"QPushButton { background: rgb(40, 50, 60); border: none; } QPushButton:disabled { background: rgb(7, 7, 7); }",
         true, QColor(40, 50, 60)},
        {"QPushButton { background: rgb(40, 50, 60); border: none; } QPushButton:disabled { background: rgb(7, 7, 7); }",
         false, QColor(7, 7, 7)},
    };
    // The second step changes only the sheet and the third only the enabled state; each must show
    // on the next render even though the look is kept between paints.
    for (const Step& step : steps) {
        button.setStyleSheet(QString::fromLatin1(step.sheet));
        button.setEnabled(step.enabled);
        EXPECT_EQ(Render(button).pixelColor(20, 20), step.expected) << step.sheet << " enabled " << step.enabled;
    }
}

TEST_F(KeyButtonFixture, LightFollowsAColourChange)
{
    // The tinted light image is kept between paints; a new colour shows.
    button.SetLightDrawing(QColor(255, 128, 0), 255, true);
    // The second colour must replace the first even though the tinted image is kept between
    // paints.
    EXPECT_EQ(Render(button).pixelColor(30, 20), QColor(255, 128, 0));
    button.SetLightDrawing(QColor(0, 0, 255), 255, true);
    EXPECT_EQ(Render(button).pixelColor(30, 20), QColor(0, 0, 255));
}

TEST_F(KeyButtonFixture, DoubleClickSendsDbclickWhileEnabled)
{
    auto sent = Record(&button);
    QTest::mouseDClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // One dbclick with both parameters 0.
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("dbclick"), 0, 0}}));

    sent->clear();
    // Disabled, the same double-click sends nothing.
    button.setEnabled(false);
    QTest::mouseDClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sent->empty());
}

namespace {

// Records the regions a widget is painted in.
struct PaintRegions : QObject {
    std::vector<QRegion> regions;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // Returning false lets every paint event go on as normal.
        return false;
    }
};

} // namespace

// The lights of a picture changed in one turn repaint as one rectangle of the
// picture: separate ones would make the layers under them draw through a clip
// that is not a rectangle.
TEST(KeyButton, LightsChangedTogetherRepaintAsOneRectangle)
{
    QWidget picture;
    picture.resize(200, 120);
    CDeviceKeyButtonUI* lights[3];
    const QRect places[] = {{10, 10, 20, 20}, {150, 20, 30, 10}, {60, 90, 40, 20}};
    for (int i = 0; i < 3; ++i) {
        lights[i] = new CDeviceKeyButtonUI(&picture);
        lights[i]->setGeometry(places[i]);
    }
    picture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
    // Pending paints from showing the window are flushed before the filter is installed, so only
    // repaints caused by the lights are recorded.
    QCoreApplication::processEvents();
    PaintRegions painted;
    picture.installEventFilter(&painted);

    // All three lights change in the same turn of the event loop.
    for (CDeviceKeyButtonUI* light : lights)
        light->SetLightDrawing(QColor(0, 255, 0), 255, true);
    QTRY_VERIFY(!painted.regions.empty());
    // One more turn, so that a second paint event, if any, would be counted below.
    QCoreApplication::processEvents();
    ASSERT_EQ(painted.regions.size(), 1u);
    EXPECT_EQ(painted.regions[0].rectCount(), 1);
    // One paint event covering the single bounding rectangle of the three places: QRect(10, 10,
    // 170, 100).
    EXPECT_EQ(painted.regions[0].boundingRect(), places[0] | places[1] | places[2]);

    // One light changed: its own rectangle; none changed: no repaint.
    painted.regions.clear();
    lights[1]->SetLightDrawing(QColor(0, 0, 255), 255, true);
    QTRY_VERIFY(!painted.regions.empty());
    // One changed light repaints exactly its own rectangle.
    EXPECT_EQ(painted.regions[0], QRegion(places[1]));
    painted.regions.clear();
    lights[1]->SetLightDrawing(QColor(0, 0, 255), 255, true);
    // The same colour and level again: 50 ms give any pending repaint time to arrive, and none
    // must arrive.
    QTest::qWait(50);
    EXPECT_TRUE(painted.regions.empty());
}
