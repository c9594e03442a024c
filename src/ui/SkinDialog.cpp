/*
 * Builds a frameless modal dialog from a skin layout and routes its controls' notifications
 * through a NotifyBridge to OnNotify. A Build call loads the layout into the dialog, and Finish
 * records the root, sizes the window, attaches the bridge and filters the root's mouse events so
 * the title strip drags the window. The base size and DPI together give the window size, scaled
 * from the 96-DPI layout, and the title-bar button names drive close, minimise, maximise and
 * restore.
 */
#include "ui/SkinDialog.h"

#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/NotifyBridge.h"
#include "ui/SkinLayout.h"
#include "ui/WindowDpi.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWindow>

CSkinDialog::CSkinDialog(QWidget* owner, const char* objectName) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // The bridge is a child of this dialog that calls back into it, which is why the destructor
    // deletes it before the dialog's own teardown.
    m_bridge = new NotifyBridge([this](const Notification& n) { OnNotify(n); }, this);
}

CSkinDialog::~CSkinDialog()
{
    // Hiding the window on its way out moves the focus; nothing may reach
    // OnNotify of a window half destroyed.
    delete m_bridge;
}

bool CSkinDialog::BuildFromFile(const QString& layoutFile)
{
    return Finish(SkinLayout::LoadFileInto(this, layoutFile));
}

bool CSkinDialog::BuildFromResource(const QString& resourceName)
{
    return Finish(SkinLayout::LoadResourceInto(this, resourceName));
}

bool CSkinDialog::Finish(QWidget* root)
{
    m_root = root;
    if (!root)
        return false;
    // expandedTo takes the larger of each dimension: a 300x0 root with a 320x200 size hint gives a
    // base of 320x200.
    m_baseSize = root->size().expandedTo(root->minimumSizeHint());
    resize(m_baseSize);
    m_bridge->Attach(root);
    root->installEventFilter(this);
    return true;
}

void CSkinDialog::AttachNotifications(QWidget* subtree)
{
    m_bridge->Attach(subtree);
}

QWidget* CSkinDialog::Control(QStringView name) const
{
    return qobject_cast<QWidget*>(FindControl(const_cast<CSkinDialog*>(this), name));
}

void CSkinDialog::ApplyDpi(int dpi, std::string_view errorText)
{
    const int checked = WindowDpi::Checked(dpi, errorText);
    if (checked == m_dpi)
        return;
    m_dpi = checked;
    if (m_baseSize.isValid())
        resize(m_baseSize * m_dpi / WindowDpi::kDefault);
}

void CSkinDialog::SetBaseSize(QSize size)
{
    m_baseSize = size;
    resize(m_baseSize * m_dpi / WindowDpi::kDefault);
}

void CSkinDialog::OnNotify(const Notification& notification)
{
    if (notification.type != QLatin1String("click"))
        return;
    const QString& name = notification.senderName;
    if (ControlName::Same(name, QStringLiteral("closebtn")))
        OnCloseButton();
    else if (ControlName::Same(name, QStringLiteral("minbtn")))
        showMinimized();
    else if (ControlName::Same(name, QStringLiteral("maxbtn")))
        showMaximized();
    else if (ControlName::Same(name, QStringLiteral("restorebtn")))
        showNormal();
}

void CSkinDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The layout decides which of the two shows at first; they swap only when
    // the maximised state changes.
    if (event->type() == QEvent::WindowStateChange) {
        const bool wasMaximised = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized;
        // Comparing the old and new maximised state means other state changes swap nothing unless
        // they also change that state.
        if (wasMaximised != isMaximized())
            ShowMaximiseButtons();
    }
}

void CSkinDialog::ShowMaximiseButtons()
{
    QWidget* maxButton = Control(u"maxbtn");
    QWidget* restoreButton = Control(u"restorebtn");
    if (!maxButton || !restoreButton)
        return;
    maxButton->setVisible(!isMaximized());
    restoreButton->setVisible(isMaximized());
}

bool CSkinDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the title strip that no control took moves the window: by
    // the window system where it can, else by following the pointer.
    if (watched != m_root)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The 40-pixel strip scales with the DPI: at 120 DPI it is 40 * 120 / 96 = 50 pixels tall.
        const int titleHeight = kTitleHeight * m_dpi / WindowDpi::kDefault;
        if (mouse->button() != Qt::LeftButton || mouse->position().y() >= titleHeight)
            break;
        // When the system move starts no offset is stored, so the move and release cases below
        // pass their events on to the base filter.
        if (!windowHandle() || !windowHandle()->startSystemMove())
            m_dragOffset = mouse->globalPosition().toPoint() - pos();
        // The press is consumed either way, so the root does not also handle it.
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragOffset) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragOffset) {
            m_dragOffset.reset();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
