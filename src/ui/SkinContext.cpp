#include "ui/SkinContext.h"

SkinContext& SkinContext::Instance()
{
    static SkinContext context;
    return context;
}

bool SkinContext::SetSkinFolder(const QString& folder)
{
    m_skinFolder = folder;
    return m_resources.Load(folder);
}

void SkinContext::SetLanguage(const QString& name, LanguageTextTable texts)
{
    m_languageName = name;
    m_texts = std::move(texts);
    emit LanguageChanged();
}
