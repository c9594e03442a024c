#pragma once

#include "ui/ControlFactory.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceIndex.h"
#include "ui/SkinPart.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class SkinUiLoader;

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

    // Builds a layout of the skin: a file named relative to the skin folder,
    // or a layout "res.xml" names ("XML_MAIN"). Null when it cannot be built;
    // the reason then goes to the debug output and to `error`. Loads share
    // one loader (a loader lists Qt's widgets when it is made); a load made
    // while another runs (a control that builds its own layout) gets its own.
    QWidget* LoadLayout(const QString& file, QWidget* parent, QString* error = nullptr);
    // As LoadLayout, with the sub-layouts the file names left as stand-ins in
    // parts, to be built later (SkinPart::Build).
    QWidget* LoadLayoutInParts(const QString& file, QWidget* parent, SkinParts& parts);
    QWidget* LoadResource(const QString& name, QWidget* parent, QString* error = nullptr);

signals:
    void LanguageChanged();

private:
    SkinContext() = default;
    QWidget* Load(const QString& what, QString* error, const std::function<QWidget*(SkinUiLoader&)>& load);

    QString m_skinFolder;
    ResourceIndex m_resources;
    ControlFactory m_factory;
    LanguageTextTable m_texts;
    QString m_languageName;
    // Owned by the application object, so that it goes before Qt does.
    QPointer<SkinUiLoader> m_loader;
    QString m_loaderFolder;
    bool m_loading = false;
};
