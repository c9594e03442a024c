#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits (running the event loop) until cond holds; a test failure after the
// time limit. QTRY_* would report to QTest, which GoogleTest does not see.
#define GD_WAIT_TRUE(cond) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, 10000)) << "never true: " #cond
