/*
 * Turns one line of text into a plug, unplug or status request and back again. Parse refuses
 * overlong lines, any byte outside printable ASCII, unknown verbs, and plug or unplug given
 * without products; most of these refusals end with the usage text. The product list itself is
 * checked by SimHidBackend::ParseKinds.
 */
#include "sim/SimControlRequest.h"

#include "sim/SimHidBackend.h"

namespace {

constexpr std::string_view kUsage = "use: plug KINDS, unplug KINDS or status [KINDS]";

std::optional<SimControlRequest> Refuse(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

} // namespace

std::optional<SimControlRequest> SimControlRequest::Parse(std::string_view line, std::string* error)
{
    // The length is checked before the final line break is removed, so the break counts toward the
    // limit: 256 bytes plus a line break is refused.
    if (line.size() > kMaxLineBytes)
        return Refuse(error, "The request is longer than " + std::to_string(kMaxLineBytes) + " bytes.");
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    for (const char c : line) {
        // A carriage return is refused as well, so a line ending in CR LF fails here.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return Refuse(error, "The request holds a character other than printable ASCII; " + std::string(kUsage) + ".");
    }
    const size_t space = line.find(' ');
    const std::string_view verb = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);

    SimControlRequest request;
    if (verb == "plug")
        request.verb = Verb::Plug;
    else if (verb == "unplug")
        request.verb = Verb::Unplug;
    else if (verb == "status")
        request.verb = Verb::Status;
    else
        return Refuse(error, "\"" + std::string(verb) + "\" is not a request; " + std::string(kUsage) + ".");

    // A rest made of spaces alone counts as no product list, which leaves kinds empty for status.
    if (rest.find_first_not_of(' ') == std::string_view::npos) {
        if (request.verb != Verb::Status)
            return Refuse(error, "\"" + std::string(verb) + "\" needs the products it acts on; " + std::string(kUsage) + ".");
        return request;
    }
    auto kinds = SimHidBackend::ParseKinds(rest, error);
    if (!kinds)
        return std::nullopt;
    request.kinds = std::move(*kinds);
    return request;
}

std::string SimControlRequest::Text() const
{
    // Example: Plug with mouse and keyboard-receiver gives "plug mouse,keyboard-receiver", and a
    // status request without kinds gives just "status".
    std::string text = verb == Verb::Plug ? "plug" : verb == Verb::Unplug ? "unplug" : "status";
    for (size_t i = 0; i < kinds.size(); ++i) {
        text += i == 0 ? ' ' : ',';
        text += SimKindName(kinds[i]);
    }
    return text;
}
