/*
 * Tests the keyboard and accessibility behaviour added by AccessibleControls::Install. Return and
 * keypad Enter must click the focused button, while Ctrl+Return, Tab and a Return delivered to
 * another widget holding the keyboard grab must not. A dialog's default button is left to Qt's own
 * handling. A CDeviceKeyButtonUI with skinclass "lightbtn" must report as a named, non-focusable
 * graphic, while one with "keybtn" stays a button. Each test calls Install itself, so the tests do
 * not depend on the order they run in.
 */
#include "controls/AccessibleControls.h"
#include "controls/DeviceKeyButtonUI.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One row of the table: the key and modifiers to send, whether another widget holds the keyboard
// grab, and whether a click on the focused button is expected.
struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool grabbed;
    bool presses;
};

// Prints only the row's name, so failure output names the case.
void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

class EnterOnAButton : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterOnAButton, PressesTheFocusedButtonOnlyWhenNothingHoldsTheKeyboard)
{
    const EnterCase& c = GetParam();
    AccessibleControls::Install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Write"), &window);
    auto* holder = new QPushButton(QStringLiteral("Field"), &window);
    layout->addWidget(button);
    layout->addWidget(holder);
    window.show();
    // The window must be active and the button must really have focus before the key is sent,
    // otherwise the key reaches no focus widget.
    QApplication::setActiveWindow(&window);
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
    // While the grab is held, the key is sent to the grabbing widget, as real keyboard input would
    // be delivered.
    if (c.grabbed)
        holder->grabKeyboard();
    // The spy is created after the setup, so only a click caused by the key counts.
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::keyClick(c.grabbed ? static_cast<QWidget*>(holder) : button, c.key, c.modifiers);
    // Waits at most 400 ms; for rows expecting no click the whole wait passes before qWaitFor
    // returns false.
    EXPECT_EQ(QTest::qWaitFor([&] { return !clicked.isEmpty(); }, 400), c.presses);
    // Released so the grab does not carry over into later tests in the same process.
    if (c.grabbed)
        holder->releaseKeyboard();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterOnAButton,
    ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier, false, true},
                      EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
                      EnterCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false, false},
                      EnterCase{"Tab", Qt::Key_Tab, Qt::NoModifier, false, false},
                      EnterCase{"ReturnWhileAnotherHoldsTheKeyboard", Qt::Key_Return, Qt::NoModifier, true, false}),
    [](const ::testing::TestParamInfo<EnterCase>& param) { return std::string(param.param.name); });

TEST(EnterOnADialog, LeavesTheDialogsDefaultButtonToQt)
{
    AccessibleControls::Install();
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    dialog.show();
    ok->setFocus();
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // EnterPresses is asked directly: false means the key is left to QDialog, which presses the
    // default button itself.
    EXPECT_FALSE(AccessibleControls::EnterPresses(ok, enter));
}

TEST(LightButtons, AreNamedPicturesAndKeyButtonsStayButtons)
{
    AccessibleControls::Install();
    QWidget panel;
    auto* light = new CDeviceKeyButtonUI(&panel);
    light->setObjectName(QStringLiteral("light_2"));
    light->setProperty("skinclass", QStringLiteral("lightbtn"));
    auto* key = new CDeviceKeyButtonUI(&panel);
    key->setObjectName(QStringLiteral("key_2"));
    key->setProperty("skinclass", QStringLiteral("keybtn"));

    // The interfaces are created after skinclass is set, so the property can decide the role each
    // one reports.
    QAccessibleInterface* lightItem = QAccessible::queryAccessibleInterface(light);
    QAccessibleInterface* keyItem = QAccessible::queryAccessibleInterface(key);
    ASSERT_TRUE(lightItem && keyItem);
    EXPECT_EQ(lightItem->role(), QAccessible::Graphic);
    EXPECT_FALSE(lightItem->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(lightItem->state().focusable);
    EXPECT_EQ(keyItem->role(), QAccessible::Button);
}

} // namespace
