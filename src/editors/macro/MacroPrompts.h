#pragma once

#include "editors/common/EditorContext.h"

#include <QString>

// The texts and message boxes of the macro editor's parts, in the page's
// language and over the page's window.
class MacroPrompts {
public:
    explicit MacroPrompts(const EditorContext& context) : m_context(context) {}

    const EditorContext& Context() const { return m_context; }
    QWidget* Owner() const { return m_context.owner; }
    QString Text(const char* key) const;
    // A message box with a language text key.
    void Message(const char* textKey) const;
    // OK and Cancel with a language text key; true on OK.
    bool Confirm(const char* textKey) const;
    // The same with a text in hand (a name in it).
    bool Ask(const QString& text) const;
    void Tell(const QString& text) const;

private:
    const EditorContext& m_context;
};
