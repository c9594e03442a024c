/*
 * Reads and writes GNOME's mouse and keyboard settings through GSettings. Open gives up on a
 * memory or null backend, pushes a fresh main context as the thread default and opens the schemas
 * into Handles, whose destructor pops and frees that context. The store is therefore made, used
 * and ended on one thread. Info derives the abilities from the keys each schema has, and every
 * read and apply checks them first. Applies gather Changes for Write, which sets each one, syncs
 * and rereads what the store kept, and every call ends by draining the private context.
 */
#include "platform/GnomeInputStore.h"

#include "platform/InputValueScale.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kKeyboardSchema = "org.gnome.desktop.peripherals.keyboard";
// Where GNOME kept the double-click time before it moved to the mouse's schema.
constexpr const char* kOlderDoubleClickSchema = "org.gnome.settings-daemon.peripherals.mouse";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Takes the schema from the settings object and releases that reference; a null settings, from a
// schema that is not installed, has no keys.
bool HasKey(GSettings* settings, const char* key)
{
    if (!settings)
        return false;
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    const bool has = schema && g_settings_schema_has_key(schema, key);
    if (schema)
        g_settings_schema_unref(schema);
    return has;
}

// The schema's settings; none when the schema is not installed (GSettings
// would end the program for a missing one).
SettingsPtr Settings(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    // TRUE also searches the parent sources, so schemas installed system-wide are found.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (!schema)
        return nullptr;
    SettingsPtr settings(g_settings_new_full(schema, nullptr, nullptr));
    g_settings_schema_unref(schema);
    return settings;
}

// Joins with "; " and skips empty problems: "a", then "", then "b" gives "a; b".
void Add(std::string& problems, const std::string& problem)
{
    if (!problem.empty())
        problems += (problems.empty() ? "" : "; ") + problem;
}

// Sets key to value; empty when GSettings took it, else why not.
std::string Set(GSettings* settings, const char* key, GVariant* value)
{
    GSettingsSchema* schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    bool inRange = false;
    if (schema) {
        GSettingsSchemaKey* schemaKey =
            g_settings_schema_has_key(schema, key) ? g_settings_schema_get_key(schema, key) : nullptr;
        // The range check needs the schema's key, and a key the schema lacks counts as out of
        // range. So g_settings_set_value is reached only with a key the schema has and a value it
        // accepts.
        inRange = schemaKey && g_settings_schema_key_range_check(schemaKey, value);
        if (schemaKey)
            g_settings_schema_key_unref(schemaKey);
        g_settings_schema_unref(schema);
    }
    const std::string name = std::string("GNOME's setting \"") + key + "\"";
    if (!inRange)
        return name + " does not take this value";
    // A key that is not writable and a refused set both read as locked to the user.
    if (!g_settings_is_writable(settings, key) || !g_settings_set_value(settings, key, value))
        return name + " is locked";
    return {};
}

// Empty when the store holds value for key (after a sync: what dconf kept).
std::string Confirm(GSettings* settings, const char* key, GVariant* expected)
{
    // g_settings_get_value returns a new reference, which VariantPtr releases.
    VariantPtr now(g_settings_get_value(settings, key));
    if (!g_variant_equal(now.get(), expected))
        return std::string("GNOME's settings store did not keep \"") + key + "\"";
    return {};
}

struct Change {
    GSettings* settings;
    const char* key;
    VariantPtr value;
};

// Makes the changes, waits for the store and checks what it kept.
std::string Write(std::vector<Change>& changes)
{
    std::string problems;
    // Only the keys Set accepted are confirmed, so a refused key is reported once rather than
    // twice.
    std::vector<Change*> written;
    for (Change& change : changes) {
        const std::string problem = Set(change.settings, change.key, change.value.get());
        Add(problems, problem);
        if (problem.empty())
            written.push_back(&change);
    }
    // Written through the dconf service; sync waits for it to answer.
    g_settings_sync();
    for (Change* change : written)
        Add(problems, Confirm(change->settings, change->key, change->value.get()));
    return problems;
}

} // namespace

struct GnomeInputStore::Handles {
    GMainContext* context = nullptr;
    SettingsPtr mouse;
    SettingsPtr keyboard;
    SettingsPtr doubleClick;  // the mouse's, or the older schema's

    // The settings are released first, then anything pending on the private context is dispatched
    // until nothing is left, and only then is the context popped and unreferenced.
    ~Handles()
    {
        doubleClick.reset();
        mouse.reset();
        keyboard.reset();
        if (context) {
            while (g_main_context_iteration(context, FALSE)) {
            }
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        }
    }
};

std::unique_ptr<GnomeInputStore> GnomeInputStore::Open()
{
    {
        GSettingsBackend* backend = g_settings_backend_get_default();
        const char* type = G_OBJECT_TYPE_NAME(backend);
        // A memory or null backend does not reach the desktop's stored settings, so there is no
        // store.
        const bool kept = std::strcmp(type, "GMemorySettingsBackend") != 0 && std::strcmp(type, "GNullSettingsBackend") != 0;
        g_object_unref(backend);
        if (!kept)
            return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    // The context is pushed before the schemas open, so the settings objects belong to it rather
    // than to the thread's earlier default.
    handles->context = g_main_context_new();
    g_main_context_push_thread_default(handles->context);
    handles->mouse = Settings(kMouseSchema);
    handles->keyboard = Settings(kKeyboardSchema);
    // The mouse schema's double-click key comes first, and the older schema is opened only when
    // that key is missing. g_object_ref gives doubleClick its own reference to the same settings.
    if (HasKey(handles->mouse.get(), "double-click")) {
        handles->doubleClick.reset(G_SETTINGS(g_object_ref(handles->mouse.get())));
    } else if (SettingsPtr older = Settings(kOlderDoubleClickSchema); HasKey(older.get(), "double-click")) {
        handles->doubleClick = std::move(older);
    }
    // Returning here destroys the Handles, which pop and free the context just pushed.
    if (!handles->mouse && !handles->keyboard)
        return nullptr;
    return std::unique_ptr<GnomeInputStore>(new GnomeInputStore(std::move(handles)));
}

GnomeInputStore::GnomeInputStore(std::unique_ptr<Handles> handles) : m(std::move(handles)) {}

GnomeInputStore::~GnomeInputStore() = default;

void GnomeInputStore::Drain()
{
    while (g_main_context_iteration(m->context, FALSE)) {
    }
}

DesktopInputInfo GnomeInputStore::Info() const
{
    // Only five abilities are tested; the wheel bits are never set by this store.
    DesktopInputInfo info{DesktopKind::Gnome, 0};
    if (HasKey(m->mouse.get(), "speed"))
        info.abilities |= kAblePointerSpeed;
    if (HasKey(m->mouse.get(), "accel-profile"))
        info.abilities |= kAblePrecision;
    if (m->doubleClick)
        info.abilities |= kAbleDoubleClick;
    if (HasKey(m->keyboard.get(), "repeat-interval"))
        info.abilities |= kAbleRepeatRate;
    if (HasKey(m->keyboard.get(), "delay"))
        info.abilities |= kAbleRepeatDelay;
    return info;
}

PointerValues GnomeInputStore::ReadPointer()
{
    const DesktopInputInfo info = Info();
    PointerValues values;
    if (info.Has(kAblePointerSpeed))
        values.speed = InputValueScale::SpeedOfLibinputAcceleration(g_settings_get_double(m->mouse.get(), "speed"));
    if (info.Has(kAblePrecision)) {
        gchar* profile = g_settings_get_string(m->mouse.get(), "accel-profile");
        // "default" is the device's own profile: adaptive for a mouse.
        values.precision = std::strcmp(profile, "flat") != 0;
        g_free(profile);
    }
    if (info.Has(kAbleDoubleClick))
        values.doubleClickMs = g_settings_get_int(m->doubleClick.get(), "double-click");
    // Dispatches whatever the reads left pending on the private context.
    Drain();
    return values;
}

KeyRepeatValues GnomeInputStore::ReadKeyRepeat()
{
    const DesktopInputInfo info = Info();
    KeyRepeatValues values;
    if (info.Has(kAbleRepeatRate)) {
        const guint interval = g_settings_get_uint(m->keyboard.get(), "repeat-interval");
        // The interval is milliseconds between repeats, so 25 gives 40 per second. An interval of
        // 0 leaves rate unset instead of dividing by zero.
        if (interval > 0)
            values.rate = 1000.0 / interval;
    }
    if (info.Has(kAbleRepeatDelay))
        values.delayMs = static_cast<int>(std::min<guint>(g_settings_get_uint(m->keyboard.get(), "delay"), 60000));
    Drain();
    return values;
}

std::string GnomeInputStore::ApplyPointer(const PointerValues& values)
{
    const DesktopInputInfo info = Info();
    // ref_sink takes ownership of the floating variant, so VariantPtr's unref frees it.
    const auto sunk = [](GVariant* v) { return VariantPtr(g_variant_ref_sink(v)); };
    std::vector<Change> changes;
    if (values.speed && info.Has(kAblePointerSpeed))
        changes.push_back({m->mouse.get(), "speed",
                           sunk(g_variant_new_double(InputValueScale::LibinputAcceleration(*values.speed)))});
    if (values.precision && info.Has(kAblePrecision))
        changes.push_back({m->mouse.get(), "accel-profile", sunk(g_variant_new_string(*values.precision ? "adaptive" : "flat"))});
    if (values.doubleClickMs && info.Has(kAbleDoubleClick))
        changes.push_back({m->doubleClick.get(), "double-click", sunk(g_variant_new_int32(*values.doubleClickMs))});
    std::string problems = Write(changes);
    Drain();
    return problems;
}

std::string GnomeInputStore::ApplyKeyRepeat(const KeyRepeatValues& values)
{
    const DesktopInputInfo info = Info();
    const auto sunk = [](GVariant* v) { return VariantPtr(g_variant_ref_sink(v)); };
    std::vector<Change> changes;
    // The rate is floored at 0.5 per second: 30 gives 1000/30 ≈ 33.3, rounded to 33 ms, and 0.2
    // becomes 0.5, giving 2000 ms.
    if (values.rate && info.Has(kAbleRepeatRate) && *values.rate > 0)
        changes.push_back({m->keyboard.get(), "repeat-interval",
                           sunk(g_variant_new_uint32(static_cast<guint32>(std::lround(1000.0 / std::max(*values.rate, 0.5)))))});
    // Negative delays are skipped instead of wrapping in the unsigned cast.
    if (values.delayMs && info.Has(kAbleRepeatDelay) && *values.delayMs >= 0)
        changes.push_back({m->keyboard.get(), "delay", sunk(g_variant_new_uint32(static_cast<guint32>(*values.delayMs)))});
    std::string problems = Write(changes);
    Drain();
    return problems;
}
