/*
 * Holds the helpers every page editor shares: the editor is a child of its root widget and reaches
 * the page state, the skin's texts and the owner window's message boxes through its context.
 */
#include "editors/common/PageEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

PageEditor::PageEditor(EditorContext context, QWidget* root, const QString& name)
    : QObject(root), m_context(std::move(context)), m_binder(this, root, name)
{
    setObjectName(name);
}

PageEditor::~PageEditor() = default;

const PageState& PageEditor::State() const { return m_context.session.State(); }

const LanguageTextTable& PageEditor::Texts() const { return Skin().Texts(); }

QString PageEditor::Text(const QString& key) const { return Skin().Text(key); }

void PageEditor::OnLanguageChanged(std::function<void()> fn)
{
    // The editor is the connection's context object, so fn stops being called once the editor is
    // destroyed.
    connect(&m_context.skin, &SkinContext::LanguageChanged, this, std::move(fn));
}

void PageEditor::ShowMessage(const QString& textKey) const
{
    Dialogs::ShowMessageBox(Owner(), QString(), textKey, Dpi(), true, Dialogs::kConfirmOnly);
}

bool PageEditor::Confirm(const QString& textKey) const
{
    // Only the answer 1 counts as confirmed.
    return Dialogs::ShowMessageBox(Owner(), QString(), textKey, Dpi(), true, Dialogs::kConfirmCancel) == 1;
}
