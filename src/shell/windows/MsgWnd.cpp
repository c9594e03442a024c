/*
 * Implements the program's modal message box as a skin dialog. ShowMessageBox creates a box over
 * the owner's window, sets its title, text, DPI and buttons, and centres it. It runs the box
 * modally, deletes it and maps its result to 0, 1 or the discard answer. showEvent enlarges the
 * box once it is laid out, if the text needs more height. OnNotify turns button clicks into dialog
 * results. Install registers ShowMessageBox as the implementation behind Dialogs::ShowMessageBox.
 */
#include "shell/windows/MsgWnd.h"

#include "ui/ControlName.h"
#include "ui/Dialogs.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

// A plain text replaces the layout's language key, so a language change
// leaves it alone.
void ShowPlain(QWidget* label, const QString& text)
{
    // Clearing the key stops a later retranslation from overwriting the text. The text is then set
    // through the generic "text" property.
    ResourceText::SetKey(label, QString(), SkinContext::Instance().Texts());
    label->setProperty("text", text);
}

} // namespace

CMsgWnd::CMsgWnd(QWidget* owner) : CSkinDialog(owner, "msgwnd")
{
    setWindowTitle(QStringLiteral("msgwnd"));
    BuildFromResource(QStringLiteral("XML_MSG"));
}

void CMsgWnd::SetTitle(const QString& title)
{
    // An empty title keeps the layout's own title.
    if (title.isEmpty())
        return;
    if (QWidget* label = Control(u"MessageTitle"))
        ShowPlain(label, title);
}

void CMsgWnd::SetText(const QString& text, bool textIsKey)
{
    QWidget* label = Control(u"MessageText");
    if (text.isEmpty() || !label)
        return;
    // With a key, the label is translated now and again on each language change.
    if (textIsKey)
        ResourceText::SetKey(label, text, SkinContext::Instance().Texts());
    else
        ShowPlain(label, text);
}

void CMsgWnd::FitText()
{
    auto* label = qobject_cast<QLabel*>(Control(u"MessageText"));
    if (!label)
        return;
    // heightForWidth gives the height the wrapped text needs at the current width. For example,
    // 120 needed against 80 gives 40, so the box moves up 20 and grows by 40. A label that gives
    // -1 makes missing negative and is left alone.
    const int missing = label->heightForWidth(label->width()) - label->height();
    if (missing <= 0)
        return;
    // Taller about the same centre, not above the screen's top.
    int top = y() - missing / 2;
    if (const QScreen* screen = this->screen())
        top = std::max(top, screen->availableGeometry().top());
    setGeometry(x(), top, width(), height() + missing);
}

void CMsgWnd::showEvent(QShowEvent* event)
{
    CSkinDialog::showEvent(event);
    // Shown, the label has the width the layout gives it.
    FitText();
}

void CMsgWnd::SetDpi(int dpi)
{
    ApplyDpi(dpi, "MSG_WND DPI SET ERROR");
}

void CMsgWnd::SetButtons(int kind)
{
    QWidget* confirm = Control(u"confirm_btn");
    QWidget* cancel = Control(u"cancel_btn");
    QWidget* discard = Control(u"discard_btn");
    // An unknown kind changes no button.
    if (kind != Dialogs::kConfirmOnly && kind != Dialogs::kConfirmCancel && kind != Dialogs::kWriteDiscardStay)
        return;
    const bool threeWay = kind == Dialogs::kWriteDiscardStay;
    if (confirm) {
        confirm->setVisible(true);
        if (threeWay)
            ResourceText::SetKey(confirm, QStringLiteral("pending_write_text"), SkinContext::Instance().Texts());
    }
    if (cancel) {
        // Cancel is hidden only for the confirm-only kind.
        cancel->setVisible(kind != Dialogs::kConfirmOnly);
        if (threeWay)
            ResourceText::SetKey(cancel, QStringLiteral("pending_stay_text"), SkinContext::Instance().Texts());
    }
    if (discard)
        discard->setVisible(threeWay);
}

void CMsgWnd::OnNotify(const Notification& notification)
{
    if (notification.type == QLatin1String("click")) {
        // The three buttons end the box with 1, 0 and the discard answer. Any other notification
        // goes to the base dialog.
        if (ControlName::Same(notification.senderName, u"confirm_btn")) {
            done(1);
            return;
        }
        if (ControlName::Same(notification.senderName, u"cancel_btn")) {
            done(0);
            return;
        }
        if (ControlName::Same(notification.senderName, u"discard_btn")) {
            done(Dialogs::kAnswerDiscard);
            return;
        }
    }
    CSkinDialog::OnNotify(notification);
}

int CMsgWnd::ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey,
                            int buttonKind)
{
    // Owned here, not by owner: the result is read after the loop ends, and
    // the box may outlive an owner destroyed meanwhile only as a guarded pointer.
    QPointer<CMsgWnd> box = new CMsgWnd(owner ? owner->window() : nullptr);
    box->SetTitle(title);
    box->SetText(text, textIsKey);
    box->SetDpi(dpi);
    box->SetButtons(buttonKind);
    // Centred over the parent window, or else on the box's screen.
    if (QWidget* over = box->parentWidget())
        box->move(over->geometry().center() - box->rect().center());
    else if (QScreen* screen = box->screen())
        box->move(screen->availableGeometry().center() - box->rect().center());
    // exec runs a nested event loop until done is called.
    const int result = box->exec();
    // The guarded pointer is null if the box was already deleted during the loop, for example with
    // its parent.
    if (box)
        delete box.data();
    // The discard answer is passed on only for the three-way kind. Every other result other than 1
    // becomes 0.
    if (result == Dialogs::kAnswerDiscard && buttonKind == Dialogs::kWriteDiscardStay)
        return result;
    return result == 1 ? 1 : 0;
}

void CMsgWnd::Install()
{
    Dialogs::SetMessageBoxImpl(&CMsgWnd::ShowMessageBox);
}
