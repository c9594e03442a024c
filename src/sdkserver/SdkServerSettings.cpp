/*
 * Converts between the app settings and the server's options. Read takes each value only when its
 * type and range fit. Options turns the first port into a range of kFurtherPorts more ports.
 * SdkServerListeningText builds the log line from what the running server reports.
 */
#include "sdkserver/SdkServerSettings.h"

#include "platform/AppSettings.h"

#include <algorithm>

SdkServerSettings SdkServerSettings::Read(const AppSettings& settings)
{
    SdkServerSettings read;
    const Json::Value& enabled = settings.Value(kEnabled);
    read.enabled = enabled.isBool() && enabled.asBool();
    const Json::Value& port = settings.Value(kPort);
    // A port of 0, one above 65535 or a non-integer value keeps kDefaultPort.
    if (port.isIntegral() && port.asInt64() >= 1 && port.asInt64() <= 65535)
        read.port = static_cast<uint16_t>(port.asInt64());
    const Json::Value& address = settings.Value(kAddress);
    if (address.isString() && !address.asString().empty()) {
        read.addresses.push_back(address.asString());
    } else if (address.isArray()) {
        for (const Json::Value& item : address)
            if (item.isString() && !item.asString().empty())
                read.addresses.push_back(item.asString());
    }
    return read;
}

void SdkServerSettings::Store(AppSettings& settings) const
{
    settings.SetValue(kEnabled, Json::Value(enabled));
    settings.SetValue(kPort, Json::Value(static_cast<int>(port)));
}

SdkServerOptions SdkServerSettings::Options() const
{
    SdkServerOptions options;
    options.addresses = addresses;
    options.firstPort = port;
    // The sum is taken in 32 bits so the cap holds: 6742 gives 6752, and 65530 gives 65535 instead
    // of wrapping.
    options.lastPort = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{port} + kFurtherPorts, 65535));
    return options;
}

std::string SdkServerListeningText(const SdkServer& server, uint16_t wanted)
{
    std::string text = "listening on ";
    for (size_t i = 0; i < server.Addresses().size(); ++i)
        text += (i ? ", " : "") + server.Addresses()[i];
    text += " port " + std::to_string(server.Port());
    if (server.Port() != wanted)
        text += " (" + std::to_string(wanted) + " was taken)";
    return text;
}
