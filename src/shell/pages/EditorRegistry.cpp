#include "shell/pages/EditorRegistry.h"

#include "editors/common/PageEditor.h"
#include "editors/headset/MagicControlUI.h"
#include "editors/headset/Voice6533ControlUI.h"
#include "editors/headset/VirtualSetControlUI.h"
#include "editors/keys/KeySetControlUI.h"
#include "editors/keys/KeyboardSystemEditor.h"
#include "editors/lighting/AudioLightEditor.h"
#include "editors/lighting/LightControlUI.h"
#include "editors/macro/MacroControlUI.h"
#include "editors/pointer/DpiStagesEditor.h"
#include "editors/pointer/MouseSettingsTabsEditor.h"
#include "editors/pointer/PointerSettingsEditor.h"
#include "editors/profile/PageActionsEditor.h"
#include "editors/profile/ProfileBarEditor.h"
#include "editors/shoot/ShootControlUI.h"
#include "ui/ControlFinder.h"

#include <array>

namespace EditorRegistry {

namespace {

bool AnyKind(DeviceKind) { return true; }
bool Mouse(DeviceKind kind) { return kind == DeviceKind::Mouse || kind == DeviceKind::MouseReceiver; }
bool Keyboard(DeviceKind kind) { return kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver; }
bool KeyKind(DeviceKind kind) { return Mouse(kind) || Keyboard(kind); }
bool Headset(DeviceKind kind) { return kind == DeviceKind::Headset; }

// An editor whose constructor takes its context and root alone.
template <class Editor>
PageEditor* Plain(const EditorContext& context, QWidget* root, const Place&)
{
    return new Editor(context, root);
}

PageEditor* ProfileBar(const EditorContext& context, QWidget*, const Place& place)
{
    return place.profileBar ? new ProfileBarEditor(context, place.profileBar) : nullptr;
}

PageEditor* KeySet(const EditorContext& context, QWidget* root, const Place& place)
{
    return new CKeySetControlUI(context, root, place.page);
}

PageEditor* Lighting(const EditorContext& context, QWidget* root, const Place& place)
{
    auto* editor = new CLightControlUI(context, root);
    // The keyboard's keys are its lights.
    if (place.keyButtons && Keyboard(place.kind))
        editor->SetKeyButtons(*place.keyButtons);
    return editor;
}

constexpr std::array kRows = {
    Row{AnyKind, nullptr, ProfileBar},
    Row{KeyKind, nullptr, Plain<PageActionsEditor>},
    Row{KeyKind, u"KeySetControlItem", KeySet},
    Row{KeyKind, u"MacroControlItem", Plain<CMacroControlUI>},
    Row{Keyboard, nullptr, Plain<KeyboardSystemEditor>},
    Row{AnyKind, u"LightControlItem", Lighting},
    Row{Keyboard, u"LightControlItem", Plain<CAudioLightEditor>},
    Row{Mouse, nullptr, Plain<MouseSettingsTabsEditor>},
    Row{Mouse, nullptr, Plain<DpiStagesEditor>},
    Row{Mouse, nullptr, Plain<PointerSettingsEditor>},
    Row{Mouse, u"ShootControlItem", Plain<CShootControlUI>},
    Row{Headset, u"Voice6533ControlItem", Plain<CVoice6533ControlUI>},
    Row{Headset, u"MagicControlItem", Plain<CMagicControlUI>},
    Row{Headset, u"VirtualSetControlItem", Plain<CVirtualSetControlUI>},
};

} // namespace

std::span<const Row> Rows() { return kRows; }

std::vector<PageEditor*> Make(const EditorContext& context, const Place& place)
{
    std::vector<PageEditor*> editors;
    for (const Row& row : kRows) {
        if (!row.serves(place.kind))
            continue;
        QWidget* root = place.page;
        if (row.container)
            root = place.page ? FindControlAs<QWidget>(place.page, QStringView(row.container)) : nullptr;
        if (row.container && !root)
            continue;
        if (PageEditor* editor = row.make(context, root, place))
            editors.push_back(editor);
    }
    return editors;
}

} // namespace EditorRegistry
