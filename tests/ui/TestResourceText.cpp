/*
 * Checks ResourceText, which stores language keys on widgets and shows the looked-up text as a
 * caption, window title, tooltip or accessible name. Retranslate redoes every marked widget under
 * a window from another table. A key missing from the table shows as the key itself.
 * TranslateViaTextTest looks a key up through a hidden label named text_test when the window has
 * one, and still returns the text when it does not.
 */
#include "ui/ControlFinder.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// EXPECT is used rather than ASSERT because ASSERT cannot be used in a helper that returns a
// value; a bad literal still fails the test.
LanguageTextTable Table(const char* xml)
{
    LanguageTextTable table;
    EXPECT_TRUE(table.LoadFromBytes(QByteArray(xml)));
    return table;
}

struct WindowFixture : ::testing::Test {
    // Both tables hold the same three keys, so switching tables changes every marked text.
    LanguageTextTable english = Table("<Language><Text key=\"setting_text\">Settings</Text>"
                                      "<Text key=\"about_text\">About</Text>"
                                      "<Text key=\"title_text\">Gaming device</Text></Language>");
    LanguageTextTable chinese = Table("<Language><Text key=\"setting_text\">设置</Text>"
                                      "<Text key=\"about_text\">关于</Text>"
                                      "<Text key=\"title_text\">游戏设备</Text></Language>");
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QPushButton* setting = new QPushButton(panel);
    QLabel* about = new QLabel(panel);
    // plain has a fixed caption and no key; it shows that Retranslate leaves unmarked widgets
    // alone.
    QLabel* plain = new QLabel(QStringLiteral("V1000"), panel);
    QLabel* textTest = new QLabel(&window);

    WindowFixture()
    {
        // The text_test label starts hidden and must stay hidden while it is used for lookups.
        textTest->setObjectName(QStringLiteral("text_test"));
        textTest->hide();
    }
};

TEST_F(WindowFixture, MarkedControlsFollowTheLanguageAndOthersKeepTheirText)
{
    ResourceText::SetKey(setting, QStringLiteral("setting_text"), english);
    ResourceText::SetKey(about, QStringLiteral("about_text"), english);
    // A key on the window itself sets its title rather than a caption.
    ResourceText::SetKey(&window, QStringLiteral("title_text"), english);
    EXPECT_EQ(setting->text(), QStringLiteral("Settings"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Gaming device"));

    ResourceText::Retranslate(&window, chinese);
    EXPECT_EQ(setting->text(), QStringLiteral("设置"));
    EXPECT_EQ(about->text(), QStringLiteral("关于"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("游戏设备"));
    EXPECT_EQ(plain->text(), QStringLiteral("V1000"));
    EXPECT_EQ(ResourceText::Key(about), QStringLiteral("about_text"));

    // A key the language lacks shows the key itself.
    ResourceText::Retranslate(&window, LanguageTextTable());
    // An empty table knows no key, so the caption becomes "setting_text".
    EXPECT_EQ(setting->text(), QStringLiteral("setting_text"));
}

TEST_F(WindowFixture, TooltipKeysFollowTheLanguageBesideTheText)
{
    // As a layout gives it: a dynamic property, no tooltip shown yet.
    about->setProperty(ResourceText::kTooltipKeyProperty, QStringLiteral("about_text"));
    ResourceText::SetKey(setting, QStringLiteral("setting_text"), english);
    ResourceText::SetTooltipKey(setting, QStringLiteral("title_text"), english);
    EXPECT_EQ(setting->toolTip(), QStringLiteral("Gaming device"));
    // A tooltip set without a key must survive Retranslate.
    plain->setToolTip(QStringLiteral("fixed"));

    // Retranslate picks up the bare property on about and fills its tooltip. It also updates
    // setting's caption and tooltip from their separate keys.
    ResourceText::Retranslate(&window, chinese);
    EXPECT_EQ(setting->text(), QStringLiteral("设置"));
    EXPECT_EQ(setting->toolTip(), QStringLiteral("游戏设备"));
    EXPECT_EQ(about->toolTip(), QStringLiteral("关于"));
    EXPECT_TRUE(about->text().isEmpty()) << "a tooltip key leaves the text alone";
    EXPECT_EQ(plain->toolTip(), QStringLiteral("fixed"));
    EXPECT_EQ(ResourceText::TooltipKey(about), QStringLiteral("about_text"));
}

TEST_F(WindowFixture, ControlsWithoutACaptionAreNamedByTheirTooltipInTheLanguageInUse)
{
    // A field's text is its value, an icon button has none: both are named by
    // their tooltip. A button with a caption keeps it as its name.
    auto* field = new QLineEdit(QStringLiteral("255"), panel);
    auto* icon = new QPushButton(panel);
    ResourceText::SetTooltipKey(field, QStringLiteral("about_text"), english);
    ResourceText::SetTooltipKey(icon, QStringLiteral("setting_text"), english);
    ResourceText::SetKey(setting, QStringLiteral("title_text"), english);
    ResourceText::SetTooltipKey(setting, QStringLiteral("about_text"), english);
    // A tooltip key also sets the accessible name of a field and of an icon button, but not of a
    // button with a caption.
    EXPECT_EQ(field->accessibleName(), QStringLiteral("About"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("Settings"));
    EXPECT_TRUE(setting->accessibleName().isEmpty()) << "Qt names it by its caption";

    // A name key wins over the tooltip; all follow the language.
    auto* slider = new QSlider(panel);
    // These properties are set directly, as a layout would set them. For the accessible name,
    // kNameKeyProperty wins over the tooltip key.
    slider->setProperty(ResourceText::kNameKeyProperty, QStringLiteral("title_text"));
    slider->setProperty(ResourceText::kTooltipKeyProperty, QStringLiteral("about_text"));
    ResourceText::Retranslate(&window, chinese);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("关于"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("设置"));
    EXPECT_EQ(slider->accessibleName(), QStringLiteral("游戏设备"));
    // Naming a field by its tooltip must not touch its value.
    EXPECT_EQ(field->text(), QStringLiteral("255"));
}

TEST_F(WindowFixture, TextTestLabelTranslatesAKeyInHand)
{
    EXPECT_EQ(ResourceText::TranslateViaTextTest(&window, QStringLiteral("about_text"), english), QStringLiteral("About"));
    EXPECT_EQ(textTest->text(), QStringLiteral("About"));
    // Writing the text into the label must not show it.
    EXPECT_TRUE(textTest->isHidden());
    EXPECT_EQ(ResourceText::TranslateViaTextTest(&window, QStringLiteral("about_text"), chinese), QStringLiteral("关于"));
    EXPECT_EQ(ResourceText::TranslateViaTextTest(&window, QStringLiteral("no_such_key"), chinese),
              QStringLiteral("no_such_key"));

    // A window without the label still gets the text.
    QWidget bare;
    // bare has no text_test child, yet the lookup still returns the text.
    EXPECT_EQ(ResourceText::TranslateViaTextTest(&bare, QStringLiteral("setting_text"), english), QStringLiteral("Settings"));
}

} // namespace
