#pragma once

#include "ui/SkinDialog.h"

// The program's message box, built from the skin resource "XML_MSG":
// "MessageTitle", "MessageText", "confirm_btn" (result 1), "cancel_btn" and
// "closebtn" (result 0).
class CMsgWnd : public CSkinDialog {
    Q_OBJECT
public:
    explicit CMsgWnd(QWidget* owner = nullptr);

    // Empty texts leave the layout's; with textIsKey the text is a language
    // key shown translated (and re-translated on a language change).
    void SetTitle(const QString& title);
    void SetText(const QString& text, bool textIsKey);
    // An unaccepted DPI writes "MSG_WND DPI SET ERROR" and uses 96.
    void SetDpi(int dpi);
    // Kind 0: only "confirm_btn"; 1: "confirm_btn" and "cancel_btn"; 2:
    // "confirm_btn" as "Write", "discard_btn" (result 2) and "cancel_btn" as
    // "Stay"; other kinds leave the buttons as the layout has them.
    void SetButtons(int kind);

    // Shows a message box modally over owner and gives its result.
    static int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey,
                              int buttonKind);
    // Makes ShowMessageBox the box every Dialogs::ShowMessageBox shows.
    static void Install();

protected:
    void OnNotify(const Notification& notification) override;
    void showEvent(QShowEvent* event) override;

private:
    // Makes the box taller where its text needs more room than the layout has.
    void FitText();
};
