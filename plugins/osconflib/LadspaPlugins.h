#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Finds a LADSPA plugin file as LADSPA hosts do: in the folders of
// LADSPA_PATH (colon-separated) when it is set, else in the system's folders.
class LadspaPlugins {
public:
    // The search path given, or nothing for the system's folders.
    explicit LadspaPlugins(std::optional<std::string> searchPath);
    // With LADSPA_PATH from the environment.
    static LadspaPlugins FromEnvironment();

    // The plugin file called name (e.g. "ladspa-rubberband.so"), a regular file.
    std::optional<std::filesystem::path> Find(const std::string& name) const;

private:
    std::optional<std::string> m_searchPath;
};
