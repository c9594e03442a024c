#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TrayHostWatcher;

// The main window's notification-area icon and the program menu: the skin's
// "menu.xml" (items "about_menu", "setwnd_menu", "exit"; made by hand when the
// skin has none), shown in the active language, from the tray icon or from
// the window's menu button; Ctrl+Q in the window is "exit". A click on the icon
// toggles the window, the context click asks for the menu, an item runs its
// command. The icon follows the notification area as it comes and goes.
class MainWindowTray : public QObject {
public:
    struct Actions {
        std::function<void()> toggle;
        std::function<void()> contextMenu;
        std::function<void(const QString& item)> command;
        // The notification area came or went.
        std::function<void(bool available)> availabilityChanged;
    };

    MainWindowTray(QWidget* window, Actions actions);
    ~MainWindowTray() override;

    // Builds the menu and the icon. availability: whether a notification
    // area is there; unset: follow the desktop's.
    void Make(const QIcon& icon, std::optional<bool> availability);
    void Retranslate();
    // Pops the menu up at the pointer, or under a button of the window.
    void PopUpMenu();
    void PopUpMenuBelow(QWidget* anchor);
    // Takes the icon away (at the end).
    void HideIcon();
    QMenu* Menu() const { return m_menu.get(); }
    QSystemTrayIcon* Icon() const { return m_icon; }
    bool Available() const { return m_available; }

private:
    void MakeMenu();
    void SetAvailable(bool available);

    QPointer<QWidget> m_window;
    Actions m_actions;
    std::unique_ptr<QMenu> m_menu;
    // The menu's actions as a StatusNotifier host shows them (from the bus).
    std::unique_ptr<QMenu> m_busMenu;
    QPointer<QSystemTrayIcon> m_icon;
    TrayHostWatcher* m_watcher = nullptr;
    bool m_available = false;
    bool m_ended = false;
};
