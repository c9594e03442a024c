/*
 * Turns one whole packet into an answer or a change. SdkRequestParser reads it at client.version.
 * Requests that need no controller are answered or logged at once. Those that name a controller go
 * through SdkRequestCheck against one snapshot, then reach the source. Answers are appended to out
 * by SdkAnswers. Unreadable or refused packets are only logged, and Log's per-client counter
 * bounds those lines.
 */
#include "sdkserver/SdkRequestHandler.h"

#include "platform/DebugLog.h"
#include "sdkserver/SdkAnswers.h"
#include "sdkserver/SdkControllerSource.h"
#include "sdkserver/SdkRequestCheck.h"
#include "sdkserver/SdkRequestParser.h"

#include <algorithm>
#include <type_traits>

namespace {

// Longest client text kept for the log, in bytes.
constexpr size_t kMaxNameBytes = 64;

// A client's text as the log may show it: no control characters, cut short.
std::string Printable(std::string_view text)
{
    std::string out;
    // Controls and DEL become '?', so a name cannot break or forge log lines.
    for (const char c : text.substr(0, kMaxNameBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    // Not ending in the middle of a UTF-8 sequence.
    if (text.size() > kMaxNameBytes && (static_cast<unsigned char>(text[kMaxNameBytes]) & 0xC0) == 0x80) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
            out.pop_back();
        if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0)
            out.pop_back();
    }
    return out;
}

} // namespace

void SdkRequestHandler::Log(SdkClientState& client, std::string_view text)
{
    // A disabled log counts nothing. Once the count has passed the limit, every later line is
    // dropped here.
    if (client.logged > kLogLinesPerClient || !DebugOutputEnabled())
        return;
    std::string line = "sdk server: client " + std::to_string(client.id);
    if (!client.name.empty())
        line += " (" + client.name + ")";
    line += ": ";
    line += ++client.logged > kLogLinesPerClient ? "more lines about this client are not logged" : text;
    DebugOutput(line);
}

void SdkRequestHandler::Handle(SdkClientState& client, const SdkPacket& packet, std::vector<uint8_t>& out)
{
    // The client's version decides how a mode block is read.
    SdkParseResult parsed = SdkRequestParser::Parse(packet, client.version);
    if (!parsed.request) {
        Log(client, "packet " + std::to_string(packet.id) + " of " + std::to_string(packet.data.size()) +
                        " bytes ignored: " + SdkParseErrorName(parsed.error));
        return;
    }
    SdkRequest& request = *parsed.request;
    std::visit(
        [&](auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, SdkRequest::ControllerCount>) {
                SdkAnswers::ControllerCount(out, m_source.Controllers()->size());
            } else if constexpr (std::is_same_v<T, SdkRequest::ProtocolVersion>) {
                // Later packets use the lower of the two versions. A client asking for 7 is served
                // at 5.
                client.version = std::min(body.clientVersion, SdkProtocol::kServerVersion);
                SdkAnswers::ProtocolVersion(out);
            } else if constexpr (std::is_same_v<T, SdkRequest::ClientName>) {
                // The cleaned name is kept, so every later line about this client shows it safely.
                client.name = Printable(body.name);
                Log(client, "connected");
            } else if constexpr (std::is_same_v<T, SdkRequest::Rescan>) {
                Log(client, "rescan ignored: products are found as they come");
            } else if constexpr (std::is_same_v<T, SdkRequest::ProfileList>) {
                SdkAnswers::ProfileList(out, m_source.ProfileNames());
            } else if constexpr (std::is_same_v<T, SdkRequest::Profile>) {
                // Profiles can only be loaded; save and delete are logged as refused.
                if (body.action == SdkRequest::Profile::Action::Load)
                    m_source.LoadProfile(body.name);
                else
                    Log(client, std::string(body.action == SdkRequest::Profile::Action::Save ? "saving" : "deleting") +
                                    " profile \"" + Printable(body.name) + "\" refused");
            } else if constexpr (std::is_same_v<T, SdkRequest::PluginList>) {
                SdkAnswers::PluginList(out);
            } else if constexpr (std::is_same_v<T, SdkRequest::Segments>) {
                Log(client, "segment change ignored: the layouts are fixed");
            } else if constexpr (std::is_same_v<T, SdkRequest::Unknown>) {
                Log(client, "unknown packet " + std::to_string(body.id) + " ignored");
            } else {
                // The requests that name a controller.
                const SdkControllerSnapshot controllers = m_source.Controllers();
                if (const std::string refusal = SdkRequestCheck::Refusal(request, *controllers); !refusal.empty()) {
                    Log(client, "packet " + std::to_string(packet.id) + " refused: " + refusal);
                    return;
                }
                const SdkController& controller = (*controllers)[request.index];
                if constexpr (std::is_same_v<T, SdkRequest::ControllerData>) {
                    // A version sent in the request wins, capped at the server's. A request
                    // without one uses the version the connection agreed.
                    const uint32_t version =
                        body.version ? std::min(*body.version, SdkProtocol::kServerVersion) : client.version;
                    SdkAnswers::ControllerData(out, request.index, controller, version);
                } else if constexpr (std::is_same_v<T, SdkRequest::ResizeZone>) {
                    Log(client, "zone resize ignored: the layouts are fixed");
                } else if constexpr (std::is_same_v<T, SdkRequest::UpdateLeds>) {
                    // An empty colour list changes nothing, so the source is not called.
                    if (!body.colors.empty())
                        m_source.SetLedColors(controller, 0, body.colors);
                } else if constexpr (std::is_same_v<T, SdkRequest::UpdateZoneLeds>) {
                    if (!body.colors.empty())
                        m_source.SetLedColors(controller, controller.ZoneStart(body.zone), body.colors);
                } else if constexpr (std::is_same_v<T, SdkRequest::UpdateSingleLed>) {
                    // A one-element array lets a single LED share the path that sets a run of
                    // LEDs.
                    const SdkColor color[] = {body.color};
                    m_source.SetLedColors(controller, static_cast<size_t>(body.led), color);
                } else if constexpr (std::is_same_v<T, SdkRequest::SetCustomMode>) {
                    m_source.SetCustomMode(controller);
                } else if constexpr (std::is_same_v<T, SdkRequest::UpdateMode>) {
                    m_source.UpdateMode(controller, static_cast<size_t>(body.mode), body.settings, body.save);
                }
            }
        },
        request.body);
}
