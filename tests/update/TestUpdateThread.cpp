/*
 * Tests the background update check: an UpdateThread built from a server URL and a data folder
 * asks a local HTTP server about each item, and its Snapshot model then gives each row's versions
 * and state, the overall state and the last check date. Each test builds items with
 * BuildUpdateItems, starts the thread, waits for it or stops it, and then checks the snapshot, the
 * errors, the requests the server recorded and the date file in the temporary folder. SetUp runs
 * before every thread, so each test works only in its own folder.
 */
#include "LocalHttpServer.h"

#include "update/UpdateItemBuilder.h"
#include "update/UpdateThread.h"
#include "update/UpdateTimeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One model row reduced to the fields the tests compare, so a whole list can be checked with a
// single EXPECT_EQ.
struct Line {
    std::string name;
    std::string current;
    std::string server;
    UpdateRowState state;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const UpdateListModel& model)
{
    std::vector<Line> lines;
    for (const auto& row : model.Rows())
        lines.push_back({row.name, row.currentVersionText, row.serverVersionText, row.state});
    return lines;
}

// Fixture that gives every test its own TempFolder, used both as the data folder of the config and
// as the cache folder.
class UpdateThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the proxy variables so that requests to the local server are not sent through a
        // proxy set in the environment.
        ClearProxyVariables();
        ::setenv("XDG_CACHE_HOME", folder.PathText().c_str(), 1);  // the installer folder
    }

    // The second field is left empty; only the URL and the folder vary between tests.
    UpdateCheckConfig Config(const std::string& url) const { return {url, {}, folder.PathText()}; }
    std::vector<UpdateItem> Items() const
    {
        // Two hardware entries and the program version 1005 give three rows, MS, T62 and AP, and
        // so three requests.
        return ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}, {0x320F, 0x1004, 0x0101}}, 1005));
    }

    TempFolder folder;
};

TEST_F(UpdateThreadTest, EveryItemIsAskedAndListed)
{
    LocalHttpServer server;
    // Answers by the start of the form body, which tells the three items apart.
    server.SetReplyFn([](const RecordedRequest& request) -> std::string {
        if (request.body.starts_with("app_key=MIRVA_1_QX27M58R_MS_1&"))
            return R"({"name":"MS_fw","version":"0106","path":"http://h/ms"})";
        if (request.body.starts_with("app_key=MIRVA_2_"))
            return R"({"name":"T62","version":"0101"})";
        return "<html>not found</html>";  // the program row: a reply that does not parse
    });
    UpdateThread thread(Config(server.BaseUrl()));
    int changes = 0;
    thread.Start(Items(), [&] { ++changes; });
    thread.Wait();

    const UpdateListModel model = thread.Snapshot();
    // MS gets 0106 against 0105 and so needs an update. T62's equal version leaves the server text
    // empty. AP's unreadable reply still ends as UpdateOk, with no error counted.
    EXPECT_EQ(Lines(model), (std::vector<Line>{
                                {"MS", "V0105", "V0106", UpdateRowState::NeedUpdate},
                                {"T62", "V0101", "", UpdateRowState::UpdateOk},
                                {"AP", "V1005", "", UpdateRowState::UpdateOk},
                            }));
    EXPECT_EQ(model.Rows()[0].downloadPath, "http://h/ms");
    // The installer path is built from the "name" field of the reply, below the cache folder that
    // SetUp set.
    EXPECT_TRUE(model.Rows()[0].installerPath.ends_with("/UpdateData/MS_fw.exe"));
    EXPECT_EQ(model.State(), UpdateState::HaveUpdates);
    // The callback given to Start runs at least once while the rows change.
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(thread.Errors().empty());
    ASSERT_EQ(server.Requests().size(), 3u);
    // A finished check stores today's date in the date file.
    EXPECT_EQ(UpdateTimeFile(folder.PathText()).Read(), UpdateTimeFile::FormatDate(std::time(nullptr)));
}

TEST_F(UpdateThreadTest, UnreachableOrUnsetServerFailsEveryItem)
{
    // An empty URL and a port with no listener must end the same way: every row counts as failed.
    for (const std::string& url : {std::string(), "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/"}) {
        SCOPED_TRACE(url);
        UpdateThread thread(Config(url));
        thread.Start(Items());
        thread.Wait();
        const UpdateListModel model = thread.Snapshot();
        // With no answer at all, the overall state is NoInfo rather than UpToDate.
        EXPECT_EQ(model.State(), UpdateState::NoInfo);
        for (const auto& row : model.Rows()) {
            EXPECT_EQ(row.state, UpdateRowState::UpdateOk);
            // Not "up to date": the server never answered.
            EXPECT_TRUE(row.unanswered);
            // The unanswered flag changes the row's text key even though its state is UpdateOk.
            EXPECT_STREQ(UpdateListModel::RowTextKey(row), "UpdateNotCheckedText");
        }
        // One error for each of the three items.
        EXPECT_EQ(thread.Errors().size(), 3u);
    }
}

TEST_F(UpdateThreadTest, EqualVersionsAreUpToDate)
{
    LocalHttpServer server;
    // Only the program request carries version=1005. Each reply repeats the version that was sent,
    // so both rows are equal.
    server.SetReplyFn([](const RecordedRequest& request) -> std::string {
        return request.body.find("version=1005") != std::string::npos ? R"({"name":"AP","version":"1005","version_name":"1.0.0.5"})"
                                                                         : R"({"name":"X","version":"0105"})";
    });
    UpdateThread thread(Config(server.BaseUrl()));
    thread.Start(ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}}, 1005)));
    thread.Wait();
    const UpdateListModel model = thread.Snapshot();
    // A single hardware entry still adds the program row, so two rows.
    EXPECT_EQ(Lines(model), (std::vector<Line>{
                                {"MS", "V0105", "", UpdateRowState::UpdateOk},
                                {"AP", "V1005", "", UpdateRowState::UpdateOk},
                            }));
    for (const auto& row : model.Rows())
        EXPECT_STREQ(UpdateListModel::RowTextKey(row), "UpdateOkText");
    EXPECT_EQ(model.State(), UpdateState::UpToDate);
}

// Stop has to break off a request that is in flight.
TEST_F(UpdateThreadTest, StopEndsACheckWaitingOnASilentServer)
{
    LocalHttpServer server;
    // The server takes requests but never replies, so the first request blocks.
    server.SetSilent(true);
    UpdateThread thread(Config(server.BaseUrl()));  // the default 30 s limits
    thread.Start(Items());
    // Waits until the first request has arrived, so that Stop really hits a request that is
    // blocked.
    while (server.Requests().empty())
        std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    thread.Stop();
    // Far below the 30 s request limits, so Stop did not wait for a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(thread.Snapshot().State(), UpdateState::Checking);
    // Stopping during the first request means the other items are never asked.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateThreadTest, LastCheckDateIsTheStoredOneOrToday)
{
    const std::string today = UpdateTimeFile::FormatDate(std::time(nullptr));
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        std::string shown;
    };
    // Each case writes the file, or leaves it absent, and then runs a check with no items and no
    // URL.
    const Case cases[] = {
        {"no file", nullptr, today},
        {"stored date", R"({"updatelasttime":{"value":"2024-1-9"}})", "2024-1-9"},
        {"no value", R"({"updatelasttime":{}})", today},
        {"not JSON", "garbage", today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = std::filesystem::path(folder.PathText()) / "updatetime.config";
        // Removed before every case, so no case sees the file left by the one before.
        std::filesystem::remove(file);
        if (c.content)
            std::ofstream(file) << c.content;
        UpdateThread thread(Config(""));
        // An empty item list sends no request, so only the date handling runs.
        thread.Start({});
        thread.Wait();
        EXPECT_EQ(thread.Snapshot().LastCheckDate(), c.shown);
        // Worked through the cases: "stored date" has content and a shown date other than today,
        // so the file keeps that date. In "no value" and "not JSON" the shown date is today, so
        // today is written. "no file" also ends with today.
        EXPECT_EQ(UpdateTimeFile(folder.PathText()).Read(), c.content && c.shown != today ? c.shown : today);
    }
}

TEST(UpdateTimeFile, DateHasNoLeadingZeros)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 2 must come out as month 3. Neither month nor day gets a leading
    // zero.
    local.tm_mon = 2;
    local.tm_mday = 7;
    // Noon keeps the day from shifting when mktime corrects for daylight saving time.
    local.tm_hour = 12;
    // -1 lets mktime decide itself whether daylight saving time applies.
    local.tm_isdst = -1;
    EXPECT_EQ(UpdateTimeFile::FormatDate(std::mktime(&local)), "2026-3-7");
}

} // namespace
