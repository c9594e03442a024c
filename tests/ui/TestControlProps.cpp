/*
 * Checks that user data and named attributes are kept as dynamic properties on a widget, with
 * attribute names matched without case, and that a null control or an empty name changes nothing.
 */
#include "ui/ControlProps.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ControlProps, UserDataAndAttributesAreDynamicPropertiesNamedWithoutCase)
{
    QWidget control;
    EXPECT_TRUE(ControlProps::UserData(&control).isEmpty());
    EXPECT_FALSE(ControlProps::Attribute(&control, QStringLiteral("hotimage")).isValid());

    ControlProps::SetUserData(&control, QStringLiteral("12"));
    EXPECT_EQ(ControlProps::UserData(&control), QStringLiteral("12"));
    EXPECT_EQ(control.property("userdata").toString(), QStringLiteral("12"));

    ControlProps::SetAttribute(&control, QStringLiteral("HotImage"), QStringLiteral("a.png"));
    ControlProps::SetAttribute(&control, QStringLiteral("hotimage"), QStringLiteral("b.png"));
    // The last write wins, even when it is looked up under a third spelling.
    EXPECT_EQ(ControlProps::Attribute(&control, QStringLiteral("HOTIMAGE")).toString(), QStringLiteral("b.png"));
    // Rewritten under the name it first had, not added a second time.
    EXPECT_EQ(control.dynamicPropertyNames().size(), 2);
}

TEST(ControlProps, NoControlOrNoNameIsHarmless)
{
    ControlProps::SetUserData(nullptr, QStringLiteral("1"));
    EXPECT_TRUE(ControlProps::UserData(nullptr).isEmpty());
    QWidget control;
    // An empty attribute name must add no property at all.
    ControlProps::SetAttribute(&control, QString(), 1);
    EXPECT_TRUE(control.dynamicPropertyNames().isEmpty());
}

} // namespace
