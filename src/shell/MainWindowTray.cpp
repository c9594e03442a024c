/*
 * Builds the main window's tray icon and program menu, and turns icon clicks and menu items into
 * the caller's Actions callbacks. Make runs once: it builds the menu, adds the Ctrl+Q shortcut,
 * creates the icon and, when no availability is given, starts a TrayHostWatcher whose
 * AvailabilityChanged signal drives SetAvailable. Every menu action sends its object name to the
 * command callback. After HideIcon, availability reports are ignored.
 */
#include "shell/MainWindowTray.h"

#include "shell/TrayHostWatcher.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QCursor>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <array>

namespace {

// The fallback items: each string is both the action's text and the name the command callback
// receives.
constexpr std::array<const char*, 3> kItems = {"about_menu", "setwnd_menu", "exit"};

} // namespace

MainWindowTray::MainWindowTray(QWidget* window, Actions actions)
    : QObject(window), m_window(window), m_actions(std::move(actions))
{
}

MainWindowTray::~MainWindowTray() = default;

void MainWindowTray::Make(const QIcon& icon, std::optional<bool> availability)
{
    MakeMenu();
    if (m_window) {
        // Ends the program also where no notification area offers "Exit".
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), m_window);
        quit->setContext(Qt::WindowShortcut);
        connect(quit, &QShortcut::activated, this, [this] {
            if (m_actions.command)
                m_actions.command(QStringLiteral("exit"));
        });
    }
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(QStringLiteral("Gaming device"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_actions.toggle)
            m_actions.toggle();
        else if (reason == QSystemTrayIcon::Context && m_actions.contextMenu)
            m_actions.contextMenu();
    });
    // Only an unset availability creates a watcher; a given value stays fixed for the run, because
    // SetAvailable is then never connected.
    if (!availability) {
        m_watcher = new TrayHostWatcher(this);
        connect(m_watcher, &TrayHostWatcher::AvailabilityChanged, this, &MainWindowTray::SetAvailable);
        availability = m_watcher->Available();
    }
    m_available = *availability;
    // A StatusNotifier host (a Wayland desktop's too) shows the icon's menu
    // itself from the bus; a menu popped up at the pointer could not be placed there.
    if (m_watcher && m_watcher->FollowsBus() && m_menu) {
        // addActions shares the same QAction objects, so the triggered connections made in
        // MakeMenu also fire from the bus menu.
        m_busMenu = std::make_unique<QMenu>();
        m_busMenu->addActions(m_menu->actions());
        m_icon->setContextMenu(m_busMenu.get());
    }
    if (m_available)
        m_icon->show();
}

void MainWindowTray::MakeMenu()
{
    QWidget* loaded = SkinContext::Instance().LoadLayout(QStringLiteral("XML/menu.xml"), nullptr);
    // A layout that is not a QMenu casts to null; the loaded widget is then deleted and a menu is
    // built from kItems.
    m_menu.reset(qobject_cast<QMenu*>(loaded));
    if (!m_menu) {
        delete loaded;
        m_menu = std::make_unique<QMenu>();
        for (const char* item : kItems) {
            QAction* action = m_menu->addAction(QString::fromLatin1(item));
            action->setObjectName(QString::fromLatin1(item));
        }
    }
    for (QAction* action : m_menu->actions()) {
        const QString name = action->objectName();
        // The name is captured at connect time, so renaming an action later does not change the
        // command it sends.
        connect(action, &QAction::triggered, this, [this, name] {
            if (m_actions.command)
                m_actions.command(name);
        });
    }
    Retranslate();
}

void MainWindowTray::SetAvailable(bool available)
{
    // A repeated report of the same state is dropped, so the callback fires only on a real change.
    if (m_ended || available == m_available)
        return;
    m_available = available;
    if (m_icon) {
        // Shown again, the icon docks with the new notification area.
        m_icon->hide();
        if (available)
            m_icon->show();
    }
    if (m_actions.availabilityChanged)
        m_actions.availabilityChanged(available);
}

void MainWindowTray::Retranslate()
{
    if (m_menu)
        ResourceText::Retranslate(m_menu.get(), SkinContext::Instance().Texts());
}

void MainWindowTray::PopUpMenu()
{
    if (!m_menu)
        return;
    // Hidden first, so each call opens the menu afresh at the given point.
    m_menu->hide();
    m_menu->popup(QCursor::pos());
}

void MainWindowTray::PopUpMenuBelow(QWidget* anchor)
{
    if (!m_menu || !anchor)
        return;
    m_menu->hide();
    m_menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void MainWindowTray::HideIcon()
{
    // Set first, so a later report from the watcher cannot show the icon again.
    m_ended = true;
    if (m_icon)
        m_icon->hide();
}
