/*
 * Tests the message box window: which buttons each kind shows, and the result each button gives
 * through Dialogs::ShowMessageBox once CMsgWnd is installed. It also covers translation of key
 * texts and their following of language changes, DPI checking and scaling, dragging by the title
 * area, and growing for long text. WindowsFixture supplies Find, the translation helper T,
 * language switching and the captured debug lines.
 */
#include "WindowsFixture.h"

#include "shell/windows/MsgWnd.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace {

using MsgWndTest = WindowsFixture;

TEST_F(MsgWndTest, ButtonKindsShowTheirButtons)
{
    CMsgWnd asBuilt;
    ASSERT_TRUE(asBuilt.IsBuilt());
    // The layout's own button visibility is recorded first, as the expectation for kinds the box
    // does not handle.
    const bool layoutConfirm = !Find(&asBuilt, "confirm_btn")->isHidden();
    const bool layoutCancel = !Find(&asBuilt, "cancel_btn")->isHidden();
    struct Case {
        int kind;
        bool confirm;
        bool cancel;
    };
    // A kind other than 0 and 1 leaves the buttons as the layout has them.
    const Case cases[] = {{0, true, false}, {1, true, true}, {7, layoutConfirm, layoutCancel},
                          {-1, layoutConfirm, layoutCancel}};
    for (const Case& c : cases) {
        CMsgWnd box;
        ASSERT_TRUE(box.IsBuilt());
        box.SetButtons(c.kind);
        EXPECT_EQ(!Find(&box, "confirm_btn")->isHidden(), c.confirm) << c.kind;
        EXPECT_EQ(!Find(&box, "cancel_btn")->isHidden(), c.cancel) << c.kind;
    }
}

TEST_F(MsgWndTest, ConfirmGivesOneCancelAndCloseGiveZero)
{
    // Install makes ShowMessageBox use CMsgWnd. An empty implementation restores the default at
    // the end.
    CMsgWnd::Install();
    struct Case {
        const char* button;
        int result;
    };
    const Case cases[] = {{"confirm_btn", 1}, {"cancel_btn", 0}, {"closebtn", 0}};
    for (const Case& c : cases) {
        // ShowMessageBox runs modally and returns only once a button ends it, so the click is
        // arranged before the call.
        ClickInModalWindow(c.button);
        EXPECT_EQ(Dialogs::ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_22"), 96, true,
                                          Dialogs::kConfirmCancel),
                  c.result)
            << c.button;
    }
    Dialogs::SetMessageBoxImpl({});
}

TEST_F(MsgWndTest, TextKeyIsShownTranslatedAndFollowsTheLanguage)
{
    CMsgWnd box;
    const QString layoutTitle = Find<QLabel>(&box, "MessageTitle")->text();
    // An empty title keeps the layout's title.
    box.SetTitle(QString());
    // true marks the text as a resource key to translate.
    box.SetText(QStringLiteral("message_text_22"), true);
    EXPECT_EQ(Find<QLabel>(&box, "MessageTitle")->text(), layoutTitle);
    EXPECT_EQ(Find<QLabel>(&box, "MessageText")->text(), T("message_text_22"));
    EXPECT_NE(T("message_text_22"), QStringLiteral("message_text_22"));

    box.SetTitle(QStringLiteral("Gaming device"));
    EXPECT_EQ(Find<QLabel>(&box, "MessageTitle")->text(), QStringLiteral("Gaming device"));
    SetLanguage("lan_cn.xml");
    // Retranslate resolves the registered keys again. The key text changes with the language,
    // while the plain title, set without a key, stays.
    ResourceText::Retranslate(&box, SkinContext::Instance().Texts());
    EXPECT_EQ(Find<QLabel>(&box, "MessageText")->text(), T("message_text_22"));
    EXPECT_EQ(Find<QLabel>(&box, "MessageTitle")->text(), QStringLiteral("Gaming device")) << "a plain title stays";

    // false shows the text as given, untranslated.
    box.SetText(QStringLiteral("plain words"), false);
    EXPECT_EQ(Find<QLabel>(&box, "MessageText")->text(), QStringLiteral("plain words"));
}

TEST_F(MsgWndTest, UnacceptedDpiUsesNinetySixAndSaysSo)
{
    CMsgWnd box;
    const QSize base = box.size();
    // 100 is not an accepted DPI, so the box falls back to 96, logs once and keeps its base size.
    box.SetDpi(100);
    EXPECT_EQ(box.Dpi(), 96);
    EXPECT_EQ(debug, std::vector<std::string>{"MSG_WND DPI SET ERROR"});
    EXPECT_EQ(box.size(), base);

    box.SetDpi(144);
    EXPECT_EQ(box.Dpi(), 144);
    // 144 is 1.5 times 96, so the size scales by 3/2, and no further line is logged.
    EXPECT_EQ(box.size(), base * 3 / 2);
    EXPECT_EQ(debug.size(), 1u);
}

TEST_F(MsgWndTest, DraggingTheTitleAreaMovesTheBox)
{
    CMsgWnd box;
    box.move(100, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QWidget* title = Find(&box, "MessageTitle");
    // The press point must lie within the top kTitleHeight pixels, the area that drags.
    ASSERT_LT(title->mapTo(&box, title->rect().center()).y(), CMsgWnd::kTitleHeight);
    QTest::mousePress(title, Qt::LeftButton, {}, title->rect().center());
    QTest::mouseMove(title, title->rect().center() + QPoint(50, 30));
    QTest::mouseRelease(title, Qt::LeftButton, {}, title->rect().center() + QPoint(50, 30));
    // The box moves by the same 50, 30 as the mouse: 100, 100 becomes 150, 130.
    EXPECT_EQ(box.pos(), QPoint(150, 130));

    // The body does not move it.
    QWidget* text = Find(&box, "MessageText");
    QTest::mousePress(text, Qt::LeftButton, {}, text->rect().center());
    QTest::mouseMove(text, text->rect().center() + QPoint(50, 30));
    QTest::mouseRelease(text, Qt::LeftButton, {}, text->rect().center() + QPoint(50, 30));
    EXPECT_EQ(box.pos(), QPoint(150, 130));
}

} // namespace

// A text longer than the layout's room makes the box taller; none of it is cut.
TEST_F(MsgWndTest, ALongTextMakesTheBoxTaller)
{
    CMsgWnd::Install();
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("A sentence that takes most of a line of the message box, number %1.\n\n").arg(i);
    int height = 0;
    bool fits = false;
    // ShowMessageBox blocks in a modal loop, so a zero-interval timer inspects the box from inside
    // that loop. It records the height and whether the label is at least as tall as its text needs
    // at its width, then confirms and deletes itself.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* label = Find<QLabel>(modal, "MessageText");
        height = modal->height();
        fits = label && label->height() >= label->heightForWidth(label->width());
        Find<QAbstractButton>(modal, "confirm_btn")->click();
        poll->deleteLater();
    });
    poll->start(0);
    Dialogs::ShowMessageBox(nullptr, QString(), text, 96, false, Dialogs::kConfirmOnly);
    EXPECT_GT(height, 210);
    EXPECT_TRUE(fits);
    Dialogs::SetMessageBoxImpl({});
}
