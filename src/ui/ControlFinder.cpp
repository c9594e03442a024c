/*
 * Returns the first match of a depth-first walk, so an early deep match beats a later shallow one.
 */
#include "ui/ControlFinder.h"

#include "ui/ControlName.h"

QObject* FindControl(QObject* root, QStringView name)
{
    if (!root || name.isEmpty())
        return nullptr;
    if (ControlName::Same(root->objectName(), name))
        return root;
    for (QObject* child : root->children()) {
        if (QObject* found = FindControl(child, name))
            return found;
    }
    return nullptr;
}
