#include "editors/common/PageEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "ui/Dialogs.h"

PageEditor::PageEditor(EditorContext context, QWidget* root, const QString& name)
    : QObject(root), m_context(std::move(context)), m_binder(this, root, name)
{
    setObjectName(name);
}

PageEditor::~PageEditor() = default;

const PageState& PageEditor::State() const { return m_context.session.State(); }

void PageEditor::ShowMessage(const QString& textKey) const
{
    Dialogs::ShowMessageBox(Owner(), QString(), textKey, Dpi(), true, Dialogs::kConfirmOnly);
}

bool PageEditor::Confirm(const QString& textKey) const
{
    return Dialogs::ShowMessageBox(Owner(), QString(), textKey, Dpi(), true, Dialogs::kConfirmCancel) == 1;
}
