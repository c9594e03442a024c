/*
 * Holds the process-wide skin state and builds layouts through a SkinUiLoader. Every public load
 * goes through Load, which uses the shared loader parented to the application object, or a
 * temporary one during a nested load or when there is no application, and reports a failure to the
 * debug log and the caller.
 */
#include "ui/SkinContext.h"

#include "platform/DebugLog.h"
#include "ui/SkinUiLoader.h"

#include <QCoreApplication>

#include <memory>
#include <utility>

SkinContext& SkinContext::Instance()
{
    static SkinContext context;
    return context;
}

bool SkinContext::SetSkinFolder(const QString& folder)
{
    m_skinFolder = folder;
    // The folder is stored even when res.xml fails to load, so layouts named by file still load.
    return m_resources.Load(folder);
}

void SkinContext::SetLanguage(const QString& name, LanguageTextTable texts)
{
    m_languageName = name;
    m_texts = std::move(texts);
    emit LanguageChanged();
}

QWidget* SkinContext::LoadLayout(const QString& file, QWidget* parent, QString* error)
{
    return Load(file, error, [&](SkinUiLoader& loader) { return loader.LoadLayout(file, parent); });
}

QWidget* SkinContext::LoadLayoutInParts(const QString& file, QWidget* parent, SkinParts& parts)
{
    return Load(file, nullptr, [&](SkinUiLoader& loader) {
        // The parts target is cleared right after, so the shared loader does not keep writing into
        // parts during later loads.
        loader.SetDeferredParts(&parts);
        QWidget* root = loader.LoadLayout(file, parent);
        loader.SetDeferredParts(nullptr);
        return root;
    });
}

QWidget* SkinContext::LoadResource(const QString& name, QWidget* parent, QString* error)
{
    return Load(name, error, [&](SkinUiLoader& loader) { return loader.LoadResource(m_resources, name, parent); });
}

QWidget* SkinContext::Load(const QString& what, QString* error, const std::function<QWidget*(SkinUiLoader&)>& load)
{
    std::unique_ptr<SkinUiLoader> own;
    SkinUiLoader* loader = nullptr;
    QObject* app = QCoreApplication::instance();
    if (m_loading || !app) {
        own = std::make_unique<SkinUiLoader>(m_skinFolder, m_factory);
        loader = own.get();
    } else {
        // A loader is made for one skin folder, so a changed folder replaces the shared loader.
        if (!m_loader || m_loaderFolder != m_skinFolder) {
            delete m_loader.data();
            m_loader = new SkinUiLoader(m_skinFolder, m_factory, app);
            m_loaderFolder = m_skinFolder;
        }
        loader = m_loader.data();
    }
    // Restoring the previous flag rather than clearing it keeps an outer load marked as running
    // after a nested one ends.
    const bool wasLoading = std::exchange(m_loading, true);
    QWidget* widget = load(*loader);
    m_loading = wasLoading;
    if (!widget) {
        DebugOutput("layout " + what.toStdString() + ": " + loader->LastError().toStdString());
        if (error)
            *error = loader->LastError();
    }
    return widget;
}
