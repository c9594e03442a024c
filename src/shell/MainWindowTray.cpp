#include "shell/MainWindowTray.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QCursor>

#include <array>

namespace {

constexpr std::array<const char*, 3> kItems = {"about_menu", "setwnd_menu", "exit"};

} // namespace

MainWindowTray::MainWindowTray(QObject* owner, Actions actions) : QObject(owner), m_actions(std::move(actions)) {}

MainWindowTray::~MainWindowTray() = default;

void MainWindowTray::Make(const QIcon& icon, bool withIcon)
{
    QWidget* loaded = SkinContext::Instance().LoadLayout(QStringLiteral("XML/menu.xml"), nullptr);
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
        connect(action, &QAction::triggered, this, [this, name] {
            if (m_actions.command)
                m_actions.command(name);
        });
    }
    Retranslate();
    if (!withIcon)
        return;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(QStringLiteral("Gaming device"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_actions.toggle)
            m_actions.toggle();
        else if (reason == QSystemTrayIcon::Context && m_actions.contextMenu)
            m_actions.contextMenu();
    });
    m_icon->show();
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
    m_menu->hide();
    m_menu->popup(QCursor::pos());
}

void MainWindowTray::HideIcon()
{
    if (m_icon)
        m_icon->hide();
}
