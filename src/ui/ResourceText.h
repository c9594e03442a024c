#pragma once

#include <QString>

class LanguageTextTable;
class QObject;

// A control marked as resource text carries its language key as a dynamic
// property and shows the key's text in the active language: its "text", or
// the window title of a window without one. Retranslate after a language
// change shows the new texts. A tooltip key works the same way for the
// control's tooltip, and a name key for the accessible name a screen reader
// says. A control with a tooltip key, no name key and no text of its own (an
// icon button) is named by its tooltip.
namespace ResourceText {

inline constexpr char kKeyProperty[] = "resourcetext";
inline constexpr char kTooltipKeyProperty[] = "resourcetooltip";
inline constexpr char kNameKeyProperty[] = "resourcename";
inline constexpr char kTextTestName[] = "text_test";

// Marks control with key and shows its translation.
void SetKey(QObject* control, const QString& key, const LanguageTextTable& table);
// Empty when control is not resource text.
QString Key(const QObject* control);
// Marks control's tooltip with key and shows its translation as the tooltip.
void SetTooltipKey(QObject* control, const QString& key, const LanguageTextTable& table);
// Empty when control has no tooltip key.
QString TooltipKey(const QObject* control);
// Marks control's accessible name with key and shows its translation as the name.
void SetNameKey(QObject* control, const QString& key, const LanguageTextTable& table);
// Empty when control has no name key.
QString NameKey(const QObject* control);
// Every resource text control of root's tree (root included).
void Retranslate(QObject* root, const LanguageTextTable& table);

// The translation of key as the hidden label "text_test" of root's tree shows
// it: the key goes into the label, the text comes back. Without that label the
// table answers directly.
QString TranslateViaTextTest(QObject* root, const QString& key, const LanguageTextTable& table);

} // namespace ResourceText
