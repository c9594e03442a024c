/*
 * Resolves skin names to controls under the root for the binder's typed templates, caching each
 * lookup and logging the names that are absent or of the wrong class.
 */
#include "editors/common/EditorBinder.h"

#include "platform/DebugLog.h"
#include "ui/ControlFinder.h"
#include "ui/ControlName.h"

EditorBinder::EditorBinder(QObject* context, QWidget* root, QString editor)
    : m_context(context), m_root(root), m_editor(std::move(editor))
{
}

QObject* EditorBinder::Lookup(const QString& name)
{
    // The cache key is lower case, so names differing only in case share one entry, including a
    // cached null for an absent control; only a miss adds to m_names.
    const QString key = name.toLower();
    if (const auto it = m_found.constFind(key); it != m_found.constEnd())
        return it->data();
    m_names << name;
    QObject* found = m_root ? FindControl(m_root, name) : nullptr;
    m_found.insert(key, found);
    return found;
}

std::vector<std::pair<int, QObject*>> EditorBinder::Scan(const QString& prefix) const
{
    std::vector<std::pair<int, QObject*>> members;
    if (!m_root)
        return members;
    for (QObject* child : m_root->findChildren<QObject*>())
        if (const auto index = ControlName::IndexWithPrefix(child->objectName(), prefix))
            members.emplace_back(*index, child);
    return members;
}

void EditorBinder::Report(const QString& name, QObject* found, const char* className, bool required)
{
    const QString what =
        found ? QStringLiteral("%1 (not a %2)").arg(name, QString::fromLatin1(className)) : name;
    // A wrong-class optional control is still written to the debug output but is not counted in
    // Missing.
    if (required)
        m_missing << what;
    DebugOutput((m_editor + QStringLiteral(": the layout lacks ") + what).toStdString());
}
