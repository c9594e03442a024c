/*
 * Thin wrappers over Dialogs::ShowMessageBox that always use the page's owner window and dpi.
 * Message and Confirm pass a language key with true as the fifth argument, while Ask and Tell pass
 * ready-made text with false; both asking forms return true only when the box returns 1.
 */
#include "editors/macro/MacroPrompts.h"

#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

// Looks a language key up in the page's skin texts.
QString MacroPrompts::Text(const char* key) const { return m_context.skin.Text(QString::fromLatin1(key)); }

void MacroPrompts::Message(const char* textKey) const
{
    Dialogs::ShowMessageBox(Owner(), QString(), QString::fromLatin1(textKey), m_context.Dpi(), true,
                            Dialogs::kConfirmOnly);
}

bool MacroPrompts::Confirm(const char* textKey) const
{
    return Dialogs::ShowMessageBox(Owner(), QString(), QString::fromLatin1(textKey), m_context.Dpi(), true,
                                   Dialogs::kConfirmCancel)
           == 1;
}

bool MacroPrompts::Ask(const QString& text) const
{
    return Dialogs::ShowMessageBox(Owner(), QString(), text, m_context.Dpi(), false, Dialogs::kConfirmCancel) == 1;
}

void MacroPrompts::Tell(const QString& text) const
{
    Dialogs::ShowMessageBox(Owner(), QString(), text, m_context.Dpi(), false, Dialogs::kConfirmOnly);
}
