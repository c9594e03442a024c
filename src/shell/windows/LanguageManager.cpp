/*
 * Switches the running program's language and remembers it. ReadSavedIndex maps the id saved in
 * the settings file to an entry position. Apply makes a position current. It rebuilds fonts for
 * certain switches, loads the entry's language file into SkinContext, retranslates all top-level
 * windows and saves the entry's id. The config file is read again on each call, so nothing from it
 * is cached. DisplayKeys and FillLanguageList expose the entries for a language list.
 */
#include "shell/windows/LanguageManager.h"

#include "platform/AppSettings.h"
#include "platform/DebugLog.h"
#include "shell/windows/UiFonts.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

LanguageManager::LanguageManager(QString configPath, std::filesystem::path settingsPath, QObject* parent)
    : QObject(parent), m_configPath(std::move(configPath)), m_settingsPath(std::move(settingsPath))
{
}

std::filesystem::path LanguageManager::DefaultSettingsPath()
{
    return AppSettings::DefaultPath();
}

int LanguageManager::ReadSavedIndex() const
{
    AppSettings settings(m_settingsPath);
    // A missing, unreadable or non-integer value leaves kUnsavedId, which IndexOfId turns into 0.
    int32_t id = kUnsavedId;
    if (settings.Load()) {
        const Json::Value& value = settings.Value(AppSettings::kLanguage);
        if (value.isInt())
            id = value.asInt();
        else if (value.isUInt())
            id = static_cast<int32_t>(value.asUInt());
    }
    return LanguageConfig::IndexOfId(LanguageConfig::Read(m_configPath), id);
}

bool LanguageManager::NeedsFontRebuild(int from, int to)
{
    // Only these indices, or the first Apply (m_current still -1), cause a rebuild.
    const auto special = [](int index) { return index == 15 || index == 0 || index == 2; };
    return special(to) || special(from) || from == -1;
}

bool LanguageManager::Apply(int index)
{
    if (index == m_current)
        return false;
    // Decided from the old m_current before it is replaced. The rebuild happens before the new
    // texts load.
    if (NeedsFontRebuild(m_current, index)) {
        UiFonts::Rebuild();
        emit FontsRebuilt();
    }
    m_current = index;

    const std::vector<LanguageEntry> entries = LanguageConfig::Read(m_configPath);
    // An index outside the file gives an empty entry. That means an empty language name, no
    // language file and no id saved, but the index still becomes current.
    const LanguageEntry entry =
        index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)] : LanguageEntry{};

    SkinContext& skin = SkinContext::Instance();
    LanguageTextTable texts;
    if (!entry.file.isEmpty())
        texts.LoadFromSkin(skin.SkinFolder(), entry.file);
    skin.SetLanguage(entry.name, std::move(texts));
    // Every top-level window gets the new texts, whether or not it is visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        ResourceText::Retranslate(window, skin.Texts());

    // Entries without an id are applied but not remembered.
    if (entry.id)
        SaveId(*entry.id);
    emit LanguageApplied(index);
    return true;
}

void LanguageManager::SaveId(int32_t id) const
{
    AppSettings settings(m_settingsPath);
    // A file that is there but not readable as settings is left alone rather
    // than replaced by one holding only the language.
    if (!settings.Load()) {
        settings.ReportDamaged();
        return;
    }
    const Json::Value& saved = settings.Value(AppSettings::kLanguage);
    // A saved id equal to the new one skips the write.
    if (saved.isInt() && saved.asInt() == id)
        return;
    settings.SetValue(AppSettings::kLanguage, Json::Value(id));
    if (settings.Save())
        DebugOutput("写成功！");
}

QStringList LanguageManager::DisplayKeys(const QString& configPath)
{
    QStringList keys;
    for (const LanguageEntry& entry : LanguageConfig::Read(configPath))
        keys.append(entry.text);
    return keys;
}

void LanguageManager::FillLanguageList(QComboBox* combo, const QString& configPath, int selected)
{
    if (!combo)
        return;
    // Clearing and refilling emits no index-change signals, so listeners see no spurious
    // selection.
    const QSignalBlocker blocker(combo);
    combo->clear();
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    for (const QString& key : DisplayKeys(configPath))
        combo->addItem(key.isEmpty() ? QString() : texts.Text(key), key);
    // An index past the list, including -1 before any Apply, leaves nothing selected.
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
}
