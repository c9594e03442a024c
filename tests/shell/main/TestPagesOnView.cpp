#include "MainWndFixture.h"

#include "devices/discovery/DeviceSession.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "shell/MainWnd.h"
#include "shell/pages/DevicePageView.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QComboBox>
#include <QLabel>

namespace {

using PagesOnView = MainWndFixture;

// A page off view has no widgets of its own until it is first shown; then it
// shows what happened meanwhile: a lighting change from outside the page, a
// language change, lighting control switched off, same mode offered.
TEST_F(PagesOnView, APageIsBuiltWhenFirstShownWithWhatHappenedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(Connected(kMouse) && Connected(kKeyboard) && Window().isVisible());
    DevicePageView* shown = Window().CurrentPage();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->Built());
    EXPECT_FALSE(shown->Editors().empty());
    const int other = Window().Bar().CurrentDevice() == kMouse ? kKeyboard : kMouse;
    DevicePageView* view = Window().PageView(other);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Built());
    EXPECT_TRUE(view->Editors().empty());
    EXPECT_TRUE(view->Page()->findChildren<QLabel*>().isEmpty());

    const uint8_t effect = Model(other)->GetLightInfoRecord().selectItem == 1 ? 2 : 1;
    bool edited = false;
    Window().Devices().Page(other)->Lighting().Edit([effect](LightInfoRecord& light) { light.selectItem = effect; },
                                                    [&edited] { edited = true; });
    GD_WAIT_TRUE(edited);
    Window().ApplyLanguage(1);
    Click(Find("control_light_status"));
    ASSERT_EQ(Window().LightControlFlag(), 0);

    // Shown the first time, by a click on its selector item.
    Click(SelectorBar::SelectButton(Item(other)));
    GD_WAIT_TRUE(ItemSelected(other));
    // In steps, each a turn of the event loop.
    GD_WAIT_TRUE(view->Built());
    EXPECT_EQ(Window().CurrentPage(), view);
    auto* editor = view->EditorOf<LightEffectsEditor>();
    ASSERT_TRUE(editor);
    auto* effects = FindControlAs<QComboBox>(view->Page(), u"light_combo_modeSelect");
    ASSERT_TRUE(effects);
    GD_WAIT_TRUE(effects->currentIndex() == effect);
    EXPECT_FALSE(editor->LightingDriven());
    EXPECT_TRUE(editor->SameModeAllowed());
    // No text of the page is left in the language it had before.
    LanguageTextTable english;
    ASSERT_TRUE(english.LoadFromSkin(SkinContext::Instance().SkinFolder(), u"lan_en.xml"));
    int translated = 0;
    for (QLabel* label : view->Page()->findChildren<QLabel*>()) {
        const QString key = ResourceText::Key(label);
        if (key.isEmpty() || english.Text(key) == SkinContext::Instance().Text(key))
            continue;
        EXPECT_NE(label->text(), english.Text(key)) << key.toStdString();
        ++translated;
    }
    EXPECT_GT(translated, 0);
    // Built once: showing it again keeps its widgets.
    const std::vector<QPointer<PageEditor>> editors = view->Editors();
    Click(SelectorBar::SelectButton(Item(other == kMouse ? kKeyboard : kMouse)));
    Click(SelectorBar::SelectButton(Item(other)));
    GD_WAIT_TRUE(ItemSelected(other));
    EXPECT_EQ(view->Editors(), editors);
}

} // namespace
