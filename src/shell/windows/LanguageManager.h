#pragma once

#include "shell/windows/LanguageConfig.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>

class QComboBox;

// The language of the running program: which entry of "Language.config" is
// in use, the language file of the skin it loads into SkinContext, and the id
// remembered as "LANGUAGE" in settings.json between runs.
//
// Apply() also re-translates every top-level window of the application
// (ResourceText::Retranslate), so a window only has to rebuild what it
// composes itself from texts (its language list, a text with a date); it
// does that on SkinContext::LanguageChanged.
class LanguageManager : public QObject {
    Q_OBJECT
public:
    // The id assumed when none is saved; no entry has it, so the first runs.
    static constexpr int32_t kUnsavedId = 520;

    explicit LanguageManager(QString configPath = LanguageConfig::DefaultPath(),
                             std::filesystem::path settingsPath = DefaultSettingsPath(), QObject* parent = nullptr);

    static std::filesystem::path DefaultSettingsPath();

    // The entry whose id is saved; 0 when none is saved, the settings cannot
    // be read or no entry has the id.
    int ReadSavedIndex() const;

    // Makes index the language in use: rebuilds the fonts where the change
    // needs it, loads the entry's language file of the skin, re-translates
    // the windows and saves the entry's id. False, with nothing changed or
    // written, when index is already in use.
    bool Apply(int index);
    int CurrentIndex() const { return m_current; }

    // Whether a change between two indices rebuilds the font table.
    static bool NeedsFontRebuild(int from, int to);

    // The language keys of the entries, in file order.
    QStringList DisplayKeys() const { return DisplayKeys(m_configPath); }
    // Fills combo with the translated entries, the current one selected
    // without a selection signal; each item keeps its key as user data.
    void FillLanguageList(QComboBox* combo) const { FillLanguageList(combo, m_configPath, m_current); }
    static void FillLanguageList(QComboBox* combo, const QString& configPath, int selected);
    static QStringList DisplayKeys(const QString& configPath);

    const QString& ConfigPath() const { return m_configPath; }

signals:
    void FontsRebuilt();
    void LanguageApplied(int index);

private:
    void SaveId(int32_t id) const;

    QString m_configPath;
    std::filesystem::path m_settingsPath;
    int m_current = -1;
};
