/*
 * Drives the program through its accessibility interface to switch on the SDK server, then checks
 * the result from outside with a raw TCP client that speaks a minimal version-0 form of the wire
 * protocol. FreePort picks a loopback port. The test types that port into the settings, quits, and
 * reads settings.json to confirm both values were stored. After a restart, SdkClient asks for the
 * controller count and the first controller's block, retrying with WaitUntil until the server
 * answers. The box is then turned off, and after another restart the port must refuse connections.
 */
#include "JourneyFixture.h"

#include "platform/UniqueFd.h"

#include <QFile>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

const QString kServe = S("Serve lighting to OpenRGB clients");

// A port nothing listens on now.
uint16_t FreePort()
{
    // The zero-initialised address has port 0, so bind lets the kernel pick a free ephemeral port
    // and getsockname reads back which one. The socket closes when fd leaves scope, so the program
    // can then bind that port. A failed bind or getsockname returns 0, which the test asserts
    // against.
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Writes little-endian, for example 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get32(const uint8_t* bytes)
{
    // The inverse of Put32. bytes[3] is widened to uint32_t before the 24-bit shift, so a top byte
    // of 0x80 or more does not shift into the sign bit of a promoted int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// An SDK client of its own (protocol version 0): what the server on port
// lists, the name block of each controller; nothing when nobody answers.
class SdkClient {
public:
    explicit SdkClient(uint16_t port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Two-second send and receive timeouts turn a silent server into a failed Read instead of
        // a hang.
        timeval limit{2, 0};
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A refused connect leaves m_connected false, and every later Ask then returns nullopt
        // without sending.
        m_connected = ::connect(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool Connected() const { return m_connected; }

    std::optional<uint32_t> Count()
    {
        const auto data = Ask(0, 0);
        // The count reply must be exactly one 32-bit value. Any other size is treated as no
        // answer.
        if (!data || data->size() != 4)
            return std::nullopt;
        return Get32(data->data());
    }
    // Controller index's block as bytes (its name among them).
    std::optional<std::string> Controller(uint32_t index)
    {
        const auto data = Ask(index, 1);
        if (!data)
            return std::nullopt;
        return std::string(data->begin(), data->end());
    }

private:
    // The request is 16 bytes: the magic, the device index, the packet id and a zero data length.
    // The reply header has the same layout, with its id at offset 8 and its length at offset 12.
    // Only the id and a length of at most 1 MiB (1 << 20 bytes) are checked before the buffer is
    // allocated.
    std::optional<std::vector<uint8_t>> Ask(uint32_t index, uint32_t id)
    {
        std::vector<uint8_t> packet{'O', 'R', 'G', 'B'};
        Put32(packet, index);
        Put32(packet, id);
        Put32(packet, 0);
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process; the short
        // send is reported instead.
        if (!m_connected || ::send(m_fd.Get(), packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size()))
            return std::nullopt;
        std::array<uint8_t, 16> header{};
        if (!Read(header.data(), header.size()) || Get32(&header[8]) != id || Get32(&header[12]) > (1u << 20))
            return std::nullopt;
        std::vector<uint8_t> data(Get32(&header[12]));
        if (!Read(data.data(), data.size()))
            return std::nullopt;
        return data;
    }
    bool Read(uint8_t* into, size_t size)
    {
        // recv may return fewer bytes than asked, so the loop runs until size bytes arrive. A
        // return of 0 (peer closed) or -1 (including the receive timeout) gives false.
        for (size_t got = 0; got < size;) {
            const ssize_t n = ::recv(m_fd.Get(), into + got, size - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

    UniqueFd m_fd;
    bool m_connected = false;
};

class SdkServerJourney : public JourneyFixture {
protected:
    QJsonObject Settings() const
    {
        // The settings live under config, two folders above the data folder. A missing or
        // unreadable file yields an empty object, so value() lookups fall back to their defaults.
        QFile file(QString::fromStdString(
            (DataFolder().parent_path().parent_path() / "config" / "Gaming device" / "settings.json").string()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void OpenSettings()
    {
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Settings and updates")));
        WaitFor(S("check box"), kServe);
    }
};

TEST_F(SdkServerJourney, TheServerTurnedOnInTheSettingsServesAfterARestartAndIsGoneWhenTurnedOff)
{
    Products(S("keyboard"));
    const uint16_t port = FreePort();
    ASSERT_NE(port, 0);

    // On, on a port of the user's choosing, by real key presses and clicks.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(ClickLabelled(S("spin button"), S("Port")));
    ASSERT_NO_FATAL_FAILURE(Key(S("ctrl+a")));
    ASSERT_NO_FATAL_FAILURE(Type(QString::number(port)));
    ASSERT_NO_FATAL_FAILURE(Key(S("Return")));
    ASSERT_NO_FATAL_FAILURE(Click(S("check box"), kServe));
    // Waits for the box to show checked before pressing Escape, so the change has been taken
    // before the dialog closes.
    WaitFor(S("check box"), kServe, [](const Accessible& box) { return box.Checked(); });
    ASSERT_NO_FATAL_FAILURE(Key(S("Escape")));
    ASSERT_NO_FATAL_FAILURE(Quit());
    // Read after Quit, so the file holds what the session saved on exit.
    EXPECT_EQ(Settings().value(S("SdkServer")).toBool(), true);
    EXPECT_EQ(Settings().value(S("SdkServerPort")).toInt(), port);

    // After a restart a client finds the keyboard on that port.
    ASSERT_NO_FATAL_FAILURE(Start());
    std::optional<std::string> keyboard;
    EXPECT_TRUE(WaitUntil([&] {
        // Each attempt uses a fresh client, because the server may not be listening yet on earlier
        // tries. keyboard is set only when at least one controller is listed.
        SdkClient client(port);
        const auto count = client.Count();
        if (count && *count >= 1)
            keyboard = client.Controller(0);
        return keyboard.has_value();
    })) << "nobody lists controllers on port " << port;
    // value_or("") turns a missing block into a failed find instead of an exception.
    EXPECT_NE(keyboard.value_or("").find("Keyboard"), std::string::npos);

    // The window shows it on; turned off, and after a restart the port is closed.
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_TRUE(Find(S("check box"), kServe).Checked());
    ASSERT_NO_FATAL_FAILURE(Click(S("check box"), kServe));
    WaitFor(S("check box"), kServe, [](const Accessible& box) { return !box.Checked(); });
    EXPECT_FALSE(SdkClient(port).Connected()) << "still served after it was turned off";
    ASSERT_NO_FATAL_FAILURE(Key(S("Escape")));
    ASSERT_NO_FATAL_FAILURE(Quit());
    // The default of true makes a missing key fail the check rather than pass it.
    EXPECT_EQ(Settings().value(S("SdkServer")).toBool(true), false);

    ASSERT_NO_FATAL_FAILURE(Start());
    // A combo box with a non-empty name signals that the window is up before the port is probed.
    WaitFor(S("combo box"), S("*"), [](const Accessible& a) { return !a.name.isEmpty(); });
    EXPECT_FALSE(SdkClient(port).Connected()) << "served after a restart with the server off";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
