#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

// The main window's notification-area icon and its menu: the skin's
// "menu.xml" (items "about_menu", "setwnd_menu", "exit"; made by hand when the
// skin has none), shown in the active language. A click on the icon toggles
// the window, the context click asks for the menu, an item runs its command.
class MainWindowTray : public QObject {
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> contextMenu;
        std::function<void(const QString& item)> command;
    };

    MainWindowTray(QObject* owner, Actions actions);
    ~MainWindowTray() override;

    // Builds the menu, and the icon when a notification area is there.
    void Make(const QIcon& icon, bool withIcon);
    void Retranslate();
    // Pops the menu up at the pointer.
    void PopUpMenu();
    // Takes the icon away (at the end).
    void HideIcon();
    QMenu* Menu() const { return m_menu.get(); }

private:
    Actions m_actions;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QSystemTrayIcon> m_icon;
};
