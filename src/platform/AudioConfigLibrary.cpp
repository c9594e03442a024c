/*
 * Loads the audio configuration library with dlopen, looks up its eleven exports and wraps them;
 * any missing export unloads the library and leaves the reason in m_loadError. Init marks the
 * library started, so the destructor calls ConfLibUnInit before dlclose. Endpoints reads the
 * device list one index at a time. Every property read or write goes through CallProperty, a
 * single propertyControl call with a fixed zero-filled buffer, and the typed getters and setters
 * convert that buffer to and from integers, floats, text and decimal text. Free functions parse
 * the comma-separated support-feature answer and pick playback and recording endpoints.
 */
#include "platform/AudioConfigLibrary.h"

#include "platform/ProgramFiles.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Strips blanks, tabs and line ends from both sides; all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole decimal number, blanks around it allowed.
template <typename T>
std::optional<T> ParseNumber(std::string_view text)
{
    text = Trimmed(text);
    // from_chars takes a leading '-' but not '+', so one '+' is stripped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number: "12 " passes, while "12x" and "" fail. For
    // double, "inf" and "nan" parse here and are left to the callers.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// More endpoints than any machine has: a count above it is a broken answer.
constexpr int kMaxEndpoints = 256;

// Gives the first endpoint of that kind in list order, whatever its state.
std::optional<OsConfEndpoint> FirstOfKind(std::span<const OsConfEndpoint> endpoints, std::int32_t kind)
{
    const auto found = std::find_if(endpoints.begin(), endpoints.end(),
                                    [kind](const OsConfEndpoint& e) { return e.kind == kind; });
    if (found == endpoints.end())
        return std::nullopt;
    return *found;
}

// Looks one export up; a missing one is recorded in `error`.
template <typename Fn>
void Resolve(void* handle, const char* name, Fn& target, std::string& error)
{
    void* symbol = ::dlsym(handle, name);
    if (!symbol) {
        // Only the first missing export is named; target keeps its old value.
        if (error.empty())
            error = std::string("The audio library has no function \"") + name + "\".";
        return;
    }
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    target = reinterpret_cast<Fn>(symbol);
}

} // namespace

std::optional<SupportFeatures> ParseSupportFeature(std::string_view text)
{
    // Splits at every comma and keeps empty fields: "1,,,,2,,3" makes seven fields, and fields 0,
    // 4 and 6 give 1, 2 and 3.
    std::vector<std::string_view> fields;
    for (;;) {
        const auto comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Fewer than seven fields, or field 0, 4 or 6 not a whole number, gives nullopt; extra fields
    // and fields 1, 2, 3 and 5 are never checked.
    if (fields.size() < 7)
        return std::nullopt;
    const auto field0 = ParseNumber<std::int64_t>(fields[0]);
    const auto field4 = ParseNumber<std::int64_t>(fields[4]);
    const auto field6 = ParseNumber<std::int64_t>(fields[6]);
    if (!field0 || !field4 || !field6)
        return std::nullopt;
    return SupportFeatures{*field0, *field4, *field6};
}

std::optional<OsConfEndpoint> ChoosePlaybackEndpoint(std::span<const OsConfEndpoint> endpoints)
{
    // An active speaker endpoint wins, and a speaker endpoint that is not active is never chosen.
    // The fallback kinds are tried in the order listed, whatever their state.
    const auto active = std::find_if(endpoints.begin(), endpoints.end(), [](const OsConfEndpoint& e) {
        return e.kind == OSCONF_KIND_SPEAKERS && e.state == OSCONF_STATE_ACTIVE;
    });
    if (active != endpoints.end())
        return *active;
    for (const std::int32_t kind : {OSCONF_KIND_DIGITAL_OUT, OSCONF_KIND_HEADPHONES, OSCONF_KIND_HEADSET_OUT}) {
        if (auto endpoint = FirstOfKind(endpoints, kind))
            return endpoint;
    }
    return std::nullopt;
}

std::optional<OsConfEndpoint> ChooseRecordingEndpoint(std::span<const OsConfEndpoint> endpoints)
{
    // Gives the first microphone, active or not.
    return FirstOfKind(endpoints, OSCONF_KIND_MICROPHONE);
}

std::filesystem::path AudioConfigLibrary::DefaultFolder() { return ProgramFiles::LibraryFolder("SDK"); }

AudioConfigLibrary::AudioConfigLibrary(const std::filesystem::path& folder)
{
    const auto path = folder / kFileName;
    // RTLD_NOW binds every symbol at load, so unresolved dependencies fail here rather than at a
    // later call. RTLD_LOCAL keeps the library's symbols out of lookups made for other libraries.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror may give null, and the message then ends with a full stop.
        const char* reason = ::dlerror();
        m_loadError = "The audio library " + path.string() + " could not be loaded";
        m_loadError += reason ? std::string(": ") + reason : std::string(".");
        return;
    }
    // A library lacking any export is closed again and its export table cleared, while m_loadError
    // keeps the reason.
    if (!ResolveExports())
        Unload();
}

AudioConfigLibrary::~AudioConfigLibrary()
{
    // ConfLibUnInit runs only after an Init that returned 0, and before the library is closed.
    if (m_started && m_exports.unInit)
        m_exports.unInit();
    Unload();
}

bool AudioConfigLibrary::ResolveExports()
{
    // Every name is looked up even after one is missing; m_loadError is overwritten and is empty
    // on success.
    std::string error;
    Resolve(m_handle, "ConfLibInit", m_exports.init, error);
    Resolve(m_handle, "GetDeviceById", m_exports.getDeviceById, error);
    Resolve(m_handle, "PropertyControl", m_exports.propertyControl, error);
    Resolve(m_handle, "RegisterCallbackFunction", m_exports.registerCallback, error);
    Resolve(m_handle, "GetDeviceCount", m_exports.getDeviceCount, error);
    Resolve(m_handle, "CreateDeviceList", m_exports.createDeviceList, error);
    Resolve(m_handle, "ConfLibUnInit", m_exports.unInit, error);
    Resolve(m_handle, "ShowAsioPanel", m_exports.showAsioPanel, error);
    Resolve(m_handle, "PlayTestSound", m_exports.playTestSound, error);
    Resolve(m_handle, "StopTestSound", m_exports.stopTestSound, error);
    Resolve(m_handle, "CloseTestSound", m_exports.closeTestSound, error);
    m_loadError = error;
    return error.empty();
}

void AudioConfigLibrary::Unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
    // Clearing the pointers and m_started keeps the destructor from calling into a closed library.
    m_exports = {};
    m_started = false;
}

int AudioConfigLibrary::Init()
{
    // Gives -1 when not loaded, else the library's result, where 0 marks the library started.
    if (!Loaded())
        return -1;
    const int result = m_exports.init();
    if (result == 0)
        m_started = true;
    return result;
}

int AudioConfigLibrary::CreateDeviceList()
{
    return Loaded() ? m_exports.createDeviceList() : -1;
}

std::optional<int> AudioConfigLibrary::DeviceCount(AudioFlow flow)
{
    if (!Loaded())
        return std::nullopt;
    std::int32_t count = 0;
    // A failing call or a negative count gives nullopt.
    if (m_exports.getDeviceCount(static_cast<std::int32_t>(flow), 0, &count) != 0 || count < 0)
        return std::nullopt;
    return count;
}

std::optional<OsConfEndpoint> AudioConfigLibrary::Device(AudioFlow flow, int index)
{
    if (!Loaded())
        return std::nullopt;
    OsConfEndpoint record{};
    if (m_exports.getDeviceById(static_cast<std::int32_t>(flow), index, &record) != 0)
        return std::nullopt;
    return record;
}

std::vector<OsConfEndpoint> AudioConfigLibrary::Endpoints(AudioFlow flow)
{
    std::vector<OsConfEndpoint> endpoints;
    // An unknown count reads as 0, and the count is capped at kMaxEndpoints: a count of 300 asks
    // only for indexes 0 to 255.
    const int count = std::min(DeviceCount(flow).value_or(0), kMaxEndpoints);
    for (int index = 0; index < count; ++index) {
        auto record = Device(flow, index);
        // The first index that fails ends the list, and the endpoints before it are kept.
        if (!record)
            break;
        endpoints.push_back(*record);
    }
    return endpoints;
}

bool AudioConfigLibrary::CallProperty(const OsConfEndpoint& endpoint, const std::string& name,
                                      PropertyBuffer& value, ChannelWords channel, bool set)
{
    // More channel words than the fixed array holds are refused. Fewer are padded with zeros, and
    // none passes a null channel pointer.
    if (!Loaded() || channel.size() > OSCONF_CHANNEL_WORDS)
        return false;
    std::array<std::int32_t, OSCONF_CHANNEL_WORDS> channelBuffer{};
    std::copy(channel.begin(), channel.end(), channelBuffer.begin());
    // The same buffer carries the value in for a set and out for a get; only a return of 0 counts
    // as success.
    return m_exports.propertyControl(endpoint.id, endpoint.kind, endpoint.state, endpoint.reserved, name.c_str(),
                                     value.data(), channel.empty() ? nullptr : channelBuffer.data(),
                                     set ? OSCONF_PROPERTY_SET : OSCONF_PROPERTY_GET)
           == 0;
}

std::optional<PropertyBuffer> AudioConfigLibrary::Get(const OsConfEndpoint& endpoint, const std::string& name,
                                                      ChannelWords channel)
{
    // Zero-filled, so bytes the library leaves unwritten read as 0.
    PropertyBuffer value{};
    if (!CallProperty(endpoint, name, value, channel, false))
        return std::nullopt;
    return value;
}

bool AudioConfigLibrary::Set(const OsConfEndpoint& endpoint, const std::string& name,
                             std::span<const std::uint8_t> bytes, ChannelWords channel)
{
    PropertyBuffer value{};
    // A value longer than the buffer is refused, and the rest of the buffer stays zero.
    if (bytes.size() > value.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), value.begin());
    return CallProperty(endpoint, name, value, channel, true);
}

std::optional<std::int32_t> AudioConfigLibrary::GetInt(const OsConfEndpoint& endpoint, const std::string& name,
                                                       ChannelWords channel)
{
    const auto value = Get(endpoint, name, channel);
    if (!value)
        return std::nullopt;
    std::int32_t result = 0;
    // Reads the first four bytes in host byte order; memcpy avoids reading the byte buffer through
    // an int pointer.
    std::memcpy(&result, value->data(), sizeof result);
    return result;
}

bool AudioConfigLibrary::SetInt(const OsConfEndpoint& endpoint, const std::string& name, std::int32_t value,
                                ChannelWords channel)
{
    std::array<std::uint8_t, sizeof value> bytes{};
    std::memcpy(bytes.data(), &value, sizeof value);
    return Set(endpoint, name, bytes, channel);
}

std::optional<float> AudioConfigLibrary::GetFloat(const OsConfEndpoint& endpoint, const std::string& name,
                                                  ChannelWords channel)
{
    const auto value = Get(endpoint, name, channel);
    if (!value)
        return std::nullopt;
    float result = 0;
    std::memcpy(&result, value->data(), sizeof result);
    return result;
}

bool AudioConfigLibrary::SetFloat(const OsConfEndpoint& endpoint, const std::string& name, float value,
                                  ChannelWords channel)
{
    static_assert(sizeof(float) == 4);
    std::array<std::uint8_t, sizeof value> bytes{};
    std::memcpy(bytes.data(), &value, sizeof value);
    return Set(endpoint, name, bytes, channel);
}

std::optional<std::string> AudioConfigLibrary::GetText(const OsConfEndpoint& endpoint, const std::string& name,
                                                       ChannelWords channel)
{
    const auto value = Get(endpoint, name, channel);
    if (!value)
        return std::nullopt;
    // A library that fills all 1024 bytes without a terminator is cut at the buffer's end.
    const auto* text = reinterpret_cast<const char*>(value->data());
    return std::string(text, ::strnlen(text, value->size()));
}

bool AudioConfigLibrary::SetText(const OsConfEndpoint& endpoint, const std::string& name, const std::string& value,
                                 ChannelWords channel)
{
    // The terminator must fit as well.
    if (value.size() >= OSCONF_VALUE_BUFFER_SIZE)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
    // No terminator is copied: the zero byte after the text comes from Set's zero-filled buffer.
    return Set(endpoint, name, std::span<const std::uint8_t>(bytes, value.size()), channel);
}

std::optional<double> AudioConfigLibrary::GetDecimal(const OsConfEndpoint& endpoint, const std::string& name,
                                                     ChannelWords channel)
{
    const auto text = GetText(endpoint, name, channel);
    if (!text)
        return std::nullopt;
    const auto value = ParseNumber<double>(*text);
    // Blanks around the number are allowed, and infinity and NaN are refused.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool AudioConfigLibrary::SetDecimal(const OsConfEndpoint& endpoint, const std::string& name, double value,
                                    ChannelWords channel)
{
    // Locale-independent: a decimal point whatever LC_NUMERIC says.
    std::array<char, 64> text{};
    // Fixed notation with two decimals: 48000 becomes "48000.00" and 0.5 becomes "0.50", while a
    // value needing more than 63 characters fails.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 1, value,
                                            std::chars_format::fixed, 2);
    if (error != std::errc())
        return false;
    return SetText(endpoint, name, std::string(text.data(), end), channel);
}
