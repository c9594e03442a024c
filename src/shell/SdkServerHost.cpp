/*
 * Owns the SDK server and the device source it serves. Start and Apply read settings.json; Apply
 * also stores the changed values when the file loaded. Both end in Run, which always stops the
 * running server and resets the status. When enabled, Run creates the source and the server and
 * records either the listening port or the error. Stop destroys the server before the source, and
 * Status returns the last recorded state.
 */
#include "shell/SdkServerHost.h"

#include "platform/AppSettings.h"
#include "platform/DebugLog.h"
#include "sdkserver/SdkServer.h"
#include "sdkserver/SdkServerSettings.h"
#include "sdkserver/devices/DeviceSdkSource.h"

namespace {

void Log(const std::string& text) { DebugOutput("OpenRGB SDK server " + text); }

} // namespace

SdkServerHost::SdkServerHost(CDeviceManager& devices, HidBackend& backend) : m_devices(devices), m_backend(backend) {}

SdkServerHost::~SdkServerHost() { Stop(); }

void SdkServerHost::Start(bool once, std::optional<uint16_t> port)
{
    AppSettings file;
    file.Load();
    const SdkServerSettings settings = SdkServerSettings::Read(file);
    // Example: settings disabled, once true and no port given: the server runs on the settings'
    // port for this run only, and settings.json is left unchanged.
    Run(settings.enabled || once, port.value_or(settings.port));
}

void SdkServerHost::Apply(bool enabled, uint16_t port)
{
    AppSettings file;
    const bool readable = file.Load();
    SdkServerSettings settings = SdkServerSettings::Read(file);
    settings.enabled = enabled;
    // A port of 0 is stored and used as the default port.
    settings.port = port == 0 ? SdkServerSettings::kDefaultPort : port;
    // A file that does not read as settings is left as it is (and the user told).
    if (readable) {
        settings.Store(file);
        file.Save();
    } else {
        file.ReportDamaged();
    }
    Run(settings.enabled, settings.port);
}

void SdkServerHost::Run(bool enabled, uint16_t port)
{
    Stop();
    m_status = {};
    m_status.enabled = enabled;
    m_status.port = port;
    if (!enabled)
        return;
    AppSettings file;
    file.Load();
    // The file is read again for the other options and only the port is overridden, so a one-run
    // port from Start is used without being stored.
    SdkServerSettings settings = SdkServerSettings::Read(file);
    settings.port = port;
    m_source = std::make_unique<DeviceSdkSource>(m_devices, m_backend);
    m_server = std::make_unique<SdkServer>(*m_source);
    // On failure both objects are destroyed. The status keeps the error text and whether no port
    // was free, and listening stays 0 from the reset above.
    if (!m_server->Start(settings.Options())) {
        m_status.noFreePort = m_server->Error() == SdkServerError::NoFreePort;
        m_status.error = QString::fromStdString(m_server->ErrorText());
        Log("not started: " + m_server->ErrorText());
        m_server.reset();
        m_source.reset();
        return;
    }
    m_status.listening = m_server->Port();
    m_source->Watch(m_server.get());
    Log(SdkServerListeningText(*m_server, port));
}

SdkServerStatus SdkServerHost::Status() const { return m_status; }

void SdkServerHost::Stop()
{
    // The server's thread asks the source: it ends first.
    m_server.reset();
    // Only listening is cleared; enabled, port and error stay for Status.
    m_source.reset();
    m_status.listening = 0;
}
