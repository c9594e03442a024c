/*
 * Checks what arrives over the session bus and turns it into plain values. A game message name
 * with its two numbers becomes a GameEvent, or an error that lists the known names. A list of
 * selectors becomes one compact JSON object. Neither function keeps any state.
 */
#include "platform/BusRequests.h"

#include <json/value.h>
#include <json/writer.h>

namespace BusRequests {

GameEventResult ParseGameEvent(std::string_view name, uint32_t wparam, uint32_t lparam)
{
    GameEventResult result;
    for (const std::string_view known : kGameEvents)
        if (name == known) {
            GameEvent event;
            // wparam 0, 1 or 2 applies, and only 0 also remembers. For example, wparam 1 with
            // lparam 0x1234 gives applies, not remember, effect 0x34.
            event.applies = wparam <= 2;
            event.remember = wparam == 0;
            event.effect = static_cast<uint8_t>(lparam & 0xFF);
            result.event = event;
            return result;
        }
    // This is reached only when no name matched: the names are joined with ", " in kGameEvents
    // order.
    std::string valid;
    for (const std::string_view known : kGameEvents)
        valid += (valid.empty() ? "" : ", ") + std::string(known);
    result.error = "unknown game event; the names are " + valid;
    return result;
}

std::string DescribeJson(std::string_view program, uint32_t version, const std::vector<Selector>& selectors)
{
    Json::Value document(Json::objectValue);
    document["program"] = std::string(program);
    document["version"] = version;
    Json::Value& header = document["header"] = Json::Value(Json::arrayValue);
    for (const int value : {2, 3, 0, 2})
        header.append(value);
    Json::Value& rows = document["selectors"] = Json::Value(Json::arrayValue);
    for (const Selector& selector : selectors) {
        Json::Value row(Json::objectValue);
        row["vendorId"] = selector.vendorId;
        row["productId"] = selector.productId;
        row["kind"] = selector.kind;
        rows.append(row);
    }
    Json::StreamWriterBuilder writer;
    // Empty indentation makes the writer put the whole document on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, document);
}

} // namespace BusRequests
