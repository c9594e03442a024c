/*
 * Binds the lighting widgets of a device page, turns each user action into a change of the
 * LightInfo record handed to the page's lighting session, and redraws the controls from the record
 * the model publishes. StateChanged rebuilds the effect, user-effect and zone lists only when they
 * differ from what was last shown, then LightingEditorState shows the record only while the
 * session is idle; the idle handler shows the latest state once the queued work has finished.
 * ApplyEffectLayout enables and shows panels from EffectLayout::Of. On the keyboard an event
 * filter on the key buttons turns presses and drags into strokes, whose keys PaintKey and
 * QueuePaint batch into one keyboard operation at a time. Controls are updated under
 * QSignalBlocker, so showing a state does not send it back as an edit.
 */
#include "editors/lighting/LightEffectsEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "editors/common/ColourChooser.h"
#include "platform/DebugLog.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QListView>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>

namespace {

// Looked up once in the constructor into m_panels; ApplyEffectLayout's enable and show lambdas go
// by these names.
const char* const kPanelNames[] = {"lighteffect_layout", "deng_color_layout", "colorpallet_layout", "deng_light_layout",
                                   "deng_speed_layout", "deng_fx_layout", "lightcustom_layout",
                                   "light_combo_ZZCCmodeSelectLayout", "light_color_layout",
                                   "light_combo_AudiomodeSelectLayout"};

// qRgb makes the colour opaque: red 255, green 128, blue 0 gives 0xFFFF8000.
QRgb ColourOf(const LightInfoRecord& r) { return qRgb(r.red, r.green, r.blue); }

// The channel indexes this array, so it is expected in 0..2: 0 red, 1 green, 2 blue.
void SetChannel(LightInfoRecord& r, int channel, uint8_t value)
{
    uint8_t* bytes[] = {&r.red, &r.green, &r.blue};
    *bytes[channel] = value;
}

// The language key that says why a user effect cannot be chosen; empty when it can.
QString UnplayableKey(const UserLightEffect& effect, bool playable)
{
    // A product that cannot play user effects gives every effect this reason, whatever the state
    // of its file.
    if (!playable)
        return QStringLiteral("light_user_effect_not_here_text");
    switch (effect.problem) {
    case UserLightEffect::Problem::None: break;
    case UserLightEffect::Problem::NotAFileName: return QStringLiteral("light_user_effect_no_file_text");
    case UserLightEffect::Problem::Missing: return QStringLiteral("light_user_effect_missing_text");
    case UserLightEffect::Problem::Unreadable: return QStringLiteral("light_user_effect_unreadable_text");
    }
    // Reached for Problem::None: the effect can be chosen.
    return {};
}

} // namespace

// The keyboard session is set only on keyboard pages; without it the group list, painting and fill
// do nothing.
LightEffectsEditor::LightEffectsEditor(EditorContext context, QWidget* root,
                                       std::optional<KindSession<CVarnokKeyboardDevice>> keyboardSession)
    : PageEditor(std::move(context), root, QStringLiteral("lighting editor")), m_keyboard(std::move(keyboardSession))
{
    // Each On call connects a signal of the widget with that object name; the editor checks each
    // pointer before use elsewhere.
    EditorBinder& bind = Bind();
    m_effects = bind.On<QComboBox>(QStringLiteral("light_combo_modeSelect"), &QComboBox::activated,
                                   [this](int index) { OnEffectChosen(index); });
    // Only the user's moves reach this, since ShowLightInfo sets the slider under a signal
    // blocker; the range comes from SetEffectList.
    m_brightness = bind.On<QSlider>(QStringLiteral("deng_light_slider"), &QSlider::valueChanged, [this](int value) {
        Edit([value](LightInfoRecord& r) { r.light = static_cast<uint8_t>(value); });
    });
    m_speed = bind.On<QSlider>(QStringLiteral("deng_speed_slider"), &QSlider::valueChanged, [this](int value) {
        Edit([value](LightInfoRecord& r) { r.speed = static_cast<uint8_t>(value); });
    });
    // Left writes fx 1 and right writes fx 0; ShowLightInfo checks them back the same way.
    m_left = bind.On<QAbstractButton>(QStringLiteral("deng_FXL_check"), &QAbstractButton::clicked, [this] {
        Edit([](LightInfoRecord& r) { r.fx = 1; });
    });
    m_right = bind.On<QAbstractButton>(QStringLiteral("deng_FXR_check"), &QAbstractButton::clicked, [this] {
        Edit([](LightInfoRecord& r) { r.fx = 0; });
    });
    m_multi = bind.On<QAbstractButton>(QStringLiteral("deng_7color_check"), &QAbstractButton::clicked,
                                       [this](bool checked) {
                                           Edit([checked](LightInfoRecord& r) { r.multiColor = checked ? 1 : 0; });
                                       });
    // The start lambda gives the picker the fields' colour made opaque, whether seven-colour is
    // checked, and true as its last flag when there is no multi-colour button or it is disabled.
    m_colours = new ColourChooser(
        this, Context(), bind,
        {QStringLiteral("deng_Color_Pallet"), QStringLiteral("deng_edit_"), QStringLiteral("deng_colordp_btn"),
         QStringLiteral("color_option_"), QStringLiteral("deng_color_swatches")},
        [this] {
            return ColourChooser::PickerStart{0xFF000000u | m_colours->FieldsColour(), m_multi && m_multi->isChecked(),
                                              !m_multi || !m_multi->isEnabled()};
        });
    // The third flag of colourChosen is not used here.
    connect(m_colours, &ColourChooser::colourChosen, this,
            [this](QRgb colour, bool sevenColour, bool) { TakeColour(colour, sevenColour); });
    connect(m_colours, &ColourChooser::channelTyped, this,
            [this](int channel, int value) { OnChannelTyped(channel, value); });
    m_sameMode = bind.On<QAbstractButton>(QStringLiteral("deng_same_mode"), &QAbstractButton::clicked,
                                          [this] { emit SameModeRequested(); });
    m_zzcc = bind.On<QComboBox>(QStringLiteral("light_combo_ZZCCmodeSelect"), &QComboBox::activated, [this](int index) {
        Edit([index](LightInfoRecord& r) { r.zzccLedMode = static_cast<uint8_t>(index); });
    });
    // A group choice is no record change: it runs as a keyboard operation through the same
    // session, so it keeps its place after pending edits.
    m_groups = bind.On<QComboBox>(QStringLiteral("light_combo_custommodeSelect"), &QComboBox::activated,
                                  [this](int index) {
                                      if (m_keyboard)
                                          Edits().Run(m_keyboard->Operation([index](CVarnokKeyboardDevice& keyboard) {
                                              keyboard.SelectCustomGroup(static_cast<uint8_t>(index));
                                          }));
                                  });
    // fill is true for the bright-colour button and false for the off-colour button.
    for (const bool fill : {true, false})
        bind.On<QAbstractButton>(fill ? QStringLiteral("custom_bright_color_btn") : QStringLiteral("custom_off_color_btn"),
                                 &QAbstractButton::clicked, [this, fill] { OnFillGroup(fill); });
    m_editArea = bind.Find<QWidget>(QStringLiteral("light_edit_layout"));
    m_note = bind.Find<QLabel>(QStringLiteral("light_note_label"));
    // start() restarts the single-shot timer, so the note clears kResultMs (4000 ms) after the
    // last ShowResult.
    m_resultTimer.setSingleShot(true);
    m_resultTimer.setInterval(kResultMs);
    connect(&m_resultTimer, &QTimer::timeout, this, [this] {
        m_result.clear();
        ShowNote();
    });
    m_colourTabs = bind.Find<QStackedWidget>(QStringLiteral("light_color_tablayout"));
    for (const char* name : kPanelNames)
        m_panels[QString::fromLatin1(name)] = bind.Find<QWidget>(QString::fromLatin1(name));

    // Keys light_custom_group_1_text up to light_custom_group_8_text (kCustomGroups is 8).
    QStringList groups;
    for (int n = 1; n <= kCustomGroups; ++n)
        groups << QStringLiteral("light_custom_group_%1_text").arg(n);
    FillKeyed(m_groups, groups, Texts());

    // The session may outlive the editor (the window's widgets go after the
    // products at exit): the handler checks that the editor is still there.
    Edits().SetIdleHandler([editor = QPointer<LightEffectsEditor>(this)] {
        // Shows the model's current record once the session is idle, catching up with the records
        // LightingEditorState skipped while edits ran.
        if (editor)
            editor->ShowLightInfo(editor->State().light);
    });
    // Rebuilds every text that came from a language key, the user-effect entries and the note
    // included.
    OnLanguageChanged([this] {
        RetranslateEffects();
        RetranslateKeyed(m_zzcc, Texts());
        RetranslateKeyed(m_groups, Texts());
        ShowNote();
    });
    SetLayoutKind(EffectLayout::KindOf(Session().Model().Kind()));
}

void LightEffectsEditor::SetLayoutKind(int kind)
{
    m_layoutKind = kind;
    // The custom effect (20) is laid out first and the root's minimum height fixed from it; only
    // then is the chosen effect applied.
    if (QWidget* root = Binder().Root(); root && KeyboardLayout()) {
        // The keyboard's effects show one of their rows or none: the editor keeps
        // the height of the taller case, so that the window does not grow later.
        ApplyEffectLayout(kCustomEffect);
        root->setMinimumHeight(root->minimumSizeHint().height());
    }
    ApplyEffectLayout(GetEffect());
}

void LightEffectsEditor::SetEffectList(const std::vector<std::string>& names, const std::vector<uint8_t>& visible,
                                    int brightnessMaximum, int speedMaximum)
{
    m_effectNames = names;
    m_effectVisible = visible;
    if (m_effects) {
        // Rebuilding the list under a blocker emits nothing to the combo's listeners.
        const QSignalBlocker block(m_effects);
        m_effects->clear();
        for (size_t i = 0; i < names.size(); ++i) {
            const QString key = QString::fromStdString(names[i]);
            m_effects->addItem(Text(key), key);
            // A name with no flag is shown: five names with flags {1,0,1} show rows 0, 2, 3 and 4
            // and hide row 1.
            const bool shown = i >= visible.size() || visible[i] != 0;
            // The row is hidden in the popup and its item disabled, when the view and model have
            // those types.
            if (auto* view = qobject_cast<QListView*>(m_effects->view()))
                view->setRowHidden(static_cast<int>(i), !shown);
            if (auto* model = qobject_cast<QStandardItemModel*>(m_effects->model()))
                if (QStandardItem* item = model->item(static_cast<int>(i)))
                    item->setEnabled(shown);
        }
    }
    // clear() above also removed any user effects, so only built-in names are measured here;
    // StateChanged adds the user effects after this.
    if (m_effects) {
        // The list is as wide as the longest built-in name: a long name of the
        // user's own does not widen the window.
        int longest = 0;
        for (int i = 0; i < m_effects->count(); ++i)
            longest = std::max(longest, static_cast<int>(m_effects->itemText(i).size()));
        // The minimum length is in characters: a longest name of 14 characters keeps room for 14.
        m_effects->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_effects->setMinimumContentsLength(longest);
    }
    if (m_brightness)
        m_brightness->setRange(0, brightnessMaximum);
    if (m_speed)
        m_speed->setRange(0, speedMaximum);
}

void LightEffectsEditor::RetranslateEffects()
{
    // Only items that carry a key are retranslated; user entries have none, so they are rebuilt
    // from the stored list.
    RetranslateKeyed(m_effects, Texts());
    SetUserEffects(m_userEffects, m_userEffectsPlayable);
}

void LightEffectsEditor::SetUserEffects(const std::vector<UserLightEffect>& effects, bool playable)
{
    m_userEffects = effects;
    m_userEffectsPlayable = playable;
    if (!m_effects)
        return;
    const QSignalBlocker block(m_effects);
    const int selected = m_effects->currentIndex();
    // Built-in effects take the first rows; user effects start at index m_effectNames.size().
    const int first = static_cast<int>(m_effectNames.size());
    // Removes only the user rows, keeping the built-in ones and their keys.
    while (m_effects->count() > first)
        m_effects->removeItem(m_effects->count() - 1);
    auto* model = qobject_cast<QStandardItemModel*>(m_effects->model());
    for (const UserLightEffect& effect : effects) {
        const QString name = QString::fromStdString(effect.name);
        const QString reason = UnplayableKey(effect, playable);
        // No language key: the user named it.
        QString shown = name;
        if (!reason.isEmpty()) {
            const QString text = Text(reason);
            // A reason text with %2 takes the name and the effect's guid, otherwise just the name:
            // "%1 missing" with "Fire" gives "Fire missing".
            shown = text.contains(QLatin1String("%2")) ? text.arg(name, QString::fromStdString(effect.guid))
                                                       : text.arg(name);
        }
        m_effects->addItem(shown);
        const int row = m_effects->count() - 1;
        // Only playable effects get the tip; a disabled one's text already says why.
        m_effects->setItemData(row, reason.isEmpty() ? Text(QStringLiteral("light_user_effect_tip")) : QString(),
                               Qt::ToolTipRole);
        if (QStandardItem* item = model ? model->item(row) : nullptr) {
            item->setEnabled(reason.isEmpty());
            // Set apart from the built-in effects.
            QFont font = m_effects->font();
            font.setItalic(true);
            item->setFont(font);
        }
    }
    // The previous index is kept by position; one past the new count leaves nothing selected.
    m_effects->setCurrentIndex(selected < m_effects->count() ? selected : -1);
}

void LightEffectsEditor::FillKeyed(QComboBox* combo, const QStringList& keys, const LanguageTextTable& texts)
{
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    const int selected = combo->currentIndex();
    combo->clear();
    // The key stays as item data so RetranslateKeyed can look it up again.
    for (const QString& key : keys)
        combo->addItem(texts.Text(key), key);
    // Same rule as SetUserEffects: a selection beyond the new list becomes -1.
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
}

void LightEffectsEditor::RetranslateKeyed(QComboBox* combo, const LanguageTextTable& texts)
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i)
        if (const QString key = combo->itemData(i).toString(); !key.isEmpty())
            combo->setItemText(i, texts.Text(key));
}

void LightEffectsEditor::ShowLightInfo(const LightInfoRecord& record)
{
    m_shown = record;
    SelectEffect(record.selectItem);
    const auto setSlider = [](QSlider* slider, int value) {
        // A slider the user is dragging is left alone, so a lagging model value does not pull the
        // handle back.
        if (slider && !slider->isSliderDown()) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
    };
    setSlider(m_brightness, record.light);
    setSlider(m_speed, record.speed);
    m_colours->Show(ColourOf(record));
    if (m_multi) {
        const QSignalBlocker block(m_multi);
        m_multi->setChecked(record.multiColor != 0);
    }
    // An index past the list shows no selection: zzccLedMode 5 with three zones gives -1.
    for (auto [combo, position] : {std::pair{m_zzcc, record.zzccLedMode}, std::pair{m_groups, record.customGroup}})
        if (combo) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(position < combo->count() ? position : -1);
        }
    // fx nonzero checks the left button, zero checks the right one.
    for (auto [button, checked] : {std::pair{m_left, record.fx != 0}, std::pair{m_right, record.fx == 0}})
        if (button) {
            const QSignalBlocker block(button);
            button->setChecked(checked);
        }
}

void LightEffectsEditor::SelectEffect(int position)
{
    if (m_effects) {
        const QSignalBlocker block(m_effects);
        // An out-of-range position shows no selection, but the layout is still applied for the
        // position as given.
        m_effects->setCurrentIndex(position >= 0 && position < m_effects->count() ? position : -1);
    }
    ApplyEffectLayout(position);
}

int LightEffectsEditor::GetEffect() const { return m_effects ? m_effects->currentIndex() : -1; }

void LightEffectsEditor::ApplyEffectLayout(int effect)
{
    const EffectLayout layout = EffectLayout::Of(m_layoutKind, effect);
    // The same-mode button is hidden first and shown again at the end only if the new layout asks
    // for it.
    ShowSameMode(false);
    // operator[] adds a null entry for an unknown name; a null panel is skipped.
    const auto enable = [this](const char* name, bool on) {
        if (QWidget* panel = m_panels[QString::fromLatin1(name)])
            panel->setEnabled(on);
    };
    const auto show = [this](const char* name, bool on) {
        if (QWidget* panel = m_panels[QString::fromLatin1(name)])
            panel->setVisible(on);
    };
    // The effect list itself stays enabled in every layout.
    enable("lighteffect_layout", true);
    if (m_multi)
        m_multi->setEnabled(layout.multiColour);
    enable("deng_color_layout", layout.colour);
    enable("colorpallet_layout", layout.palette);
    enable("deng_light_layout", layout.brightness);
    enable("deng_speed_layout", layout.speed);
    enable("deng_fx_layout", layout.direction);
    show("deng_speed_layout", layout.speedShown);
    show("lightcustom_layout", layout.customShown);
    show("light_combo_ZZCCmodeSelectLayout", layout.zzccShown);
    show("light_combo_AudiomodeSelectLayout", layout.audioShown);
    enable("light_color_layout", layout.colourEnabled);
    // The colour page changes only when the layout's page exists among the tabs.
    if (m_colourTabs && layout.colourPage < m_colourTabs->count())
        m_colourTabs->setCurrentIndex(layout.colourPage);
    ShowDirectionTexts(layout.leftText, layout.rightText);
    ShowSameMode(layout.sameMode);
    m_colours->DimWhenDisabled();
}

void LightEffectsEditor::ShowDirectionTexts(const char* left, const char* right)
{
    const LanguageTextTable& texts = Texts();
    if (m_left)
        ResourceText::SetKey(m_left, QString::fromLatin1(left), texts);
    if (m_right)
        ResourceText::SetKey(m_right, QString::fromLatin1(right), texts);
}

void LightEffectsEditor::SetSameModeAllowed(bool allowed)
{
    m_sameModeAllowed = allowed;
    ApplyEffectLayout(GetEffect());
}

void LightEffectsEditor::ShowSameMode(bool flag)
{
    if (m_sameMode)
        m_sameMode->setVisible(flag && m_sameModeAllowed);
}

LightEffectsEditor::~LightEffectsEditor() = default;

// Every record change goes through the session with no done callback.
void LightEffectsEditor::Edit(LightingSession::RecordChange change) { Edits().Edit(std::move(change)); }

void LightEffectsEditor::OnEffectChosen(int index)
{
    // A negative index means no entry and is ignored.
    if (index < 0)
        return;
    // The panels follow the choice at once, before the model publishes the new record.
    SelectEffect(index);
    Edit([index](LightInfoRecord& r) { r.selectItem = static_cast<uint8_t>(index); });
}

void LightEffectsEditor::TakeColour(QRgb colour, bool sevenColour)
{
    // Set under a blocker so the button does not send a multiColor edit of its own.
    if (m_multi) {
        const QSignalBlocker block(m_multi);
        m_multi->setChecked(sevenColour);
    }
    const auto red = static_cast<uint8_t>(qRed(colour)), green = static_cast<uint8_t>(qGreen(colour)),
               blue = static_cast<uint8_t>(qBlue(colour));
    // One change sets the three channels and the flag, so they are written together: 0xFF3366CC
    // gives red 51, green 102, blue 204.
    Edit([=](LightInfoRecord& r) {
        r.red = red;
        r.green = green;
        r.blue = blue;
        r.multiColor = sevenColour ? 1 : 0;
    });
}

void LightEffectsEditor::OnChannelTyped(int channel, int value)
{
    // A typed channel means one colour, so multi-colour is turned off both on screen and in the
    // record.
    m_colours->Show(m_colours->FieldsColour());
    if (m_multi) {
        const QSignalBlocker block(m_multi);
        m_multi->setChecked(false);
    }
    Edit([channel, value](LightInfoRecord& r) {
        // The value is cut to a byte: 300 would be stored as 44.
        SetChannel(r, channel, static_cast<uint8_t>(value));
        r.multiColor = 0;
    });
}

void LightEffectsEditor::StateChanged(const PageState& state)
{
    // The effect list is rebuilt only when names or flags changed; user effects are then added
    // again, since the rebuild cleared them.
    if (state.lightNames != m_effectNames || state.lightVisible != m_effectVisible) {
        SetEffectList(state.lightNames, state.lightVisible, kLevelMaximum, kLevelMaximum);
        SetUserEffects(state.userEffects, state.userEffectsPlayable);
    } else if (state.userEffects != m_userEffects || state.userEffectsPlayable != m_userEffectsPlayable) {
        SetUserEffects(state.userEffects, state.userEffectsPlayable);
    }
    // Zones are refilled only when their names change; FillKeyed keeps the chosen index.
    if (state.lightAreas != m_areaNames) {
        // The zones as the model's light data names them.
        m_areaNames = state.lightAreas;
        QStringList zones;
        for (const std::string& name : m_areaNames)
            zones << QString::fromStdString(name);
        FillKeyed(m_zzcc, zones, Texts());
    }
    LightingEditorState(state.light);
}

void LightEffectsEditor::LightingEditorState(const LightInfoRecord& lightInfo)
{
    // While edits run the model's state lags behind the controls; the last one shows it.
    if (Edits().Idle())
        ShowLightInfo(lightInfo);
    // Emitted for every published record, even one that was not shown.
    emit LightInfoChanged(lightInfo, State().connected);
}

bool LightEffectsEditor::OnView() const
{
    const QWidget* root = Binder().Root();
    // Checked against its own window, so a page hidden in a shown window counts as not on view.
    return root && root->isVisibleTo(root->window());
}

bool LightEffectsEditor::KeyButtonClicked(int keyIndex)
{
    // On the keyboard layout and on view the click is claimed as the editor's even when it paints
    // nothing.
    if (!KeyboardLayout() || !OnView())
        return false;
    // The click that ends a stroke painted its key at the press.
    if (keyIndex != m_clickTaken && Painting())
        PaintKey(keyIndex);
    return true;
}

// Only while this program drives the lighting and the custom effect (20) is selected.
bool LightEffectsEditor::Painting() const { return m_driven && GetEffect() == kCustomEffect; }

void LightEffectsEditor::PaintKey(int key)
{
    // Keys gather here; while a paint is queued its done callback sends them on.
    m_keysToPaint.push_back(key);
    if (!m_paintQueued)
        QueuePaint();
}

void LightEffectsEditor::QueuePaint()
{
    if (!m_keyboard)
        return;
    m_paintQueued = true;
    // Whether a group is chosen is read when the paint is queued, not when it runs.
    const bool groupSelected = m_groups && m_groups->currentIndex() >= 0;
    Edits().Run(
        m_keyboard->Operation([keys = std::exchange(m_keysToPaint, {}), groupSelected](CVarnokKeyboardDevice& keyboard) {
            keyboard.PaintCustomKeys(keys, groupSelected);
        }),
        [self = QPointer<LightEffectsEditor>(this)] {
            if (!self)
                return;
            self->m_paintQueued = false;
            if (!self->m_keysToPaint.empty())
                self->QueuePaint();
        });
}

void LightEffectsEditor::SetKeyButtons(const std::vector<QPointer<QWidget>>& buttons)
{
    // A button's position in the list is its key index; the filter watches each one.
    m_keyButtons = buttons;
    for (const QPointer<QWidget>& button : m_keyButtons)
        if (button)
            button->installEventFilter(this);
}

int LightEffectsEditor::KeyAt(const QPoint& global) const
{
    for (size_t key = 0; key < m_keyButtons.size(); ++key) {
        const QWidget* button = m_keyButtons[key];
        // The first button in order containing the point wins; destroyed, hidden or disabled
        // buttons are passed over.
        if (button && button->isVisible() && button->isEnabled() && button->rect().contains(button->mapFromGlobal(global)))
            return static_cast<int>(key);
    }
    return -1;
}

bool LightEffectsEditor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Returns false for every event, so the buttons still get theirs and the click still comes.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // Any press ends a stroke still open.
        m_stroke = false;
        if (mouse->button() != Qt::LeftButton || !KeyboardLayout() || !OnView() || !Painting())
            return false;
        // The press must be on one of the key buttons; its position is the key.
        const auto it = std::find(m_keyButtons.begin(), m_keyButtons.end(), watched);
        if (it == m_keyButtons.end())
            return false;
        m_stroke = true;
        m_strokeStart = static_cast<int>(it - m_keyButtons.begin());
        m_strokeKeys = {m_strokeStart};
        m_strokeLast = mouse->globalPosition().toPoint();
        PaintKey(m_strokeStart);
    } else if (type == QEvent::MouseMove && m_stroke && (mouse->buttons() & Qt::LeftButton)) {
        // The pressed key holds the mouse: the keys under it are looked up
        // along the way from the last position, as a fast drag's moves come far apart.
        const QPoint to = mouse->globalPosition().toPoint();
        const QPoint from = m_strokeLast;
        m_strokeLast = to;
        // One sample per 4 pixels of Manhattan distance, at least one: from (100,50) to (130,60)
        // is 40 pixels, so 10 samples at tenths of the way.
        const int steps = std::max(1, (to - from).manhattanLength() / 4);
        // Sampling stops if painting ends during the loop.
        for (int i = 1; i <= steps && Painting(); ++i) {
            const int key = KeyAt(from + (to - from) * i / steps);
            // The set keeps each key to one paint per stroke, the start key included.
            if (key >= 0 && m_strokeKeys.insert(key).second)
                PaintKey(key);
        }
    } else if (type == QEvent::MouseButtonRelease && m_stroke && mouse->button() == Qt::LeftButton) {
        m_stroke = false;
        // The button's click follows this event at once.
        m_clickTaken = m_strokeStart;
        // A zero-time timer clears the skip after the pending click, so a later click on that key
        // paints again.
        QTimer::singleShot(0, this, [this] { m_clickTaken = -1; });
    }
    return false;
}

void LightEffectsEditor::OnFillGroup(bool fill)
{
    if (!Painting() || !m_keyboard)
        return;
    // Fill and clear replace the whole group, so they ask first.
    if (!Confirm(fill ? QStringLiteral("custom_bright_color_confirm_text") : QStringLiteral("custom_off_color_confirm_text")))
        return;
    // Runs after any paints already queued.
    Edits().Run(m_keyboard->Operation([fill](CVarnokKeyboardDevice& keyboard) { keyboard.FillCustomGroup(fill); }));
}

void LightEffectsEditor::SetLightingDriven(bool driven)
{
    if (m_driven == driven)
        return;
    m_driven = driven;
    // Drops a stroke in progress; Painting depends on m_driven, so the layout is applied again.
    m_stroke = false;
    if (m_editArea)
        m_editArea->setEnabled(driven);
    ApplyEffectLayout(GetEffect());
    ShowNote();
}

void LightEffectsEditor::ShowResult(const QString& text)
{
    m_result = text;
    m_resultTimer.start();
    ShowNote();
}

void LightEffectsEditor::ShowNote()
{
    if (!m_note)
        return;
    const char* skinClass = m_driven ? "accenttext" : "warning";
    // The style is polished again only when the class changes, so a style sheet keyed on this
    // property takes it.
    if (m_note->property("skinclass").toString() != QLatin1String(skinClass)) {
        m_note->setProperty("skinclass", QString::fromLatin1(skinClass));
        m_note->style()->unpolish(m_note);
        m_note->style()->polish(m_note);
    }
    const LanguageTextTable& texts = Texts();
    // While not driven the note shows the off text and is always visible; while driven it shows
    // the result, hidden when there is none.
    if (!m_driven) {
        ResourceText::SetKey(m_note, QStringLiteral("light_off_note_text"), texts);
    } else {
        ResourceText::SetKey(m_note, QString(), texts);
        m_note->setText(m_result);
    }
    m_note->setVisible(!m_driven || !m_result.isEmpty());
}
