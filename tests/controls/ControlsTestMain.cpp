#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need an application object; the platform comes from the
// environment (offscreen under CTest). Listing the tests needs none.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
