/*
 * Builds, in a temporary folder, a skin with an empty res.xml and one lan_<name>.xml per language,
 * each holding its own name text and a title. It also writes a Language.config JSON array that
 * links each name, file, id and text key, then makes that folder the shared SkinContext's skin.
 * The paths are members so tests can rewrite the config or write settings afterwards.
 */
#pragma once

#include "TempFolder.h"

#include "ui/SkinContext.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <string>

// A skin folder with five language files and a "Language.config" naming them
// (ids 1033, 2052, 1041, 1054, 1042), plus a settings file path.
struct LanguageFixture {
    TempFolder folder{"gd-language"};
    std::filesystem::path skin = folder / "skin";
    std::filesystem::path config = folder / "Language.config";
    std::filesystem::path settings = folder / "config" / "settings.json";

    // kNames and kIds are parallel arrays: "cn" at index 1 goes with 2052.
    static constexpr const char* kNames[] = {"en", "cn", "jp", "th", "kr"};
    static constexpr int kIds[] = {1033, 2052, 1041, 1054, 1042};

    LanguageFixture()
    {
        std::filesystem::create_directories(skin);
        std::ofstream(skin / "res.xml") << "<Resources/>";
        std::string list;
        for (int i = 0; i < 5; ++i) {
            const std::string name = kNames[i];
            // For "jp" this writes language_jp_text as "jp in jp" and title_text as "title jp".
            std::ofstream(skin / ("lan_" + name + ".xml"))
                << "<Language><Text key=\"language_" << name << "_text\">" << name << " in " << name << "</Text>"
                << "<Text key=\"title_text\">title " << name << "</Text></Language>";
            // A comma goes before every entry except the first, so the joined list is valid JSON.
            list += std::string(i ? "," : "") + R"({"Language_name":")" + name + R"(","Language_file":"lan_)" + name
                + R"(.xml","Language_ID":)" + std::to_string(kIds[i]) + R"(,"Language_text":"language_)" + name
                + R"(_text"})";
        }
        WriteConfig("{\"Language\":[" + list + "]}");
        SkinContext::Instance().SetSkinFolder(Q(skin));
    }

    void WriteConfig(const std::string& text) const { std::ofstream(config) << text; }
    void WriteSettings(const std::string& text) const
    {
        // The config subfolder is created here; the constructor does not make it.
        std::filesystem::create_directories(settings.parent_path());
        std::ofstream(settings) << text;
    }
    static QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
};
