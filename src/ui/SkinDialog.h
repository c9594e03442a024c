#pragma once

#include "ui/Notification.h"

#include <QDialog>
#include <QPoint>
#include <QSize>

#include <optional>
#include <string_view>

class NotifyBridge;

// A modal window of the program built from a skin layout: frameless like the
// skin draws it, moved by dragging its title area, with the title-bar buttons
// "closebtn" (result 0), "minbtn", "maxbtn" and "restorebtn". Notifications of
// its controls arrive at OnNotify. The DPI scales the layout's size (96 is
// the layout as drawn); Qt's own device-pixel ratio comes on top as usual.
class CSkinDialog : public QDialog {
    Q_OBJECT
public:
    // The strip at the top, in layout pixels, that moves the window.
    static constexpr int kTitleHeight = 40;

    ~CSkinDialog() override;

    int Dpi() const { return m_dpi; }
    // The first control of the window with that name (without case).
    QWidget* Control(QStringView name) const;
    // Whether the layout was built.
    bool IsBuilt() const { return m_root != nullptr; }

protected:
    CSkinDialog(QWidget* owner, const char* objectName);

    // The layout named by a skin file ("setwnd.xml") or by a resource of
    // "res.xml" ("XML_MSG").
    bool BuildFromFile(const QString& layoutFile);
    bool BuildFromResource(const QString& resourceName);
    QWidget* Root() const { return m_root; }
    // Connects controls added after the build (list rows).
    void AttachNotifications(QWidget* subtree);

    // Sets the DPI (an unaccepted value writes errorText and uses 96) and
    // scales the window; the same value again does nothing.
    void ApplyDpi(int dpi, std::string_view errorText);
    // The window's size at 96 DPI (the layout's own size by default).
    void SetBaseSize(QSize size);

    // The window's notifications; the default handles the title-bar buttons.
    virtual void OnNotify(const Notification& notification);
    // "closebtn": the window ends with result 0.
    virtual void OnCloseButton() { done(0); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Finish(QWidget* root);
    void ShowMaximiseButtons();

    QWidget* m_root = nullptr;
    NotifyBridge* m_bridge = nullptr;
    QSize m_baseSize;
    std::optional<QPoint> m_dragOffset;  // a move by hand where the window system has none
    int m_dpi = 96;
};
