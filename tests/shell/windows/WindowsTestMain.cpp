#include "SingleInstanceChild.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need an application object; the platform comes from the
// environment (offscreen under CTest). The program also plays the other
// instance of the single-instance tests when started with that role.
int main(int argc, char** argv)
{
    if (const int code = SingleInstanceChild::RunIfChild(argc, argv); code >= 0)
        return code;
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
