#pragma once

#include "ui/ControlFactory.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceIndex.h"

#include <QObject>
#include <QString>

// What every window and control of the program shares: the skin folder, its
// resource index, the control factory and the texts of the active language.
// One per process, like the framework's resource manager; it lives on the UI
// thread and is set up by start-up before the first window.
class SkinContext : public QObject {
    Q_OBJECT
public:
    static SkinContext& Instance();

    // Points the context at a skin folder and reads its "res.xml"; false when
    // the index cannot be read (the folder is still used for files).
    bool SetSkinFolder(const QString& folder);
    const QString& SkinFolder() const { return m_skinFolder; }
    const ResourceIndex& Resources() const { return m_resources; }

    ControlFactory& Factory() { return m_factory; }

    // The active language's table; SetLanguage replaces it and tells every
    // listener of LanguageChanged.
    const LanguageTextTable& Texts() const { return m_texts; }
    void SetLanguage(const QString& name, LanguageTextTable texts);
    const QString& LanguageName() const { return m_languageName; }
    QString Text(const QString& key) const { return m_texts.Text(key); }

signals:
    void LanguageChanged();

private:
    SkinContext() = default;

    QString m_skinFolder;
    ResourceIndex m_resources;
    ControlFactory m_factory;
    LanguageTextTable m_texts;
    QString m_languageName;
};
