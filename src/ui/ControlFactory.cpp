/*
 * Both tables are keyed by the lower-cased class name, and registration and lookup lower-case it
 * the same way. An empty name, creator or layout file is ignored rather than stored.
 */
#include "ui/ControlFactory.h"

void ControlFactory::Register(const QString& className, Creator creator)
{
    if (className.isEmpty() || !creator)
        return;
    m_creators.insert(className.toLower(), std::move(creator));
}

void ControlFactory::RegisterSubLayout(const QString& className, const QString& layoutFile)
{
    if (className.isEmpty() || layoutFile.isEmpty())
        return;
    m_subLayouts.insert(className.toLower(), layoutFile);
}

const ControlFactory::Creator* ControlFactory::FindCreator(QStringView className) const
{
    const auto it = m_creators.constFind(className.toString().toLower());
    // Points into the hash, so it is valid only until a later registration changes that hash.
    return it == m_creators.cend() ? nullptr : &*it;
}

std::optional<QString> ControlFactory::SubLayout(QStringView className) const
{
    const auto it = m_subLayouts.constFind(className.toString().toLower());
    if (it == m_subLayouts.cend())
        return std::nullopt;
    return *it;
}
