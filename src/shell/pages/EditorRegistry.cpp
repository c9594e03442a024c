/*
 * Decides which editors a device page gets, using a fixed table of rows. Each row pairs a kind
 * predicate, an optional container name and a factory. Make walks the rows in order and skips any
 * row whose kind does not match or whose container is missing from the page. It keeps every editor
 * a factory returns, so the table order is both the order editors are made and the order they are
 * asked about key clicks. Some factories first check the session's model class through Typed and
 * return null when it does not match.
 */
#include "shell/pages/EditorRegistry.h"

#include "editors/common/PageEditor.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokHS6533Device.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "devices/models/VarnokMouseDevice.h"
#include "editors/headset/EqualiserEditor.h"
#include "editors/headset/SurroundEditor.h"
#include "editors/headset/VoiceChangerEditor.h"
#include "editors/keys/KeyAssignmentEditor.h"
#include "editors/keys/KeyboardSystemEditor.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "editors/lighting/MusicLightingEditor.h"
#include "editors/macro/MacroControlUI.h"
#include "editors/pointer/DpiStagesEditor.h"
#include "editors/pointer/MouseSettingsTabsEditor.h"
#include "editors/pointer/PointerSettingsEditor.h"
#include "editors/profile/PageActionsEditor.h"
#include "editors/profile/ProfileBarEditor.h"
#include "editors/shoot/RecoilEditor.h"
#include "ui/ControlFinder.h"

#include <array>
#include <optional>

namespace EditorRegistry {

namespace {

bool AnyKind(DeviceKind) { return true; }
bool Mouse(DeviceKind kind) { return IsMouseKind(kind); }
bool Keyboard(DeviceKind kind) { return IsKeyboardKind(kind); }
// Kinds accepted by either the mouse or the keyboard predicate; any other kind, headsets included,
// is refused.
bool KeyKind(DeviceKind kind) { return Mouse(kind) || Keyboard(kind); }
bool Headset(DeviceKind kind) { return kind == DeviceKind::Headset; }

// The context of an editor of one kind, when the page's model is of its class.
template <class Model>
std::optional<KindContext<Model>> Typed(const EditorContext& context)
{
    // The dynamic_cast yields null for a model of another class, so the row makes no editor rather
    // than giving it a wrongly typed model.
    if (auto* model = dynamic_cast<Model*>(&context.session.Model()))
        return KindContext<Model>{context, KindSession<Model>(context.session, *model)};
    return std::nullopt;
}

// An editor whose constructor takes its context and root alone.
template <class Editor>
PageEditor* Plain(const EditorContext& context, QWidget* root, const Place&)
{
    // Plain always makes an editor and ignores the place.
    return new Editor(context, root);
}

// An editor of one kind's model: none when the page's model is not of it.
template <class Editor, class Model>
PageEditor* OfKind(const EditorContext& context, QWidget* root, const Place&)
{
    const auto typed = Typed<Model>(context);
    // This is null when the model class differs, and Make then drops the row silently.
    return typed ? new Editor(*typed, root) : nullptr;
}

PageEditor* ProfileBar(const EditorContext& context, QWidget*, const Place& place)
{
    // The profile bar is the root here, and root is ignored; a page without a bar gets no profile
    // editor.
    return place.profileBar ? new ProfileBarEditor(context, place.profileBar) : nullptr;
}

PageEditor* KeySet(const EditorContext& context, QWidget* root, const Place& place)
{
    // The editor gets its container as root and the whole page besides.
    return new KeyAssignmentEditor(context, root, place.page);
}

PageEditor* Lighting(const EditorContext& context, QWidget* root, const Place& place)
{
    // Only keyboard kinds look for the keyboard model; a keyboard kind whose model is not
    // CVarnokKeyboardDevice still gets a lighting editor, without a product.
    const auto keyboard = Keyboard(place.kind) ? Typed<CVarnokKeyboardDevice>(context) : std::nullopt;
    // Unlike the typed rows, this factory always makes an editor, whatever the kind.
    auto* editor = new LightEffectsEditor(context, root, keyboard ? std::optional(keyboard->product) : std::nullopt);
    // The keyboard's keys are its lights.
    if (keyboard && place.keyButtons)
        editor->SetKeyButtons(*place.keyButtons);
    return editor;
}

// On a keyboard page, both the lighting editor and the music lighting editor bind
// "LightControlItem". A mouse page whose containers are all present gets nine editors in this
// order: profile bar, page actions, key set, macro, lighting, settings tabs, DPI stages, pointer
// and recoil.
constexpr std::array kRows = {
    Row{AnyKind, nullptr, ProfileBar},
    Row{KeyKind, nullptr, Plain<PageActionsEditor>},
    Row{KeyKind, u"KeySetControlItem", KeySet},
    Row{KeyKind, u"MacroControlItem", OfKind<CMacroControlUI, CVarnokKeyedDevice>},
    Row{Keyboard, nullptr, OfKind<KeyboardSystemEditor, CVarnokKeyboardDevice>},
    Row{AnyKind, u"LightControlItem", Lighting},
    Row{Keyboard, u"LightControlItem", OfKind<MusicLightingEditor, CVarnokKeyboardDevice>},
    Row{Mouse, nullptr, Plain<MouseSettingsTabsEditor>},
    Row{Mouse, nullptr, OfKind<DpiStagesEditor, CVarnokMouseDevice>},
    Row{Mouse, nullptr, OfKind<PointerSettingsEditor, CVarnokMouseDevice>},
    Row{Mouse, u"ShootControlItem", OfKind<RecoilEditor, CVarnokMouseDevice>},
    Row{Headset, u"Voice6533ControlItem", OfKind<EqualiserEditor, CVarnokHS6533Device>},
    Row{Headset, u"MagicControlItem", OfKind<VoiceChangerEditor, CVarnokHS6533Device>},
    Row{Headset, u"VirtualSetControlItem", OfKind<SurroundEditor, CVarnokHS6533Device>},
};

} // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const Row> Rows() { return kRows; }

std::vector<PageEditor*> Make(const EditorContext& context, const Place& place)
{
    std::vector<PageEditor*> editors;
    for (const Row& row : kRows) {
        if (!row.serves(place.kind))
            continue;
        // A row without a container works over the whole page, which may be null.
        QWidget* root = place.page;
        // With no page, a row that names a container finds no root.
        if (row.container)
            root = place.page ? FindControlAs<QWidget>(place.page, QStringView(row.container)) : nullptr;
        // A row whose control is missing is skipped, and later rows are still tried.
        if (row.container && !root)
            continue;
        // Factories return null when they have nothing to bind, and such rows add nothing.
        if (PageEditor* editor = row.make(context, root, place))
            editors.push_back(editor);
    }
    return editors;
}

} // namespace EditorRegistry
