/*
 * Serves the configuration calls on two fixed endpoints. CreateDeviceList opens the headset mixer
 * and the sound-server effects through the injected openers, and lists a playback and a recording
 * endpoint only when something can serve them. DeviceCount and DeviceById read those lists.
 * PropertyControl matches the caller's endpoint record field by field against the lists, then
 * routes the property name to the surround, equaliser or voice effect, or through the
 * kMixerProperties table to a mixer control. Every answer goes through the caller's fixed-size
 * value buffer, either as zero-padded text or as one four-byte word. Until CreateDeviceList runs,
 * both lists are empty and every endpoint is rejected as a bad argument.
 */
#include "OsConfSession.h"

#include "DecimalText.h"
#include "MixerControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// SameEndpoint compares every field, so a caller must pass these records back exactly as
// DeviceById copied them out, reserved 0 included.
constexpr OsConfEndpoint kPlaybackEndpoint{1, OSCONF_KIND_SPEAKERS, OSCONF_STATE_ACTIVE, 0};
constexpr OsConfEndpoint kRecordingEndpoint{2, OSCONF_KIND_MICROPHONE, OSCONF_STATE_ACTIVE, 0};

// Selects what a mixer property reads or writes: the three range figures are read-only, Db travels
// as decimal text, and Scalar and Mute travel as four-byte words.
enum class Quantity { MaxDb, MinDb, StepDb, Db, Scalar, Mute };

// The properties the mixer answers, all on the recording endpoint.
struct MixerProperty {
    std::string_view name;
    // True picks the mixer's Monitor() control and false its Microphone() control in
    // PropertyControl.
    bool monitor;
    Quantity quantity;
};

// Names must match exactly; each AA-prefixed row repeats a plain row's quantity on the monitor
// control.
constexpr MixerProperty kMixerProperties[] = {
    {"GetMaxVol", false, Quantity::MaxDb},
    {"GetMinVol", false, Quantity::MinDb},
    {"GetVolStep", false, Quantity::StepDb},
    {"VolumeControl", false, Quantity::Db},
    {"VolumeScalarControl", false, Quantity::Scalar},
    {"MuteControl", false, Quantity::Mute},
    {"GetAAMaxVol", true, Quantity::MaxDb},
    {"GetAAMinVol", true, Quantity::MinDb},
    {"GetAAVolStep", true, Quantity::StepDb},
    {"AAVolumeControl", true, Quantity::Db},
    {"AAVolumeScalarControl", true, Quantity::Scalar},
    {"AAMuteControl", true, Quantity::Mute},
};

// Linear search over the table; any name not listed gives null, which PropertyControl answers with
// kUnsupported.
const MixerProperty* FindMixerProperty(std::string_view name)
{
    const auto found = std::find_if(std::begin(kMixerProperties), std::end(kMixerProperties),
                                    [name](const MixerProperty& p) { return p.name == name; });
    return found == std::end(kMixerProperties) ? nullptr : found;
}

// All four fields must be equal, so two records that differ only in state or reserved do not
// match.
bool SameEndpoint(const OsConfEndpoint& a, const OsConfEndpoint& b)
{
    return a.id == b.id && a.kind == b.kind && a.state == b.state && a.reserved == b.reserved;
}

// Writes an answer into the caller's value buffer, cleared first.
class ValueBuffer {
public:
    // Holds no size: every access assumes the caller's buffer spans OSCONF_VALUE_BUFFER_SIZE
    // bytes.
    explicit ValueBuffer(void* value) : m_bytes(static_cast<char*>(value)) {}

    std::int32_t PutText(const std::string& text)
    {
        // Text must leave room for a terminating zero: a text of exactly OSCONF_VALUE_BUFFER_SIZE
        // characters fails, and one character shorter fits. The check comes before the memset, so
        // a rejected text leaves the buffer's old contents.
        if (text.size() >= OSCONF_VALUE_BUFFER_SIZE)
            return OsConfSession::kMixerFailed;
        std::memset(m_bytes, 0, OSCONF_VALUE_BUFFER_SIZE);
        std::memcpy(m_bytes, text.data(), text.size());
        return 0;
    }
    template <typename T>
    std::int32_t PutWord(T word)
    {
        // Only four-byte words (int32_t and float here) are written, matching what Word reads
        // back.
        static_assert(sizeof(T) == 4);
        // Clearing first leaves every byte after the word at zero.
        std::memset(m_bytes, 0, OSCONF_VALUE_BUFFER_SIZE);
        std::memcpy(m_bytes, &word, sizeof word);
        return 0;
    }
    template <typename T>
    T Word() const
    {
        // Copies the first four bytes rather than casting the pointer, so the caller's buffer
        // needs no particular alignment.
        T word{};
        std::memcpy(&word, m_bytes, sizeof word);
        return word;
    }
    // Parsing is bounded by the buffer size; an empty result makes SetQuantity answer
    // kBadArgument.
    std::optional<double> Decimal() const { return ParseDecimal(m_bytes, OSCONF_VALUE_BUFFER_SIZE); }

private:
    char* m_bytes;
};

// Turns a control's or effect's boolean result into 0 or kMixerFailed.
std::int32_t Answer(bool ok)
{
    return ok ? 0 : OsConfSession::kMixerFailed;
}

// Any control read that yields nothing becomes kMixerFailed, and the buffer is not touched in that
// case.
std::int32_t GetQuantity(MixerControl& control, Quantity quantity, int channel, ValueBuffer& value)
{
    switch (quantity) {
    case Quantity::MaxDb:
    case Quantity::MinDb:
    case Quantity::StepDb: {
        // One Range() call serves all three range properties; the conditional below picks max, min
        // or step.
        const auto range = control.Range();
        if (!range)
            return OsConfSession::kMixerFailed;
        const double db = quantity == Quantity::MaxDb ? range->max
                          : quantity == Quantity::MinDb ? range->min
                                                        : range->step;
        return value.PutText(FormatDecimal(db));
    }
    case Quantity::Db: {
        const auto db = control.GetDb(channel);
        return db ? value.PutText(FormatDecimal(*db)) : OsConfSession::kMixerFailed;
    }
    case Quantity::Scalar: {
        const auto scalar = control.GetScalar(channel);
        // The scalar is answered as its raw four-byte value, not as text.
        return scalar ? value.PutWord(*scalar) : OsConfSession::kMixerFailed;
    }
    case Quantity::Mute: {
        const auto muted = control.GetMuted();
        // Mute is answered as the word 1 or 0.
        return muted ? value.PutWord(std::int32_t{*muted ? 1 : 0}) : OsConfSession::kMixerFailed;
    }
    }
    // Reached only for a value outside the enumerators.
    return OsConfSession::kUnsupported;
}

std::int32_t SetQuantity(MixerControl& control, Quantity quantity, int channel, const ValueBuffer& value)
{
    switch (quantity) {
    case Quantity::MaxDb:
    case Quantity::MinDb:
    case Quantity::StepDb:
        // The range figures cannot be set.
        return OsConfSession::kUnsupported;
    case Quantity::Db: {
        const auto db = value.Decimal();
        // Text that does not parse is kBadArgument, while a parsed value the control refuses is
        // kMixerFailed.
        return db ? Answer(control.SetDb(channel, *db)) : OsConfSession::kBadArgument;
    }
    case Quantity::Scalar: {
        const auto scalar = value.Word<float>();
        // The check is written negated so NaN fails too: 0.5 passes, while 1.2, -0.1 and NaN give
        // kBadArgument.
        if (!(scalar >= 0.0f && scalar <= 1.0f))
            return OsConfSession::kBadArgument;
        return Answer(control.SetScalar(channel, scalar));
    }
    case Quantity::Mute: {
        const auto muted = value.Word<std::int32_t>();
        // Only 0 and 1 are accepted; for example, 2 is kBadArgument rather than being read as
        // true.
        if (muted != 0 && muted != 1)
            return OsConfSession::kBadArgument;
        return Answer(control.SetMuted(muted == 1));
    }
    }
    return OsConfSession::kUnsupported;
}

} // namespace

OsConfSession::OsConfSession(MixerOpener opener, EffectsOpener effects)
    : m_opener(std::move(opener)), m_effectsOpener(std::move(effects))
{
}

// Rebuilds everything: the old mixer and effects are released before the openers run again, and a
// missing opener means that source is absent. Always returns 0, even when both lists end up empty.
std::int32_t OsConfSession::CreateDeviceList()
{
    m_playback.clear();
    m_recording.clear();
    m_mixer.reset();
    m_effects = Effects();
    m_mixer = m_opener ? m_opener() : nullptr;
    if (m_effectsOpener)
        m_effects = m_effectsOpener();
    // For example, with only a voice changer open, playback stays empty and recording gets
    // endpoint 2.
    if (m_mixer || m_effects.equaliser || m_effects.surround)
        m_playback.push_back(kPlaybackEndpoint);
    if (m_mixer || m_effects.voice)
        m_recording.push_back(kRecordingEndpoint);
    return 0;
}

// Any flow other than playback or recording gives null, which callers turn into kBadArgument.
const std::vector<OsConfEndpoint>* OsConfSession::List(std::int32_t flow) const
{
    if (flow == OSCONF_FLOW_PLAYBACK)
        return &m_playback;
    if (flow == OSCONF_FLOW_RECORDING)
        return &m_recording;
    return nullptr;
}

bool OsConfSession::IsEndpoint(const OsConfEndpoint& endpoint, const std::vector<OsConfEndpoint>& list) const
{
    return std::any_of(list.begin(), list.end(), [&](const OsConfEndpoint& e) { return SameEndpoint(e, endpoint); });
}

// count is written only on success.
std::int32_t OsConfSession::DeviceCount(std::int32_t flow, std::int32_t* count) const
{
    const auto* list = List(flow);
    if (!list || !count)
        return kBadArgument;
    *count = static_cast<std::int32_t>(list->size());
    return 0;
}

std::int32_t OsConfSession::DeviceById(std::int32_t flow, std::int32_t index, OsConfEndpoint* record) const
{
    const auto* list = List(flow);
    // The index is checked in both directions: with one entry, index 0 copies it, and 1 or -1
    // gives kBadArgument.
    if (!list || !record || index < 0 || static_cast<std::size_t>(index) >= list->size())
        return kBadArgument;
    *record = (*list)[static_cast<std::size_t>(index)];
    return 0;
}

// Routing order matters. GetSupportFeature is checked first on either endpoint, then every other
// playback name goes to surround or equaliser, recording voice names go to VoiceProperty, and the
// rest go to the mixer table. So a mixer name on the playback endpoint ends in EqualiserProperty
// as kUnsupported.
std::int32_t OsConfSession::PropertyControl(const OsConfEndpoint& endpoint, const char* property, void* value,
                                            const std::int32_t* channel, std::int32_t set)
{
    if (!property || !value || (set != OSCONF_PROPERTY_GET && set != OSCONF_PROPERTY_SET))
        return kBadArgument;
    // The recording list is tried first; the two fixed records differ in id and kind, so at most
    // one list matches.
    const bool recording = IsEndpoint(endpoint, m_recording);
    if (!recording && !IsEndpoint(endpoint, m_playback))
        return kBadArgument;

    // strnlen keeps an unterminated name from being read past a sane length.
    const std::string_view name(property, ::strnlen(property, 256));
    ValueBuffer buffer(value);
    if (name == "GetSupportFeature")
        return set == OSCONF_PROPERTY_GET ? buffer.PutText(SupportFeature(recording)) : kUnsupported;

    if (!recording)
        return name == "VirtualSurroundEffectControl" ? SurroundProperty(value, channel, set)
                                                      : EqualiserProperty(name, value, set);
    if (name == "Enable_MAGICVOICE" || name == "MagicVoice_Selection")
        return VoiceProperty(name, value, set);

    // The other effects and unknown names end here: nothing serves them.
    const MixerProperty* row = FindMixerProperty(name);
    // Mixer names need the mixer, so a session with only effects answers kUnsupported.
    if (!row || !m_mixer)
        return kUnsupported;
    MixerControl* control = row->monitor ? m_mixer->Monitor() : m_mixer->Microphone();
    if (!control)
        return kUnsupported;
    // Refresh runs on each mixer property call, but only after the table row and control were
    // found.
    m_mixer->Refresh();
    // Only the first channel word is used; a null channel pointer means OSCONF_CHANNEL_ALL.
    const int channelWord = channel ? channel[0] : OSCONF_CHANNEL_ALL;
    return set == OSCONF_PROPERTY_SET ? SetQuantity(*control, row->quantity, channelWord, buffer)
                                      : GetQuantity(*control, row->quantity, channelWord, buffer);
}

// Only the first number varies. A recording endpoint with an available voice changer gives
// OSCONF_FEATURE_VOICE_CHANGER followed by ",0,0,0,0,0,0"; with none it gives "0,0,0,0,0,0,0".
std::string OsConfSession::SupportFeature(bool recording) const
{
    std::int32_t features = 0;
    if (recording && m_effects.voice && m_effects.voice->Available())
        features |= OSCONF_FEATURE_VOICE_CHANGER;
    if (!recording && m_effects.surround && m_effects.surround->Available())
        features |= OSCONF_FEATURE_VIRTUAL_SURROUND;
    return std::to_string(features) + ",0,0,0,0,0,0";
}

std::int32_t OsConfSession::SurroundProperty(void* value, const std::int32_t* channel, std::int32_t set)
{
    // Only the first channel word kHeadphoneSurround (4) is served; a null channel is unsupported
    // rather than a bad argument.
    if (!m_effects.surround || !channel || channel[0] != kHeadphoneSurround)
        return kUnsupported;
    ValueBuffer buffer(value);
    if (set == OSCONF_PROPERTY_GET)
        return buffer.PutWord(std::int32_t{m_effects.surround->Enabled() ? 1 : 0});
    // Only 0 and 1 are accepted as a setting.
    const auto on = buffer.Word<std::int32_t>();
    if (on != 0 && on != 1)
        return kBadArgument;
    return Answer(m_effects.surround->Enable(on == 1));
}

std::int32_t OsConfSession::VoiceProperty(std::string_view name, void* value, std::int32_t set)
{
    HeadsetVoiceChanger* voice = m_effects.voice.get();
    if (!voice)
        return kUnsupported;
    ValueBuffer buffer(value);
    // PropertyControl forwards only two names here, so any name other than MagicVoice_Selection is
    // Enable_MAGICVOICE.
    const bool selection = name == "MagicVoice_Selection";
    if (set == OSCONF_PROPERTY_GET)
        return buffer.PutWord(std::int32_t{selection ? voice->CurrentVoice() : (voice->Enabled() ? 1 : 0)});
    const auto word = buffer.Word<std::int32_t>();
    if (selection) {
        // Voice indices run from 0 to kVoices - 1.
        if (word < 0 || word >= HeadsetVoiceChanger::kVoices)
            return kBadArgument;
        return Answer(voice->SetVoice(word));
    }
    if (word != 0 && word != 1)
        return kBadArgument;
    return Answer(voice->Enable(word == 1));
}

// The name is parsed before the equaliser is looked up, so an unknown name is kUnsupported whether
// or not an equaliser exists.
std::int32_t OsConfSession::EqualiserProperty(std::string_view name, void* value, std::int32_t set)
{
    constexpr std::string_view kSlider = "EQ_Slider";
    int band = -1;
    // The rest of the name must be all digits from 1 to kBands with no leading zero. "EQ_Slider3"
    // is band 2, while "EQ_Slider03" and "EQ_Slider3x" are unsupported. An empty suffix fails in
    // from_chars before front() is reached.
    if (name.substr(0, kSlider.size()) == kSlider) {
        const std::string_view number = name.substr(kSlider.size());
        int parsed = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (error != std::errc() || end != number.data() + number.size() || parsed < 1
            || parsed > HeadsetEqualiser::kBands || number.front() == '0')
            return kUnsupported;
        band = parsed - 1;
    } else if (name != "Enable_EQ_GFX") {
        return kUnsupported;
    }
    HeadsetEqualiser* equaliser = m_effects.equaliser.get();
    if (!equaliser)
        return kUnsupported;
    ValueBuffer buffer(value);
    // A band of -1 marks the Enable_EQ_GFX switch.
    if (band < 0) {
        if (set == OSCONF_PROPERTY_GET)
            return buffer.PutWord(std::int32_t{equaliser->Enabled() ? 1 : 0});
        const auto on = buffer.Word<std::int32_t>();
        if (on != 0 && on != 1)
            return kBadArgument;
        return Answer(equaliser->Enable(on == 1));
    }
    if (set == OSCONF_PROPERTY_GET) {
        const auto gain = equaliser->Gain(band);
        // The stored gain is a double, rounded half away from zero for the word: 2.5 becomes 3 and
        // -2.5 becomes -3.
        return gain ? buffer.PutWord(static_cast<std::int32_t>(std::lround(*gain))) : kMixerFailed;
    }
    const auto gain = buffer.Word<std::int32_t>();
    // Gains travel as whole numbers from kMinGain to kMaxGain; anything outside that range is
    // kBadArgument.
    if (gain < HeadsetEqualiser::kMinGain || gain > HeadsetEqualiser::kMaxGain)
        return kBadArgument;
    return Answer(equaliser->SetGain(band, gain));
}
