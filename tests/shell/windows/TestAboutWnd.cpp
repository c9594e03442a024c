/*
 * Builds the about window with version text V1000 and checks that its version label follows the
 * language, that the title bar's maximise and restore buttons swap, and that close hides it with
 * result 0.
 */
#include "GuiWait.h"
#include "WindowsFixture.h"

#include "shell/windows/AboutWnd.h"

#include <QLabel>

namespace {

using AboutWndTest = WindowsFixture;

TEST_F(AboutWndTest, VersionLabelShowsTheTranslatedPrefixAndTheVersion)
{
    CAboutWnd about(nullptr, QStringLiteral("V1000"));
    ASSERT_TRUE(about.IsBuilt());
    auto* label = Find<QLabel>(&about, "software_ver_label");
    EXPECT_EQ(label->text(), T("software_rev_text") + QStringLiteral("V1000"));
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Software version")));
    EXPECT_TRUE(Find(&about, "text_test")->isHidden());

    // Switching the language must relabel the label that already exists, without building the
    // window again.
    SetLanguage("lan_cn.xml");
    EXPECT_EQ(label->text(), QStringLiteral("软件版本：V1000"));

    about.show();
    // The title bar's maximise and restore buttons swap with the window's state.
    Find<QAbstractButton>(&about, "maxbtn")->click();
    GD_WAIT_TRUE(about.isMaximized());
    EXPECT_TRUE(Find(&about, "maxbtn")->isHidden());
    EXPECT_FALSE(Find(&about, "restorebtn")->isHidden());
    Find<QAbstractButton>(&about, "restorebtn")->click();
    GD_WAIT_TRUE(!about.isMaximized());
    EXPECT_FALSE(Find(&about, "maxbtn")->isHidden());
    EXPECT_TRUE(Find(&about, "restorebtn")->isHidden());

    Find<QAbstractButton>(&about, "closebtn")->click();
    // Checked without waiting: the close click hides the window before click returns.
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), 0);
}

} // namespace
