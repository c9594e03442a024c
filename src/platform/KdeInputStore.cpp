/*
 * Reads and writes KDE's input settings as text in kcminputrc and kdeglobals. A read parses each
 * file with KConfigText and falls back to the class's defaults for anything absent, unreadable or
 * malformed. An apply collects the values that are set into entries for each file. Write puts them
 * in under a lock file, keeping the rest of the file, and Signal then tells the running session
 * over D-Bus. Key repeat also goes to the live store when there is one. Problems from every step
 * are joined into one message rather than stopping at the first.
 */
#include "platform/KdeInputStore.h"

#include "platform/AtomicFile.h"
#include "platform/InputValueScale.h"
#include "platform/KConfigText.h"
#include "platform/ReadFileChecked.h"

#include <QLockFile>
#include <QString>

#include <gio/gio.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

// Larger settings files are not KDE's: they are neither read nor rewritten.
constexpr size_t kMaxFileBytes = 1 << 20;
// KConfig holds its lock only while it writes.
constexpr int kLockWaitMs = 3000;
// The two integers that notifyChange carries when Signal is asked for mouse settings.
constexpr int kNotifySettingsChanged = 3;
constexpr int kNotifyMouseCategory = 0;

// Holds either the file's text or why it could not be read. Both are empty for a missing file, so
// its values read as the defaults.
struct FileText {
    std::string text;
    std::string problem;
};

FileText ReadConfig(const std::filesystem::path& path)
{
    const FileReadResult read = ReadFileChecked(path, kMaxFileBytes);
    if (read.Ok())
        return {read.text, {}};
    if (read.Missing())
        return {};
    if (read.tooLarge)
        return {{}, path.string() + " is too large for a settings file"};
    if (read.NotAFile())
        return {{}, path.string() + " is not a file"};
    return {{}, path.string() + ": " + std::strerror(read.error)};
}

// Parses the whole trimmed value as a double with from_chars, independent of the locale. Trailing
// text, infinity or NaN give none, so the default is used instead.
std::optional<double> Number(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    double value = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Only these eight spellings are understood; any other text counts as absent.
std::optional<bool> Boolean(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    if (*text == "true" || *text == "1" || *text == "on" || *text == "yes")
        return true;
    if (*text == "false" || *text == "0" || *text == "off" || *text == "no")
        return false;
    return std::nullopt;
}

// to_chars gives the shortest text that reads back as the same double, so LibinputAcceleration(13)
// = 0.3 is written as "0.3".
std::string Format(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Joins problems with "; " and skips empty ones, so a step that succeeded adds nothing.
void Add(std::string& problems, const std::string& problem)
{
    if (!problem.empty())
        problems += (problems.empty() ? "" : "; ") + problem;
}

} // namespace

KdeInputStore::KdeInputStore(std::filesystem::path configFolder, std::unique_ptr<DesktopInputStore> live)
    : m_folder(std::move(configFolder)), m_live(std::move(live))
{
}

KdeInputStore::~KdeInputStore() = default;

std::filesystem::path KdeInputStore::UserConfigFolder()
{
    // Only an absolute XDG_CONFIG_HOME is used. Without HOME, the result is the relative path
    // ".config".
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config";
}

DesktopInputInfo KdeInputStore::Info() const
{
    return {DesktopKind::Kde, kAblePointerSpeed | kAblePrecision | kAbleWheelLines | kAbleDoubleClick | kAbleRepeatRate |
                                  kAbleRepeatDelay};
}

PointerValues KdeInputStore::ReadPointer()
{
    // Read problems are dropped here: an unreadable file reads as empty, and every value falls
    // back to its default.
    const KConfigText input(ReadConfig(m_folder / "kcminputrc").text);
    const KConfigText globals(ReadConfig(m_folder / "kdeglobals").text);
    PointerValues values;
    values.speed = InputValueScale::SpeedOfLibinputAcceleration(
        Number(input.Value("Mouse", "XLbInptPointerAcceleration")).value_or(kDefaultAcceleration));
    // Precision means the adaptive profile, so it is the inverse of the flat flag. An absent flag
    // means not flat.
    values.precision = !Boolean(input.Value("Mouse", "XLbInptAccelProfileFlat")).value_or(false);
    const double lines = Number(globals.Value("KDE", "WheelScrollLines")).value_or(kDefaultWheelLines);
    // Out-of-range file values are clamped, so WheelScrollLines=0 reads as 1 line.
    values.wheelLines = static_cast<int>(std::lround(std::clamp(lines, 1.0, 100.0)));
    const double ms = Number(globals.Value("KDE", "DoubleClickInterval")).value_or(kDefaultDoubleClickMs);
    values.doubleClickMs = static_cast<int>(std::lround(std::clamp(ms, 0.0, 60000.0)));
    return values;
}

KeyRepeatValues KdeInputStore::ReadKeyRepeat()
{
    const KConfigText input(ReadConfig(m_folder / "kcminputrc").text);
    KeyRepeatValues values;
    const double rate = Number(input.Value("Keyboard", "RepeatRate")).value_or(kDefaultRepeatRate);
    // A zero or negative rate is taken as the default of 25.
    values.rate = rate > 0 ? rate : kDefaultRepeatRate;
    const double delay = Number(input.Value("Keyboard", "RepeatDelay")).value_or(kDefaultRepeatDelayMs);
    values.delayMs = static_cast<int>(std::lround(std::clamp(delay, 0.0, 60000.0)));
    return values;
}

std::string KdeInputStore::Write(const char* name, const std::vector<Entry>& entries) const
{
    if (entries.empty())
        return {};
    std::filesystem::path path = m_folder / name;
    // A settings file kept elsewhere behind a link is written where it is, the link kept.
    std::error_code error;
    // canonical resolves the whole chain of links, so the lock and the rewrite act on the real
    // file.
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path target = std::filesystem::canonical(path, error);
        if (error)
            return path.string() + ": " + error.message();
        path = target;
    }
    std::filesystem::create_directories(path.parent_path(), error);
    QLockFile lock(QString::fromStdString(path.string() + ".lock"));
    // The file is read only after the lock is held, so a write made by another program in between
    // is not lost.
    if (!lock.tryLock(kLockWaitMs))
        return path.string() + " is locked by another program";
    const FileText file = ReadConfig(path);
    if (!file.problem.empty())
        return file.problem;
    KConfigText text(file.text);
    std::string problems;
    // An immutable entry is skipped and reported as a problem, but the other entries are still
    // written.
    for (const Entry& entry : entries)
        if (!text.SetValue(entry.group, entry.key, entry.value))
            Add(problems, std::string("KDE's setting ") + entry.key + " is locked (immutable)");
    const std::string changed = text.Text();
    // The file is not rewritten when every value already stood as given.
    if (changed == file.text)
        return problems;
    if (const int failed = ReplaceFileContents(path, changed); failed != 0)
        Add(problems, path.string() + ": " + std::strerror(failed));
    return problems;
}

std::string KdeInputStore::Signal(const char* path, const char* interface, const char* member, bool mouseSettings)
{
    GError* error = nullptr;
    // g_bus_get_sync returns a reference to the process's shared session connection, which the
    // unref below releases.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    std::string problem;
    if (bus) {
        // GLib would end the program when the bus goes; the program has its own answer to that.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        GVariant* arguments = mouseSettings ? g_variant_new("(ii)", kNotifySettingsChanged, kNotifyMouseCategory) : nullptr;
        // With no destination, the signal is broadcast. Flushing makes sure it has been sent
        // before the connection reference is dropped. The floating arguments are consumed by the
        // emit call, and error holds the first failure only.
        if (!g_dbus_connection_emit_signal(bus, nullptr, path, interface, member, arguments, &error) ||
            !g_dbus_connection_flush_sync(bus, nullptr, &error))
            problem = std::string("the running session was not told (") + (error ? error->message : "") + ")";
        g_object_unref(bus);
    } else {
        problem = std::string("no session bus to tell the running session (") + (error ? error->message : "") + ")";
    }
    if (error)
        g_error_free(error);
    return problem;
}

std::string KdeInputStore::ApplyPointer(const PointerValues& values)
{
    std::vector<Entry> input;
    std::vector<Entry> globals;
    // Only fields that are set become entries. An empty change writes nothing and sends no signal.
    if (values.speed)
        input.push_back({"Mouse", "XLbInptPointerAcceleration", Format(InputValueScale::LibinputAcceleration(*values.speed))});
    if (values.precision)
        input.push_back({"Mouse", "XLbInptAccelProfileFlat", *values.precision ? "false" : "true"});
    // A page-at-a-time wheel has no Plasma value, so it is left out.
    if (values.wheelLines && *values.wheelLines != kWheelPage)
        globals.push_back({"KDE", "WheelScrollLines", std::to_string(std::clamp(*values.wheelLines, 1, 100))});
    if (values.doubleClickMs)
        globals.push_back({"KDE", "DoubleClickInterval", std::to_string(std::clamp(*values.doubleClickMs, 0, 60000))});
    if (input.empty() && globals.empty())
        return {};
    std::string problems = Write("kcminputrc", input);
    Add(problems, Write("kdeglobals", globals));
    // The signal goes out even when a write failed, so the session rereads whatever the files now
    // hold.
    Add(problems, Signal("/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange", true));
    return problems;
}

std::string KdeInputStore::ApplyKeyRepeat(const KeyRepeatValues& values)
{
    std::vector<Entry> input;
    if (values.rate && *values.rate > 0)
        input.push_back({"Keyboard", "RepeatRate", Format(std::round(*values.rate * 100) / 100)});
    if (values.delayMs && *values.delayMs >= 0)
        input.push_back({"Keyboard", "RepeatDelay", std::to_string(*values.delayMs)});
    if (input.empty())
        return {};
    std::string problems = Write("kcminputrc", input);
    Add(problems, Signal("/Layouts", "org.kde.keyboard", "reloadConfig", false));
    // The live store gets the values as given, including the unrounded rate.
    if (m_live)
        Add(problems, m_live->ApplyKeyRepeat(values));
    return problems;
}
