#include "MainWndFixture.h"

#include "controls/PictureKeyFocus.h"

#include "devices/discovery/DeviceSession.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "shell/MainWnd.h"
#include "shell/pages/DevicePageView.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"
#include "ui/SkinPath.h"
#include "ui/SkinUiLoader.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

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

// The keyboard's picture is made in groups of buttons, one group per turn of
// the event loop: once the page is whole, every key the skin draws is bound,
// is one of the picture's arrow-key buttons behind its one Tab stop, and is
// named by the key info, the last groups as much as the first.
TEST_F(PagesOnView, EveryKeyOfAPictureBuiltInStepsIsBoundFocusableAndNamed)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(Connected(kMouse) && Connected(kKeyboard) && Window().isVisible());
    DevicePageView* view = Window().PageView(kKeyboard);
    ASSERT_TRUE(view);
    Click(SelectorBar::SelectButton(Item(kKeyboard)));
    GD_WAIT_TRUE(ItemSelected(kKeyboard));
    GD_WAIT_TRUE(view->Built());

    // The keys the skin's layout draws, by number.
    const std::optional<QString> path = SkinPath::Resolve(
        SkinContext::Instance().SkinFolder(), QString::fromStdString(Model(kKeyboard)->PageLayoutPath()));
    ASSERT_TRUE(path);
    QFile layout(*path);
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly)) << layout.fileName().toStdString();
    std::vector<int> drawn;
    QStringList buttons;
    const QRegularExpression buttonName(QStringLiteral("name=\"((key|light)_(\\d+))\""));
    for (const QRegularExpressionMatch& match : buttonName.globalMatch(QString::fromUtf8(layout.readAll()))) {
        buttons << match.captured(1);
        if (const int key = match.captured(3).toInt(); match.captured(2) == u"key" && key < Model(kKeyboard)->KeyCount())
            drawn.push_back(key);
    }
    ASSERT_GT(drawn.size(), 3 * SkinUiLoader::kHeldPerPart) << "the picture should take several groups";

    QWidget* picture = FindControlAs<QWidget>(view->Page(), u"keyboard_device_key_light");
    ASSERT_TRUE(picture);
    auto* focus = picture->findChild<PictureKeyFocus*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(focus);
    auto* names = FindControlAs<QListWidget>(view->Page(), u"device_setkeyinfo_list");
    ASSERT_TRUE(names);
    const std::vector<QPointer<QWidget>>& keys = view->KeyButtons();
    int tabStops = 0;
    for (const QPointer<QWidget>& key : keys)
        tabStops += key && key->focusPolicy() == Qt::TabFocus;
    EXPECT_EQ(tabStops, 1);
    int named = 0;
    for (const int key : drawn) {
        SCOPED_TRACE("key_" + std::to_string(key));
        ASSERT_LT(static_cast<size_t>(key), keys.size());
        auto* button = qobject_cast<QAbstractButton*>(keys[static_cast<size_t>(key)].data());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->parentWidget(), picture);
        EXPECT_EQ(button->objectName(), QStringLiteral("key_%1").arg(key));
        // Focus on it makes it the picture's Tab stop: it is one of the picture's buttons.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(button, &in);
        EXPECT_EQ(focus->TabStop(), button);
        if (button->isHidden())
            continue;
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_FALSE(button->accessibleDescription().isEmpty());
        ++named;
    }
    EXPECT_GT(named, 3 * static_cast<int>(SkinUiLoader::kHeldPerPart));
    // The list has a row per key with a name, in the end.
    GD_WAIT_TRUE(names->count() == named);
    // Every button the layout draws, lights too, ended on the picture.
    for (const QString& name : buttons) {
        QWidget* button = FindControlAs<QWidget>(picture, name);
        EXPECT_TRUE(button && button->parentWidget() == picture) << name.toStdString();
    }
}

} // namespace
