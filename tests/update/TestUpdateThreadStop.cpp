// Stopping the update thread while its name lookup hangs (this program links
// HangingNameLookup in place of the C library's getaddrinfo).
#include "HangingNameLookup.h"
#include "LocalHttpServer.h"
#include "TempFolder.h"

#include "update/UpdateItemBuilder.h"
#include "update/UpdateThread.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;

// Every test leaves no lookup blocked behind it.
struct ReleaseLookups {
    ~ReleaseLookups() { HangingNameLookup::Release(); }
};

TEST(UpdateThreadStop, StopDoesNotWaitForAHangingNameLookup)
{
    ClearProxyVariables();
    TempFolder folder;
    const ReleaseLookups release;
    UpdateThread thread({std::string("http://") + HangingNameLookup::kHost + "/", {}, folder.PathText()});
    thread.Start(ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}}, 1005)));
    ASSERT_TRUE(HangingNameLookup::WaitForBlocked(1, 30s));

    auto stopped = std::async(std::launch::async, [&] { thread.Stop(); });
    // A generous limit: the bound itself is measured by bench_update_stop.
    const bool inTime = stopped.wait_for(5s) == std::future_status::ready;
    HangingNameLookup::Release();
    stopped.wait();
    EXPECT_TRUE(inTime) << "Stop() waited for the name lookup to answer";
    EXPECT_EQ(thread.Snapshot().State(), UpdateState::Checking);
    // The abandoned lookup ends by itself once the resolver answers.
    EXPECT_TRUE(HangingNameLookup::WaitForBlocked(0, 30s));
}

} // namespace
