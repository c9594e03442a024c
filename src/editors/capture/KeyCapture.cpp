/*
 * Catches single key presses on one field and reports them as key table rows. The event filter
 * installed on the field tracks its focus in m_active and consumes shortcut overrides, key presses
 * and key releases. Each press that is not an auto-repeat is mapped from its native scan code to a
 * table row, and a found row is passed to the handler.
 */
#include "editors/capture/KeyCapture.h"

#include "editors/capture/NativeScanCode.h"

#include <QKeyEvent>

CKeyCapture::CKeyCapture(QWidget* field, Handler handler, QObject* parent)
    : QObject(parent), m_field(field), m_handler(std::move(handler))
{
    if (m_field) {
        m_field->installEventFilter(this);
        // Starts active when the field already has the focus, since no FocusIn would arrive for
        // it.
        m_active = m_field->hasFocus();
    }
}

CKeyCapture::~CKeyCapture()
{
    if (m_field)
        m_field->removeEventFilter(this);
}

bool CKeyCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: m_active = true; return false;
    case QEvent::FocusOut: m_active = false; return false;
    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the field instead of
    // firing a shortcut.
    case QEvent::ShortcutOverride:
        // The key is the field's, not a shortcut's.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are ignored, so holding a key reports its row once.
        if (!key->isAutoRepeat()) {
            const auto scan = NativeScanCode::FromNative(key->nativeScanCode());
            // An unreadable scan code or one missing from the table gives -1, and nothing is
            // reported.
            const int row = scan ? KeyScanTable::Find(*scan) : -1;
            if (row >= 0 && m_handler)
                m_handler(row);
        }
        // The press is consumed even when no row was found, so the field never types it.
        return true;
    }
    case QEvent::KeyRelease: return true;
    default: return false;
    }
}
