/*
 * Keeps two hash tables whose keys join the notification type and a name with a newline,
 * lower-cased so that case is ignored. Dispatch tries the exact sender name first, then splits the
 * name with ControlName::Split and runs the prefix row with the split index. Has makes the same
 * two lookups without running anything.
 */
#include "shell/NotifyDispatch.h"

#include "ui/ControlName.h"

// Example: type "Click" and name "Key_" give "click\nkey_"; the newline keeps the type and the
// name apart.
QString NotifyDispatch::Key(const QString& type, const QString& name) { return (type + u'\n' + name).toLower(); }

void NotifyDispatch::On(const QString& type, const QString& name, Handler handler)
{
    m_names.insert(Key(type, name), std::move(handler));
}

void NotifyDispatch::OnPrefix(const QString& type, const QString& prefix, IndexedHandler handler)
{
    m_prefixes.insert(Key(type, prefix), std::move(handler));
}

bool NotifyDispatch::Has(const QString& type, const QString& name) const
{
    if (m_names.contains(Key(type, name)))
        return true;
    const auto split = ControlName::Split(name);
    return split && m_prefixes.contains(Key(type, split->prefix));
}

bool NotifyDispatch::Dispatch(const Notification& notification) const
{
    if (const auto it = m_names.constFind(Key(notification.type, notification.senderName)); it != m_names.cend()) {
        const Handler handler = *it;  // a handler may change the tables
        handler(notification);
        return true;
    }
    const auto split = ControlName::Split(notification.senderName);
    if (!split)
        return false;
    const auto it = m_prefixes.constFind(Key(notification.type, split->prefix));
    if (it == m_prefixes.cend())
        return false;
    // Copied for the same reason as the name row's handler.
    const IndexedHandler handler = *it;
    handler(split->index, notification);
    return true;
}
