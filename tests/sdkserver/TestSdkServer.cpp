/*
 * Runs a real SdkServer against FakeControllerSource over loopback TCP, with SdkTestClient on the
 * other end. The tests cover version negotiation, change notices, malformed packets, time and
 * output limits, leaks, the client limit, port choice, listen addresses, and stop and restart. The
 * fixture gives two controllers and ten ports per process; tests change options before
 * StartServer. Client() connects and negotiates, and Count sends request 0 and reads the
 * controller count. Count serves as the probe that a connection, or the server as a whole, still
 * answers. LogCapture guards its lines with a mutex because the sink and Has may run on different
 * threads.
 */
#include "FakeControllerSource.h"
#include "SdkBlockView.h"
#include "SdkBytes.h"
#include "SdkTestClient.h"
#include "platform/DebugLog.h"
#include "sdkserver/SdkServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A port range of this test process: the tests never depend on 6742 being free.
uint16_t FirstTestPort() { return static_cast<uint16_t>(20000 + (::getpid() % 1200) * 10); }

// With the error_code overload, a folder that cannot be opened gives the end iterator and so a
// count of 0. The tests count /proc/self/fd and /proc/self/task to compare descriptors and
// threads.
size_t Entries(const char* folder)
{
    std::error_code error;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder, error),
                                             std::filesystem::directory_iterator()));
}

// Polls until condition holds or the limit passes.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 10s)
{
    // The condition is tested once more after the last sleep, so a condition that comes true just
    // before the deadline still counts.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class LogCapture {
public:
    LogCapture()
    {
        SetDebugSink([this](std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~LogCapture() { SetDebugSink({}); }
    // True if any captured line contains text anywhere.
    bool Has(std::string_view text) const
    {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class SdkServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two keyboards: 100 LEDs with source id 1 and 20 LEDs with source id 2, so Count answers
        // 2 by default.
        source.SetControllers({SdkTestKeyboard(100, 1), SdkTestKeyboard(20, 2)});
        options.firstPort = FirstTestPort();
        // Ten ports from the process's own start, enough for the port test's second server.
        options.lastPort = static_cast<uint16_t>(options.firstPort + 9);
    }

    void StartServer()
    {
        // ASSERT here leaves only this helper; the calling test carries on after a failed start.
        ASSERT_TRUE(server.Start(options)) << server.ErrorText();
    }

    // Connects a client that has asked for version (none: a version 0 client that never asks).
    std::unique_ptr<SdkTestClient> Client(std::optional<uint32_t> version = 5)
    {
        auto client = std::make_unique<SdkTestClient>();
        EXPECT_TRUE(client->Connect(server.Port()));
        // Without a version no packet 40 is sent, so the server keeps the client at version 0.
        if (version) {
            client->Send(SdkPacketBytes(0, 40, SdkBytes().U32(*version).bytes));
            const auto answer = client->Receive();
            // The server answers with 5 whatever was asked, which the asked-9 case relies on.
            EXPECT_TRUE(answer && answer->id == 40 && answer->data == SdkBytes().U32(5).bytes);
        }
        return client;
    }

    // The controller count as the client is answered, or -1 without an answer.
    static long Count(SdkTestClient& client)
    {
        // Request 0 with no data; the answer's four bytes are the count.
        if (!client.Send(SdkPacketBytes(0, 0)))
            return -1;
        const auto answer = client.Receive();
        if (!answer || answer->id != 0 || answer->data.size() != 4)
            return -1;
        return SdkU32At(answer->data, 0);
    }

    FakeControllerSource source;
    SdkServerOptions options;
    // Declared after source, so the server is built with a source that already exists and is
    // destroyed before it.
    SdkServer server{source};
};

} // namespace

TEST_F(SdkServerTest, ClientsGetCountAndControllersAtTheVersionTheyNegotiated)
{
    StartServer();
    struct Case {
        std::optional<uint32_t> asks;
        uint32_t speaks;
    };
    // Asking 9 ends at version 5, the highest the server speaks.
    for (const Case c : {Case{std::nullopt, 0}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{9, 5}}) {
        SCOPED_TRACE(c.speaks);
        auto client = Client(c.asks);
        EXPECT_EQ(Count(*client), 2);
        // A version 0 client sends no data with its request; the others the version both speak.
        client->Send(SdkPacketBytes(0, 1, c.asks ? SdkBytes().U32(c.speaks).bytes : std::vector<uint8_t>{}));
        const auto answer = client->Receive();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->id, 1u);
        EXPECT_EQ(answer->index, 0u);
        // The block must parse exactly at the negotiated version: the vendor appears from 1 and
        // mode brightness from 3, else empty and 0.
        const auto view = SdkBlockView::Read(answer->data, c.speaks);
        ASSERT_TRUE(view) << "the block reads whole at version " << c.speaks;
        EXPECT_EQ(view->name, "Test keyboard");
        EXPECT_EQ(view->vendor, c.speaks >= 1 ? "Test vendor" : "");
        ASSERT_EQ(view->modes.size(), 3u);
        EXPECT_EQ(view->modes[1].brightness, c.speaks >= 3 ? 60u : 0u);
        ASSERT_EQ(view->zones.size(), 2u);
        // Zone 0 is 9 rows by 10 columns, the 90 keys of the 100.
        EXPECT_EQ(view->zones[0].height, 9u);
        EXPECT_EQ(view->zones[0].width, 10u);
        EXPECT_EQ(view->ledNames.at(5), "Key 5");
        EXPECT_EQ(view->colors.size(), 100u);

        // Index 1 asks for the second controller, and the answer must echo that index.
        client->Send(SdkPacketBytes(1, 1, SdkBytes().U32(c.speaks).bytes));
        const auto second = client->Receive();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->index, 1u);
    }
}

TEST_F(SdkServerTest, EveryClientFromVersionOneHearsThatTheListChanged)
{
    StartServer();
    auto old = Client(std::nullopt);
    auto v1 = Client(1);
    auto v5 = Client(5);
    auto v5b = Client(5);
    source.SetControllers({SdkTestKeyboard(100, 1), SdkTestKeyboard(20, 2), SdkTestKeyboard(10, 3)});
    // The source is updated first, so clients asking after the notice see three controllers.
    server.ControllersChanged();
    for (SdkTestClient* client : {v1.get(), v5.get(), v5b.get()}) {
        const auto note = client->Receive();
        ASSERT_TRUE(note);
        // The change notice is id 100 with no data, sent only to clients at version 1 or above.
        EXPECT_EQ(note->id, 100u);
        EXPECT_TRUE(note->data.empty());
        EXPECT_EQ(Count(*client), 3);
    }
    // The version 0 client's next packet is the answer to its question, nothing before it.
    EXPECT_EQ(Count(*old), 3);
}

TEST_F(SdkServerTest, ChangesReachTheSourceAndHostilePacketsLeaveTheServerAnswering)
{
    StartServer();
    auto good = Client(3);
    SdkBytes oversized;
    // A well-formed header whose data size is one byte over 1 MiB.
    oversized.Raw("ORGB").U32(0).U32(1050).U32((1u << 20) + 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool closes;
    };
    // Framing faults close the connection; faults in a packet's data only drop that packet.
    const Case cases[] = {
        {"bad magic", SdkBytes().Raw("GET / HTTP/1.0\r\n\r\n").bytes, true},
        {"over 1 MiB", oversized.bytes, true},
        {"name without NUL", SdkPacketBytes(0, 50, SdkBytes().Raw("abc").bytes), false},
        {"10 000 LEDs for 100", SdkPacketBytes(0, 1050, SdkLedsData(10000)), false},
        {"LED count beyond the data", SdkPacketBytes(0, 1050, SdkBytes().U32(10).U16(500).U32(1).bytes), false},
        {"controller out of range", SdkPacketBytes(7, 1100), false},
        {"unknown id", SdkPacketBytes(0, 5000, std::vector<uint8_t>(1000, 'O')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client per case, because the framing cases end their connection.
        auto hostile = Client(3);
        ASSERT_TRUE(hostile->Send(c.bytes));
        if (c.closes)
            EXPECT_TRUE(hostile->ClosedWithin(5s));
        else
            EXPECT_EQ(Count(*hostile), 2) << "the packet was ignored, the connection serves on";
        // The other client keeps being answered whatever the hostile one sent.
        EXPECT_EQ(Count(*good), 2);
    }
    // None of the hostile packets reached the source.
    EXPECT_TRUE(source.Calls().empty());

    // Controller index 1 maps to source id 2 and its 20 LEDs.
    good->Send(SdkPacketBytes(1, 1050, SdkLedsData(20, 0x00FF00)));
    good->Send(SdkPacketBytes(0, 1052, SdkBytes().I32(3).U32(0xFF).bytes));
    const auto calls = source.WaitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sourceId, 2u);
    EXPECT_EQ(calls[0].colors, std::vector<SdkColor>(20, 0x00FF00));
    EXPECT_EQ(calls[1].sourceId, 1u);
    EXPECT_EQ(calls[1].index, 3u);
}

TEST_F(SdkServerTest, SilentAndHalfSentClientsAreDroppedWhileOthersAreServed)
{
    // Short limits so silent and half-sent clients are dropped quickly.
    options.limits.firstPacket = 300ms;
    options.limits.packet = 300ms;
    StartServer();
    SdkTestClient silent;
    ASSERT_TRUE(silent.Connect(server.Port()));
    SdkTestClient halfHeader;
    ASSERT_TRUE(halfHeader.Connect(server.Port()));
    // Magic and index only, stopping inside the header.
    halfHeader.Send(SdkBytes().Raw("ORGB").U32(0).bytes);
    // Spoke once, then stopped in the middle of a packet's data.
    auto halfData = Client(5);
    // A full header announcing 6 bytes of data, none of which follow.
    halfData->Send(SdkBytes().Raw("ORGB").U32(0).U32(1050).U32(10).U32(6).bytes);

    auto good = Client(5);
    EXPECT_EQ(Count(*good), 2) << "answered while the others hang";
    EXPECT_TRUE(silent.ClosedWithin(10s));
    EXPECT_TRUE(halfHeader.ClosedWithin(10s));
    EXPECT_TRUE(halfData->ClosedWithin(10s));
    // A client that has spoken may wait between packets as long as it likes.
    std::this_thread::sleep_for(2 * options.limits.packet);
    EXPECT_EQ(Count(*good), 2);
}

TEST_F(SdkServerTest, AClientThatStopsReadingIsDroppedAtTheOutputBoundOrTheTimeLimit)
{
    source.SetControllers({SdkTestKeyboard(2000, 1)});  // answers of about 40 kB
    struct Case {
        const char* name;
        size_t output;
        std::chrono::milliseconds write;
        int requests;  // 0: until dropped
        const char* logged;
    };
    // Each case leaves the other limit far away. 10 minutes cannot pass before the 256 KiB bound
    // fills, and 200 answers of about 40 kB (8 MB) stay under 64 MiB, so only time can end the
    // connection.
    const Case cases[] = {
        {"the bound", 256 * 1024, 10min, 0, "not reading its answers"},
        {"the time limit", 64u << 20, 300ms, 200, "answers not taken within the time limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.limits.output = c.output;
        options.limits.write = c.write;
        StartServer();
        LogCapture log;
        SdkTestClient deaf;
        ASSERT_TRUE(deaf.Connect(server.Port(), "127.0.0.1", 4096));
        const auto request = SdkPacketBytes(0, 1);
        bool refused = false;
        // Capped at 20000 requests. The 5 ms pause every 100 sends gives the server time to read
        // and queue answers.
        for (int i = 0; (c.requests == 0 || i < c.requests) && i < 20000 && !refused; ++i) {
            // A failed send means the server has already closed the connection.
            refused = !deaf.Send(request);
            if (i % 100 == 99)
                std::this_thread::sleep_for(5ms);
        }
        // Only the bound case is closed while still sending; the time case sends all 200 and is
        // dropped later.
        EXPECT_EQ(refused, c.requests == 0);
        auto good = Client(5);
        // This source has one controller.
        EXPECT_EQ(Count(*good), 1) << "answered while the other's answers wait";
        EXPECT_TRUE(Eventually([&] { return log.Has(c.logged); }));
        EXPECT_TRUE(deaf.ClosedWithin(10s));
    }
}

TEST_F(SdkServerTest, AThousandConnectionsLeaveNoDescriptorOrThreadBehind)
{
    StartServer();
    {
        // A full round trip before the baseline, so anything the server opens on its first
        // connection is already counted.
        auto warm = Client(5);
        EXPECT_EQ(Count(*warm), 2);
    }
    ASSERT_TRUE(Eventually([&] { return Entries("/proc/self/fd") > 0; }));
    std::this_thread::sleep_for(100ms);
    const size_t descriptors = Entries("/proc/self/fd");
    const size_t threads = Entries("/proc/self/task");
    // In batches of 50 open at once, each batch gone from the server before the next.
    for (int batch = 0; batch < 20; ++batch) {
        {
            // Destroyed at the end of the block, closing all 50 before the descriptor check.
            std::vector<SdkTestClient> clients(50);
            for (size_t i = 0; i < clients.size(); ++i) {
                ASSERT_TRUE(clients[i].Connect(server.Port()));
                // Some ask and leave without reading, some leave half a header, some say nothing.
                if (i % 3 == 0)
                    clients[i].Send(SdkPacketBytes(0, 1));
                else if (i % 3 == 1)
                    clients[i].Send(SdkBytes().Raw("ORG").bytes);
            }
            // Answered once the server has taken every connection before it from the queue.
            auto last = Client(5);
            ASSERT_EQ(Count(*last), 2);
        }
        // Each batch must return to the baseline count, so one leaked descriptor per connection
        // fails in the first batch.
        ASSERT_TRUE(Eventually([&] { return Entries("/proc/self/fd") == descriptors; }))
            << "batch " << batch << ": " << Entries("/proc/self/fd") << " descriptors, " << descriptors << " before";
    }
    EXPECT_EQ(Entries("/proc/self/task"), threads);
    auto good = Client(5);
    EXPECT_EQ(Count(*good), 2);
}

TEST_F(SdkServerTest, ClientsBeyondTheLimitAreTurnedAwayAndTheOthersServed)
{
    // Two clients at most; the third connection is closed.
    options.maxClients = 2;
    StartServer();
    auto first = Client(5);
    auto second = Client(5);
    SdkTestClient third;
    ASSERT_TRUE(third.Connect(server.Port()));
    EXPECT_TRUE(third.ClosedWithin(5s));
    EXPECT_EQ(Count(*first), 2);
    second.reset();
    // The place is free again once the server has seen the second one go.
    EXPECT_TRUE(Eventually([&] {
        // Each poll opens its own client, since a turned-away connection is closed and cannot be
        // reused.
        SdkTestClient next;
        return next.Connect(server.Port()) && Count(next) == 2;
    }));
}

TEST_F(SdkServerTest, ATakenPortGivesTheNextAndAFullRangeSaysSo)
{
    StartServer();
    FakeControllerSource other;
    SdkServer second(other);
    // Same range while the first server holds its port, so the second must bind a later one.
    ASSERT_TRUE(second.Start(options)) << second.ErrorText();
    EXPECT_GT(second.Port(), server.Port());
    EXPECT_LE(second.Port(), options.lastPort);
    SdkTestClient client;
    ASSERT_TRUE(client.Connect(second.Port()));
    client.Send(SdkPacketBytes(0, 0));
    const auto answer = client.Receive();
    ASSERT_TRUE(answer);
    // The other source was given no controllers, so the count is 0.
    EXPECT_EQ(SdkU32At(answer->data, 0), 0u) << "the second server's own source";

    SdkServerOptions full = options;
    // A range of only the taken port leaves nothing free, and the error text names that port.
    full.firstPort = full.lastPort = server.Port();
    SdkServer third(other);
    EXPECT_FALSE(third.Start(full));
    EXPECT_EQ(third.Error(), SdkServerError::NoFreePort);
    EXPECT_NE(third.ErrorText().find(std::to_string(server.Port())), std::string::npos) << third.ErrorText();
    EXPECT_FALSE(third.Running());

    SdkServerOptions named = options;
    // A host name rather than a numeric address is refused as BadAddress, using the same server
    // after its failed start.
    named.addresses = {"localhost"};
    EXPECT_FALSE(third.Start(named));
    EXPECT_EQ(third.Error(), SdkServerError::BadAddress);
}

TEST_F(SdkServerTest, ListensOnLoopbackOnlyUnlessGivenAnAddress)
{
    StartServer();
    const auto& addresses = server.Addresses();
    ASSERT_FALSE(addresses.empty());
    // Loopback IPv4 comes first; ::1 may follow, and each listed address must accept clients.
    EXPECT_EQ(addresses[0], "127.0.0.1");
    for (const std::string& address : addresses) {
        EXPECT_TRUE(address == "127.0.0.1" || address == "::1") << address;
        SdkTestClient client;
        ASSERT_TRUE(client.Connect(server.Port(), address));
        EXPECT_EQ(Count(client), 2);
    }

    SdkServerOptions explicitAddress = options;
    explicitAddress.addresses = {"127.0.0.1"};
    FakeControllerSource other;
    SdkServer only(other);
    ASSERT_TRUE(only.Start(explicitAddress)) << only.ErrorText();
    EXPECT_EQ(only.Addresses(), std::vector<std::string>{"127.0.0.1"});
}

TEST_F(SdkServerTest, StopEndsEveryClientAndTheThreadAndTheServerStartsAgain)
{
    // Counted before Start, so after Stop the server must have ended every thread it began.
    const size_t threads = Entries("/proc/self/task");
    StartServer();
    auto spoken = Client(5);
    SdkTestClient half;
    ASSERT_TRUE(half.Connect(server.Port()));
    half.Send(SdkBytes().Raw("ORGB").bytes);
    SdkTestClient deaf;
    ASSERT_TRUE(deaf.Connect(server.Port(), "127.0.0.1", 4096));
    // Answers pile up unread, so Stop must also end a connection with pending output.
    for (int i = 0; i < 50; ++i)
        deaf.Send(SdkPacketBytes(0, 1));
    EXPECT_EQ(Count(*spoken), 2);

    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_TRUE(spoken->ClosedWithin(5s));
    EXPECT_TRUE(half.ClosedWithin(5s));
    EXPECT_EQ(Entries("/proc/self/task"), threads);

    // The same server object must start again after Stop and serve new clients.
    StartServer();
    auto again = Client(5);
    EXPECT_EQ(Count(*again), 2);
}
