/*
 * Tests three image buttons. CHandImgButtonUI draws a delete mark near its lower right corner
 * while it is hot and the mark is not hidden. It switches to the hot delete image while the
 * pointer is on the mark, and a release on the mark sends click_handdelete instead of clicked.
 * CHandImgSelectButtonUI shows a window onto an image larger than itself, which dragging pans, and
 * it maps cursor names to Qt shapes. The Enter, Leave and Move helpers send events straight to the
 * widget, so hover state does not depend on the real pointer.
 */
#include "ControlsTestSupport.h"

#include "controls/HandImgButtonUI.h"
#include "controls/HandImgSelectButtonUI.h"
#include "controls/RedioMacroButtonUI.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using controls_test::Record;
using controls_test::Render;
using controls_test::Sent;
using controls_test::TempSkin;

namespace {

void Enter(QWidget& widget)
{
    // The same point in local, window and screen coordinates; only the event's arrival matters to
    // the button.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&widget, &enter);
}

void Leave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

void Move(QWidget& widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    // buttons are the ones held during the move; Qt::LeftButton makes it a drag.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

struct HandFixture : ::testing::Test {
    TempSkin skin;
    CHandImgButtonUI button;
    // Initialised after button is constructed, since button is declared first, so every
    // notification the button sends from here on is recorded.
    std::shared_ptr<std::vector<Sent>> sent = Record(&button);

    HandFixture()
    {
        skin.Png(QStringLiteral("hand/normal.png"), QSize(10, 10), Qt::black);
        skin.Png(QStringLiteral("hand/delete.png"), QSize(20, 20), Qt::red);
        skin.Png(QStringLiteral("hand/delete_hot.png"), QSize(20, 20), Qt::yellow);
        button.resize(100, 60);
        // The normal image is a bare path; the delete images use the file='…' form.
        button.SetAttribute(QStringLiteral("normalimage"), QStringLiteral("hand/normal.png"));
        button.SetAttribute(QStringLiteral("deletenormalimage"), QStringLiteral("file='hand/delete.png'"));
        button.SetAttribute(QStringLiteral("deletehotimage"), QStringLiteral("file='hand/delete_hot.png'"));
        button.show();
    }
};

} // namespace

TEST(HandImgButton, DeleteMarkRectangle)
{
    struct Case {
        double scale;
        QRect mark;
    };
    // The mark is 20 * scale square, at x = width - 30 * scale and about y = height - 29 * scale.
    // For scale 1.5 that is x = 55 and y = 16, from 60 - 43.5.
    const Case cases[] = {
        {1.0, QRect(70, 31, 20, 20)}, // right - 30, bottom - 29, 20 x 20
        {1.5, QRect(55, 16, 30, 30)},
        {2.0, QRect(40, 2, 40, 40)},
    };
    CHandImgButtonUI button;
    button.resize(100, 60);
    for (const Case& c : cases) {
        button.SetScale(c.scale);
        EXPECT_EQ(button.DeleteMarkRect(), c.mark) << c.scale;
    }
}

TEST_F(HandFixture, DeleteMarkIsDrawnWhileHotAndNotHidden)
{
    struct Case {
        const char* what;
        bool hot;
        bool hidden;
        QColor inMark;
    };
    const Case cases[] = {
        {"hot, shown", true, false, Qt::red},
        {"hot, hidden", true, true, Qt::black},
        {"not hot", false, false, Qt::black},
    };
    for (const Case& c : cases) {
        // Enter makes the button hot; Leave makes it not hot.
        c.hot ? Enter(button) : Leave(button);
        button.SetDeleteHidden(c.hidden);
        const QImage shown = Render(button);
        // The two pixels inside the mark's corners show the mark; the pixels just beyond each edge
        // must stay black, which pins the mark to exactly QRect(70, 31, 20, 20).
        EXPECT_EQ(shown.pixelColor(70, 31), c.inMark) << c.what;
        EXPECT_EQ(shown.pixelColor(89, 50), c.inMark) << c.what;
        EXPECT_EQ(shown.pixelColor(69, 31), QColor(Qt::black)) << c.what;
        EXPECT_EQ(shown.pixelColor(90, 50), QColor(Qt::black)) << c.what;
        EXPECT_EQ(shown.pixelColor(70, 51), QColor(Qt::black)) << c.what;
    }
}

TEST_F(HandFixture, PointerOnTheMarkShowsTheHotImage)
{
    Enter(button);
    button.SetDeleteHidden(false);
    // (75, 40) lies inside the mark; (10, 10) below lies outside it.
    Move(button, QPoint(75, 40));
    EXPECT_EQ(button.CurrentDeleteImage(), QStringLiteral("file='hand/delete_hot.png'"));
    EXPECT_EQ(Render(button).pixelColor(75, 40), QColor(Qt::yellow));
    Move(button, QPoint(10, 10));
    EXPECT_EQ(button.CurrentDeleteImage(), QStringLiteral("file='hand/delete.png'"));
}

TEST_F(HandFixture, ReleaseOnTheMarkDeletesElsewhereClicks)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    Enter(button);
    Leave(button);
    // Hovering in and out notifies msenter and then msleave.
    EXPECT_EQ(*sent, (std::vector<Sent>{{QStringLiteral("msenter"), 0, 0}, {QStringLiteral("msleave"), 0, 0}}));

    struct Case {
        const char* what;
        bool hidden;
        QPoint at;
        bool deletes;
        bool clicks;
    };
    const Case cases[] = {
        {"on the mark", false, {75, 40}, true, false},
        {"on the hidden mark", true, {75, 40}, false, true},
        {"beside the mark", false, {20, 20}, false, true},
    };
    for (const Case& c : cases) {
        sent->clear();
        clicks.clear();
        button.SetDeleteHidden(c.hidden);
        QTest::mouseClick(&button, Qt::LeftButton, {}, c.at);
        // A delete is seen only through notify and replaces clicked; with the mark hidden, its
        // area behaves like the rest of the button.
        EXPECT_EQ(!sent->empty() && sent->back().type == QStringLiteral("click_handdelete"), c.deletes) << c.what;
        EXPECT_EQ(clicks.size(), c.clicks ? 1 : 0) << c.what;
        // In every case the button is left not pressed.
        EXPECT_FALSE(button.isDown()) << c.what;
    }
}

TEST(HandImgSelectButton, LargeImageIsPannedByDragging)
{
    TempSkin skin;
    // The 200 x 100 image is larger than the 50 x 50 button, so the button shows a 50 x 50 window
    // onto it.
    skin.Png(QStringLiteral("pan/big.png"), QSize(200, 100), Qt::darkGreen);
    CHandImgSelectButtonUI button;
    button.resize(50, 50);
    button.SetAttribute(QStringLiteral("handimage"), QStringLiteral("pan/big.png"));
    EXPECT_EQ(button.ImageSize(), QSize(200, 100));
    EXPECT_EQ(button.Window(), QRect(0, 0, 50, 50));
    // source gives the window's left, top, right and bottom in image pixels.
    EXPECT_EQ(button.ImageString(), QStringLiteral("file='pan/big.png' source='0,0,50,50'"));

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 40));
    struct Step {
        QPoint to;
        QPoint offset;
    };
    // The offset is the press point minus the pointer, so the window moves against the drag, and
    // it never goes below 0. As the rows show, it may grow only while the window's far edge was
    // still inside the image before the move: y jumps from 40 to 70, with the far edge at 120 past
    // 100, and then stops.
    const Step steps[] = {
        {{30, 40}, {10, 0}},  // left: the window moves right
        {{30, 20}, {10, 20}}, // up: down
        {{30, 0}, {10, 40}},
        {{30, -30}, {10, 70}}, // the far edge was still inside: the whole move
        {{30, -40}, {10, 70}}, // now it is not
        {{35, -40}, {5, 70}},  // back
        {{60, -40}, {0, 70}},  // back beyond the start: 0
    };
    for (const Step& s : steps) {
        Move(button, s.to, Qt::LeftButton);
        EXPECT_EQ(button.Window().topLeft(), s.offset) << s.to.x() << "," << s.to.y();
        EXPECT_EQ(button.Window().size(), QSize(50, 50));
    }
    // Offset (0, 70) with a 50 x 50 window gives 0,70,50,120.
    EXPECT_EQ(button.ImageString(), QStringLiteral("file='pan/big.png' source='0,70,50,120'"));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 0));
    Move(button, QPoint(0, 0));
    // After the release, moves without a held button no longer pan.
    EXPECT_EQ(button.Window().topLeft(), QPoint(0, 70)); // released: no panning

    // A small image is drawn whole.
    skin.Png(QStringLiteral("pan/small.png"), QSize(20, 20), Qt::darkGreen);
    button.SetAttribute(QStringLiteral("handimage"), QStringLiteral("pan/small.png"));
    // An image no larger than the button becomes the whole window, and the image string is the
    // bare path without a source.
    EXPECT_EQ(button.Window(), QRect(0, 0, 20, 20));
    EXPECT_EQ(button.ImageString(), QStringLiteral("pan/small.png"));
}

TEST(HandImgSelectButton, CursorNames)
{
    struct Case {
        const char* name;
        Qt::CursorShape shape;
    };
    const Case cases[] = {{"hand", Qt::PointingHandCursor}, {"ibeam", Qt::IBeamCursor},
                          {"sizewe", Qt::SizeHorCursor},   {"NO", Qt::ForbiddenCursor}};
    CHandImgSelectButtonUI button;
    for (const Case& c : cases) {
        // Each name is passed exactly as written, including the upper-case "NO".
        button.SetAttribute(QStringLiteral("cursor"), QString::fromLatin1(c.name));
        EXPECT_EQ(button.cursor().shape(), c.shape) << c.name;
    }
}

TEST(RedioMacroButton, KeepsItsImageAttribute)
{
    CRedioMacroButtonUI button;
    button.SetAttribute(QStringLiteral("redioimage"), QStringLiteral("file='macro/redio.png'"));
    // The attribute text comes back unchanged.
    EXPECT_EQ(button.RedioImage(), QStringLiteral("file='macro/redio.png'"));
}
