#pragma once

#include "devices/discovery/DeviceSessionObserver.h"
#include "devices/models/PageState.h"
#include "editors/common/EditorBinder.h"
#include "editors/common/EditorContext.h"
#include "profiles/LightRecords.h"

#include <QObject>

#include <functional>
#include <string>

class CVarnokUSBDevice;
class LanguageTextTable;
class SkinContext;

// One editor of a device page: a QObject over the sub-layout the skin put
// on the page, binding its controls through one table (EditorBinder) in its
// constructor. It observes its product's session itself (the page adds it),
// shows what the model published and changes the model only through work
// queued on the product's worker (Run), never on the UI thread.
class PageEditor : public QObject, public DeviceSessionObserver {
    Q_OBJECT
public:
    PageEditor(EditorContext context, QWidget* root, const QString& name);
    ~PageEditor() override;

    const EditorBinder& Binder() const { return m_binder; }

    // A click on key button N of the product picture ("key_" N); true when
    // this editor took it (the page asks its editors in order).
    virtual bool KeyButtonClicked(int /*keyIndex*/) { return false; }

protected:
    EditorBinder& Bind() { return m_binder; }
    const EditorContext& Context() const { return m_context; }
    DeviceSession& Session() const { return m_context.session; }
    QWidget* Owner() const { return m_context.owner; }
    int Dpi() const { return m_context.Dpi(); }
    bool IsMouse() const { return m_context.IsMouse(); }
    bool IsKeyboard() const { return m_context.IsKeyboard(); }
    // The skin's language texts, and fn after each change of language.
    const SkinContext& Skin() const { return m_context.skin; }
    const LanguageTextTable& Texts() const;
    QString Text(const QString& key) const;
    QString Text(const char* key) const { return Text(QString::fromLatin1(key)); }
    void OnLanguageChanged(std::function<void()> fn);
    // The state the model last published.
    const PageState& State() const;
    // A message box of the owner window with a language text key (the
    // session's messages are the page view's to show).
    using DeviceSessionObserver::ShowMessage;
    void ShowMessage(const QString& textKey) const;
    // A confirmation box (OK and Cancel) with a language text key; true on OK.
    bool Confirm(const QString& textKey) const;

private:
    EditorContext m_context;
    EditorBinder m_binder;
};
