/*
 * Keeps at most one QTranslator for Qt's own texts installed on the application. It is built from
 * the skin's language on construction and rebuilt on each LanguageChanged. The old one is removed
 * before any replacement and in the destructor.
 */
#include "shell/app/QtTranslations.h"

#include "platform/DebugLog.h"
#include "ui/SkinContext.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTranslations::QtTranslations(QObject* parent, QString folder)
    : QObject(parent),
      m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, &QtTranslations::Apply);
    Apply();
}

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::LocaleOf(const QString& languageName)
{
    // The language names of "Language.config" that are no locale names.
    static const std::pair<const char*, const char*> kNames[] = {{"cn", "zh_CN"}, {"tw", "zh_TW"}, {"hk", "zh_HK"}};
    for (const auto& [name, locale] : kNames)
        if (languageName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(locale);
    // Any other name goes to QLocale, and "de" gives "de_DE". English, an empty name and names
    // QLocale cannot parse (language C) give an empty result, so no translation is loaded.
    const QLocale locale(languageName);
    if (languageName.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::English)
        return {};
    return locale.name();
}

void QtTranslations::Apply()
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString locale = LocaleOf(SkinContext::Instance().LanguageName());
    if (locale.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // Searches m_folder for files named like qt_zh_CN.qm across the locale's UI languages; on a
    // failed load no translator remains, so Loaded() is false.
    if (!translator->load(QLocale(locale), QStringLiteral("qt"), QStringLiteral("_"), m_folder)) {
        DebugOutput("Qt has no translation for " + locale.toStdString());
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}
