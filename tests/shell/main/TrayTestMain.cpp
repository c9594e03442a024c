#include "PrivateDesktop.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

// The tray tests need a real X server and session bus: the program's own,
// started here before the application (listing the tests needs neither).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const PrivateDesktop desktop;
    if (!desktop.Problem().empty()) {
        std::fprintf(stderr, "%s\n", desktop.Problem().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
