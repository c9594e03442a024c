// Runs the built gaming-device-cli's update-check against a local server.
#include "CliRun.h"
#include "LocalHttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test gets a fresh TempFolder, and the config, data and cache homes point inside it, so the
// CLI finds only the settings a test writes there.
class UpdateCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearProxyVariables();
        // Keep the user's own settings and data out of the run.
        ::setenv("XDG_CONFIG_HOME", (folder.PathText() + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder.PathText() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder.PathText() + "/cache").c_str(), 1);
    }

    TempFolder folder;
};

TEST_F(UpdateCliTest, PrintsOneLinePerRowAndTheOverallState)
{
    LocalHttpServer server;
    // The mouse firmware query, whose key and hex version 105 start the body, gets a newer "0106".
    // Any other query gets the program's own 1005 back.
    server.SetReplyFn([](const RecordedRequest& request) -> std::string {
        if (request.body.starts_with("app_key=MIRVA_1_QX27M58R_MS_1&version=105"))
            return R"({"name":"MS","version":"0106"})";
        return R"({"name":"AP","version":"1005","version_name":"1.0.0.5"})";
    });
    const CliRun run = RunCliLine("--simulate mouse,headset --data-root " + folder.PathText() + "/root update-check --update-server " +
        server.BaseUrl());
    EXPECT_EQ(run.status, 0) << run.err;
    // Each row prints its name, current version, server version and status. The server version is
    // filled only on status 1 rows, hence the double space on AP's status 7 row. The headset given
    // to --simulate gets no row.
    EXPECT_EQ(run.out, "MS V0105 V0106 1\nAP V1005  7\nstate 1\n");
    ASSERT_EQ(server.Requests().size(), 2u);
    // The program row sends its version in decimal, and the body ends with the terminating zero
    // byte.
    EXPECT_EQ(server.Requests()[1].body, std::string("app_key=MIRVA_0_ALL_MS_1&version=1005") + '\0');
    // A successful check leaves updatetime.config in the data root.
    EXPECT_TRUE(std::filesystem::exists(folder.PathText() + "/root/updatetime.config"));
}

TEST_F(UpdateCliTest, ServerAndCertificateComeFromTheSettingsFile)
{
    // The server answers over TLS with a self-signed certificate, so a client trusts it only when
    // given cert.certFile.
    const TestCertificate cert = MakeSelfSignedCertificate(folder.PathText(), "server");
    LocalHttpServer server(cert);
    server.SetReplyFn([](const RecordedRequest& request) -> std::string {
        if (request.body.find("_ALL_") != std::string::npos)
            return R"({"name":"AP","version":"1006","version_name":"1.0.0.6"})";
        return R"({"name":"T62","version":"0101"})";
    });
    std::filesystem::create_directories(folder.PathText() + "/config/Gaming device");
    // The settings file sits under the XDG_CONFIG_HOME set in SetUp. Neither server nor CA file is
    // passed on the command line here.
    std::ofstream(folder.PathText() + "/config/Gaming device/settings.json")
        << "{\"UpdateServer\":\"" << server.BaseUrl() << "\",\"UpdateCaFile\":\"" << cert.certFile.string() << "\"}";

    CliRun run = RunCliLine("--simulate mousepad update-check");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "T62 V0101  7\nAP V1005 1.0.0.6 1\nstate 1\n");

    // Without the extra certificate the server's own is not trusted.
    std::ofstream(folder / "none.pem").flush();
    // --ca-file takes the place of the settings file's certificate. No query succeeds, so every
    // row shows status 7, the state is 2 and the exit status is 1.
    run = RunCliLine("--simulate mousepad update-check --ca-file " + (folder / "none.pem").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "T62 V0101  7\nAP V1005  7\nstate 2\n");
    EXPECT_NE(run.err.find("update server not reached"), std::string::npos) << run.err;
}

TEST_F(UpdateCliTest, WithoutAServerEveryItemFails)
{
    // Neither settings nor arguments give a server, so each row fails without a request.
    const CliRun run = RunCliLine("--simulate keyboard update-check");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "KB V0107  7\nAP V1005  7\nstate 2\n");
    EXPECT_NE(run.err.find("no update server is set"), std::string::npos) << run.err;
}

TEST_F(UpdateCliTest, UnreadableCertificateFileIsReported)
{
    // A pipe is not waited on, /dev/zero not read for ever.
    ASSERT_EQ(::mkfifo((folder / "pipe.crt").c_str(), 0600), 0);
    for (const std::string& file :
         {folder.PathText() + "/none.crt", folder.PathText() + "/pipe.crt", std::string("/dev/zero")}) {
        const CliRun run =
            RunCliLine("--simulate mouse update-check --update-server https://127.0.0.1:1/ --ca-file " + file);
        // Exit status 2 with no output shows the run stops on the CA file before any row is
        // printed; port 1 is never reached.
        EXPECT_EQ(run.status, 2) << file;
        EXPECT_EQ(run.out, "") << file;
        EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
    }
}

} // namespace
