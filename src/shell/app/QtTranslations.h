#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

#include <memory>

// Qt's own texts (the file dialogs, standard buttons, text field menus) in
// the program's language: Qt's translation for the active language of the
// skin, replaced whenever the language changes. English needs none.
class QtTranslations : public QObject {
public:
    // folder: where Qt's translations are; empty: Qt's installed ones.
    explicit QtTranslations(QObject* parent = nullptr, QString folder = {});
    ~QtTranslations() override;

    // The locale of a language of "Language.config" ("cn" -> "zh_CN"); empty
    // for English and for a name Qt knows no language of.
    static QString LocaleOf(const QString& languageName);
    // Whether a translation of Qt is in use.
    bool Loaded() const { return m_translator != nullptr; }

private:
    void Apply();

    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
};
