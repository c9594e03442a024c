/*
 * Drives the key-assignment panel. A click on a key in the device picture selects it, and SetKey
 * and ShowAssignment let the codec fill the form and pick the page. Every list, field or modifier
 * change runs Apply, which composes a new triple and queues StoreKeyFunction on the session.
 * m_storing counts stores still on their way; while it is nonzero, StateChanged leaves the form
 * alone because the state does not yet include them. The save, cancel and write buttons follow
 * pending keys, stores on their way and typed text, unless SetLocked holds them off.
 * MarkKeyButtons keeps the picture's selected and changed marks in step with the key page's
 * visibility.
 */
#include "editors/keys/KeyAssignmentEditor.h"

#include "controls/DeviceKeyButtonUI.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/KeyFunctionNames.h"
#include "editors/capture/KeyCapture.h"
#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace {

using Codec = KeyAssignmentCodec;
using Triple = KeyAssignmentCodec::Triple;

// The function list: each item's page, and its text.
struct FunctionItem {
    int page;
    const char* labelKey;
};
// Each item carries its page number as item data, which FindPageItem and ShownPage read back, so
// skipping items never shifts the page an item stands for.
constexpr FunctionItem kFunctionItems[] = {
    {Codec::kDefault, "keyset_page_0_text"}, {Codec::kMouse, "keyset_page_1_text"},
    {Codec::kSwing, "keyset_page_2_text"},   {Codec::kWheel, "keyset_page_3_text"},
    {Codec::kDpi, "keyset_page_4_text"},     {Codec::kFire, "keyset_page_5_text"},
    {Codec::kKeyboard, "keyset_page_6_text"}, {Codec::kMedia, "keyset_page_7_text"},
    {Codec::kSystem, "keyset_page_8_text"},  {Codec::kMacro, "keyset_page_9_text"},
    {Codec::kGun, "keyset_page_10_text"},    {Codec::kShortcut, "keyset_page_11_text"},
};
constexpr const char* kSwingDirections[] = {"keyset_dir_left_text", "keyset_dir_right_text"};
constexpr const char* kWheelDirections[] = {"keyset_dir_up_text", "keyset_dir_down_text"};
// Positions 0 to 4 of the playback list are the codec's repeat modes; position 4 equals
// kCycleRepeat and needs the cycle count field.
constexpr const char* kRepeatModes[] = {"macro_over_0_text", "macro_over_1_text", "macro_over_2_text",
                                        "macro_over_3_text", "macro_over_4_text"};
constexpr const char* kShortcuts[] = {"combokey_0_text", "combokey_1_text", "combokey_2_text", "combokey_3_text",
                                      "combokey_4_text", "combokey_5_text", "combokey_6_text", "combokey_7_text",
                                      "combokey_8_text", "combokey_9_text", "combokey_10_text"};

// Compared against every key's stored function, so that the last key holding it cannot be
// reassigned.
constexpr uint8_t kLeftButton[] = {0x10, 0x01, 0x00};
// Lets ShowCycleCount tell a stored cycle macro from other functions.
constexpr uint8_t kMacroCycleType = 0x71;

// Decimal text as the fields hold it: leading digits, anything else 0.
int Number(const QLineEdit* field)
{
    if (!field)
        return 0;
    const QString text = field->text().trimmed();
    int value = 0;
    for (const QChar c : text) {
        // Stops at the first non-digit and stops growing once past 100000000, so the result stays
        // within int: "12ab" gives 12, an empty field gives 0, and " 7" gives 7 after trimming.
        if (!c.isDigit() || value > 100000000)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

void SetNumber(QLineEdit* field, int value)
{
    if (field)
        field->setText(QString::number(value));
}

int Position(const QComboBox* combo) { return combo ? combo->currentIndex() : -1; }

void SetPosition(QComboBox* combo, int position)
{
    if (combo)
        combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

// A KeyEntry holds the current function in bytes 2 to 4 and the factory function in bytes 8 to 10.
Triple Function(const KeyEntry& entry) { return {entry[2], entry[3], entry[4]}; }
Triple FactoryFunction(const KeyEntry& entry) { return {entry[8], entry[9], entry[10]}; }

} // namespace

KeyAssignmentEditor::KeyAssignmentEditor(EditorContext context, QWidget* root, QWidget* page)
    : PageEditor(std::move(context), root, QStringLiteral("key editor")), m_page(page)
{
    EditorBinder& bind = Bind();
    m_panel = bind.Find<QWidget>(QStringLiteral("keyset_layout"));
    m_tabs = bind.Find<QStackedWidget>(QStringLiteral("function_switch_tablayout"));
    m_function = bind.On<QComboBox>(QStringLiteral("keyset_function_combo"), &QComboBox::activated,
                                    [this] { FunctionChosen(); });
    bind.On<QAbstractButton>(QStringLiteral("key_butt_keydefalut"), &QAbstractButton::clicked, [this] { Default(); });
    m_buttons[0] = bind.On<QAbstractButton>(QStringLiteral("key_butt_keysave"), &QAbstractButton::clicked,
                                            [this] { Apply(); });
    m_buttons[1] = bind.On<QAbstractButton>(QStringLiteral("key_butt_keycancel"), &QAbstractButton::clicked,
                                            [this] { Cancel(); });
    m_buttons[2] = bind.On<QAbstractButton>(QStringLiteral("key_butt_prosave"), &QAbstractButton::clicked,
                                            [this] { WriteToDevice(); });

    // Every change of a list or a field applies the key's new function.
    using List = QPointer<QComboBox> KeyAssignmentEditor::*;
    using Field = QPointer<QLineEdit> KeyAssignmentEditor::*;
    // Member pointers let the two loops below find each control by name and store it into its
    // member in one step.
    const std::pair<const char*, List> lists[] = {
        {"keyset_mousekey_combo", &KeyAssignmentEditor::m_mouse},
        {"keyset_mousedpi_combo", &KeyAssignmentEditor::m_dpi},
        {"keyset_media_combo", &KeyAssignmentEditor::m_media},
        {"keyset_system_combo", &KeyAssignmentEditor::m_system},
        {"keyset_gunkey_combo", &KeyAssignmentEditor::m_gun},
        {"keyset_combokey_combo", &KeyAssignmentEditor::m_shortcut},
        {"keyset_mouseswing_combo", &KeyAssignmentEditor::m_swingDirection},
        {"keyset_mousewheel_combo", &KeyAssignmentEditor::m_wheelDirection},
    };
    const std::pair<const char*, Field> fields[] = {
        {"keyset_mouseswing_num_edit", &KeyAssignmentEditor::m_swingCount},
        {"keyset_mouseswing_delay_edit", &KeyAssignmentEditor::m_swingDelay},
        {"keyset_mouseswing_speed_edit", &KeyAssignmentEditor::m_swingSpeed},
        {"keyset_mousewheel_num_edit", &KeyAssignmentEditor::m_wheelCount},
        {"keyset_mousewheel_delay_edit", &KeyAssignmentEditor::m_wheelDelay},
        {"keyset_mousewheel_speed_edit", &KeyAssignmentEditor::m_wheelSpeed},
        {"keyset_mousefire_interval_edit", &KeyAssignmentEditor::m_fireInterval},
        {"keyset_mousefire_num_edit", &KeyAssignmentEditor::m_fireCount},
    };
    for (const auto& [name, member] : lists)
        this->*member = bind.On<QComboBox>(QString::fromLatin1(name), &QComboBox::activated, [this] { Apply(); });
    for (const auto& [name, member] : fields)
        this->*member = bind.On<QLineEdit>(QString::fromLatin1(name), &QLineEdit::editingFinished, [this] { Apply(); });
    m_macro = bind.On<QComboBox>(QStringLiteral("keyset_macro_combo"), &QComboBox::activated,
                                 [this] { MacroChosen(); });
    // The cycle field is shown only for the cycle mode. ShowCycleCount after Apply shows the count
    // as stored, so a typed 0 comes back as 1.
    m_macroRepeat = bind.On<QComboBox>(QStringLiteral("keyset_macro_over_combo"), &QComboBox::activated, [this] {
        if (m_cycleLayout)
            m_cycleLayout->setVisible(Position(m_macroRepeat) == Codec::kCycleRepeat);
        Apply();
        ShowCycleCount();
    });
    // The repeat count: digits only, shown back as the device takes it (1-255).
    m_cycle = bind.On<QLineEdit>(QStringLiteral("keyset_macro_cycle_edit"), &QLineEdit::editingFinished, [this] {
        Apply();
        ShowCycleCount();
    });
    if (m_cycle) {
        // Three digits with the validator allow at most 999; Compose clamps that to 255, and
        // ShowCycleCount shows the clamped value.
        m_cycle->setMaxLength(3);
        m_cycle->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_cycle));
    }
    m_cycleLayout = bind.Find<QWidget>(QStringLiteral("keyset_macro_cycle_layout"));
    m_keyField = bind.Find<QLineEdit>(QStringLiteral("keyset_keyboard_text_edit"));
    // The index of the clicked option is the form's modifier; selecting it unchecks the others
    // before the function is applied.
    m_modifiers = bind.OnFamily<QAbstractButton>(QStringLiteral("key_ComBox_check_"), 0, 5, &QAbstractButton::clicked,
                                                 [this](int option, bool) {
                                                     SelectModifierOption(option);
                                                     Apply();
                                                 });
    bind.Find<QLabel>(QStringLiteral("text_test"));
    // These labels and the no-macro note may be missing from the skin; every use checks for null.
    m_keyName = bind.Optional<QLabel>(QStringLiteral("keyset_key_name"));
    m_defaultText = bind.Optional<QLabel>(QStringLiteral("keyset_default_value"));
    m_noMacros = bind.Optional<QWidget>(QStringLiteral("keyset_macro_none"));
    m_writeResult = bind.Optional<QLabel>(QStringLiteral("keyset_write_result"));
    // Typed and not yet applied (Enter or leaving the field applies it): a change all the same.
    const auto typed = [this](QLineEdit* edit) {
        if (edit)
            connect(edit, &QLineEdit::textEdited, this, [this] {
                // textEdited fires only on typing, not on setText, so showing a function never
                // marks the form as edited.
                m_formEdited = true;
                ShowWriteResult(QString());
                UpdateButtons();
            });
    };
    for (const auto& [name, member] : fields)
        typed(this->*member);
    typed(m_cycle);

    if (m_keyField)
        m_capture = new CKeyCapture(m_keyField, [this](int row) { KeyCaptured(row); }, this);
    if (m_page)
        for (auto* button : m_page->findChildren<CDeviceKeyButtonUI*>())
            if (const auto index = ControlName::IndexWithPrefix(button->objectName(), u"key_"))
                m_keyButtons[*index] = button;
    // The picture's keys look selected only while the key page shows.
    if (root)
        root->installEventFilter(this);
    for (const char* switchName : {"device_function_switch", "device_key_function_switch"})
        if (auto* pages = m_page ? FindControlAs<QStackedWidget>(m_page, QString::fromLatin1(switchName)) : nullptr)
            connect(pages, &QStackedWidget::currentChanged, this, [this] { MarkKeyButtons(); });
    OnLanguageChanged([this] {
        FillLists();
        // The selected key is shown again so the key field and default text use the new language;
        // SetKey also resets the form to m_current and clears m_formEdited.
        if (m_key >= 0) {
            if (m_keyName)
                m_keyName->setText(Translate(KeyFunctionNames::KeyLabelKey(Session().Model().Kind(), m_key)));
            SetKey(m_current, m_default);
        }
        ShowWriteResult(m_writeResultKey);
    });
    FillLists();
    if (m_panel)
        m_panel->hide();
    EnableButtons(false);
}

KeyAssignmentEditor::~KeyAssignmentEditor() = default;

QString KeyAssignmentEditor::Translate(const QString& key) const
{
    return ResourceText::TranslateViaTextTest(Binder().Root(), key, Texts());
}

void KeyAssignmentEditor::FillLists()
{
    const auto fill = [this](QComboBox* combo, const QStringList& keys) {
        if (!combo)
            return;
        const int position = combo->currentIndex();
        combo->clear();
        for (const QString& key : keys)
            combo->addItem(Translate(key));
        // The selected position is kept across the refill while it is still in range; clear and
        // addItem never emit activated, so nothing is applied.
        combo->setCurrentIndex(position < combo->count() ? position : -1);
    };
    const auto rowKeys = [](int page) {
        QStringList keys;
        for (const KeyFunctionNames::Row& row : Codec::ListRows(page))
            keys << QString::fromLatin1(row.labelKey);
        return keys;
    };
    const auto literal = [](const auto& array) {
        QStringList keys;
        for (const char* key : array)
            keys << QString::fromLatin1(key);
        return keys;
    };
    fill(m_mouse, rowKeys(Codec::kMouse));
    fill(m_dpi, rowKeys(Codec::kDpi));
    fill(m_media, rowKeys(Codec::kMedia));
    fill(m_system, rowKeys(Codec::kSystem));
    fill(m_gun, rowKeys(Codec::kGun));
    fill(m_shortcut, literal(kShortcuts));
    fill(m_swingDirection, literal(kSwingDirections));
    fill(m_wheelDirection, literal(kWheelDirections));
    fill(m_macroRepeat, literal(kRepeatModes));
    if (m_function) {
        const int position = m_function->currentIndex();
        m_function->clear();
        for (const FunctionItem& item : kFunctionItems) {
            // The keyboard has neither DPI steps nor gun keys.
            if (IsKeyboard() && (item.page == Codec::kDpi || item.page == Codec::kGun))
                continue;
            m_function->addItem(Translate(QString::fromLatin1(item.labelKey)), QString::number(item.page));
        }
        m_function->setCurrentIndex(position);
    }
    if (m_keyField)
        m_keyField->setPlaceholderText(Translate(QStringLiteral("keyset_keyboard_hint_text")));
}

void KeyAssignmentEditor::ShowMacroNames(const std::vector<std::wstring>& names)
{
    // Kept so StateChanged can tell when the macro list has changed.
    m_macroNames = names;
    if (m_macro) {
        m_macro->clear();
        for (const std::wstring& name : names)
            m_macro->addItem(QString::fromStdWString(name));
        // No macro is selected here; the caller shows the key's function again to select the right
        // one.
        m_macro->setCurrentIndex(-1);
    }
    if (m_noMacros)
        m_noMacros->setVisible(names.empty());
}

void KeyAssignmentEditor::StateChanged(const PageState& state)
{
    // What the last write did is no news once the product has gone.
    if (!state.connected)
        ShowWriteResult(QString());
    // A changed macro list shifts macro positions, so the selected key's function is shown again
    // against the new list.
    if (state.macroNames != m_macroNames) {
        ShowMacroNames(state.macroNames);
        if (m_key >= 0)
            ShowAssignment(m_current);
    }
    // While this editor's own changes are on their way the state is older than what it shows.
    if (m_storing == 0) {
        // Only the selected key is compared, and only when it still exists in the state.
        if (m_key >= 0 && static_cast<size_t>(m_key) < state.keys.size()) {
            const KeyEntry& entry = state.keys[static_cast<size_t>(m_key)];
            // Another profile, a discard, or a macro deleted: the key's function changed under the editor.
            if (Function(entry) != m_current || FactoryFunction(entry) != m_default)
                SetKey(Function(entry), FactoryFunction(entry));
        }
        // Runs only when no store is on its way; the completion of the last store calls
        // UpdateButtons itself.
        UpdateButtons();
    }
    // Runs on every state change, because the changed marks come from the keys in the state.
    MarkKeyButtons();
}

void KeyAssignmentEditor::ShowFromState()
{
    // Called after a discard, so the form shows what the profile holds now.
    const std::vector<KeyEntry>& keys = State().keys;
    if (m_key >= 0 && static_cast<size_t>(m_key) < keys.size())
        SetKey(Function(keys[static_cast<size_t>(m_key)]), FactoryFunction(keys[static_cast<size_t>(m_key)]));
    UpdateButtons();
}

void KeyAssignmentEditor::ShowWriteResult(const QString& textKey)
{
    m_writeResultKey = textKey;
    if (!m_writeResult)
        return;
    m_writeResult->setText(textKey.isEmpty() ? QString() : Translate(textKey));
    // The accessible name follows the visible text so assistive tools read the same result.
    m_writeResult->setAccessibleName(m_writeResult->text());
    m_writeResult->setVisible(!textKey.isEmpty());
}

bool KeyAssignmentEditor::KeyPageShown() const
{
    QWidget* root = Binder().Root();
    if (!root)
        return false;
    auto* stack = qobject_cast<QStackedWidget*>(root->parentWidget());
    // When the root is a page of a stack, it counts as shown only while it is that stack's current
    // page.
    if (stack && stack->currentWidget() != root)
        return false;
    // The function page that holds the key page may be hidden itself.
    return m_page ? root->isVisibleTo(m_page) : root->isVisible();
}

// Returns false only when the key page is hidden; every other case counts as handled, even with no
// profile or a key index out of range.
bool KeyAssignmentEditor::KeyButtonClicked(int keyIndex)
{
    if (!KeyPageShown())
        return false;
    const std::vector<KeyEntry>& keys = State().keys;
    if (!State().profile || keyIndex < 0 || static_cast<size_t>(keyIndex) >= keys.size())
        return true;
    if (IsMouse()) {
        const auto isLeft = [](const KeyEntry& entry) {
            return entry[2] == kLeftButton[0] && entry[3] == kLeftButton[1] && entry[4] == kLeftButton[2];
        };
        bool otherLeft = false;
        // Looks for any key other than this one that also holds kLeftButton.
        for (size_t i = 0; i < keys.size(); ++i)
            otherLeft = otherLeft || (static_cast<int>(i) != keyIndex && isLeft(keys[i]));
        // The mouse keeps one left button, or nobody could click this again.
        if (isLeft(keys[static_cast<size_t>(keyIndex)]) && !otherLeft) {
            // The message is shown and the selection stays where it was.
            ShowMessage(QStringLiteral("message_text_6"));
            return true;
        }
    }
    Select(keyIndex);
    return true;
}

void KeyAssignmentEditor::Select(int key)
{
    const std::vector<KeyEntry>& keys = State().keys;
    // An index out of range leaves the selection unchanged.
    if (key < 0 || static_cast<size_t>(key) >= keys.size())
        return;
    m_key = key;
    ShowWriteResult(QString());
    if (m_keyName)
        m_keyName->setText(Translate(KeyFunctionNames::KeyLabelKey(Session().Model().Kind(), key)));
    if (m_panel)
        m_panel->show();
    SetKey(Function(keys[static_cast<size_t>(key)]), FactoryFunction(keys[static_cast<size_t>(key)]));
    MarkKeyButtons();
}

void KeyAssignmentEditor::SetKey(const Triple& current, const Triple& defaults)
{
    // Showing a key's function drops any typed but unapplied text.
    m_formEdited = false;
    m_current = current;
    m_default = defaults;
    if (m_defaultText) {
        QStringList macroNames;
        for (const std::wstring& name : m_macroNames)
            macroNames << QString::fromStdWString(name);
        // The default's text needs the macro names, since a default can name a macro.
        m_defaultText->setText(KeyFunctionNames::FunctionText(defaults, Texts(), macroNames));
    }
    ShowAssignment(current);
}

void KeyAssignmentEditor::ShowAssignment(const Triple& value)
{
    // Starts from the controls as they are, so the fields of other pages keep their values; the
    // codec overwrites only the fields of the value's page.
    KeyForm form = ReadForm();
    const Codec::Shown shown = Codec::Show(value, m_default, static_cast<int>(m_macroNames.size()), form);
    // Only the stored function takes the codec's adjustment: a keyboard key missing from the table
    // loses its parameters. Showing the default from Default leaves m_current for Apply to set.
    if (value == m_current)
        m_current = shown.current;
    WriteForm(form);
    ShowPage(shown.page);
}

int KeyAssignmentEditor::FindPageItem(int page) const
{
    if (!m_function || page < 0)
        return -1;
    for (int i = 0; i < m_function->count(); ++i) {
        bool ok = false;
        // The page is stored as text in the item data, so it is parsed back; items whose data is
        // not a number never match.
        const int itemPage = m_function->itemData(i).toString().toInt(&ok);
        if (ok && itemPage == page)
            return i;
    }
    return -1;
}

int KeyAssignmentEditor::ShownPage() const
{
    if (!m_function || m_function->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int page = m_function->currentData().toString().toInt(&ok);
    return ok ? page : -1;
}

void KeyAssignmentEditor::ShowPage(int page)
{
    const int item = FindPageItem(page);
    if (item < 0) {
        // A function no page can show: no page at all rather than a wrong one.
        if (m_panel)
            m_panel->hide();
        return;
    }
    // The panel is shown only while a key is selected, so showing a page never opens the panel on
    // its own.
    if (m_panel && m_key >= 0)
        m_panel->show();
    m_function->setCurrentIndex(item);
    // The tab index equals the page number; a page beyond the stack's count leaves the tab as it
    // was.
    if (m_tabs && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

KeyForm KeyAssignmentEditor::ReadForm() const
{
    KeyForm form;
    form.mouse = Position(m_mouse);
    form.dpi = Position(m_dpi);
    form.media = Position(m_media);
    form.system = Position(m_system);
    form.gun = Position(m_gun);
    form.shortcut = Position(m_shortcut);
    form.swingDirection = Position(m_swingDirection);
    form.swingCount = Number(m_swingCount);
    form.swingDelay = Number(m_swingDelay);
    form.swingSpeed = Number(m_swingSpeed);
    form.wheelDirection = Position(m_wheelDirection);
    form.wheelCount = Number(m_wheelCount);
    form.wheelDelay = Number(m_wheelDelay);
    form.wheelSpeed = Number(m_wheelSpeed);
    form.fireInterval = Number(m_fireInterval);
    form.fireCount = Number(m_fireCount);
    form.modifier = -1;
    for (size_t i = 0; i < m_modifiers.size(); ++i)
        if (m_modifiers[i] && m_modifiers[i]->isChecked()) {
            form.modifier = static_cast<int>(i);
            break;
        }
    // The field holds translated text, so the key label comes from m_keyLabel, and only while the
    // field shows something; an emptied field reads as no key.
    form.keyLabel = m_keyField && !m_keyField->text().isEmpty() ? m_keyLabel : QString();
    form.macro = Position(m_macro);
    form.macroRepeat = Position(m_macroRepeat);
    form.macroCycle = Number(m_cycle);
    return form;
}

void KeyAssignmentEditor::WriteForm(const KeyForm& form)
{
    SetPosition(m_mouse, form.mouse);
    SetPosition(m_dpi, form.dpi);
    SetPosition(m_media, form.media);
    SetPosition(m_system, form.system);
    SetPosition(m_gun, form.gun);
    SetPosition(m_shortcut, form.shortcut);
    SetPosition(m_swingDirection, form.swingDirection);
    SetNumber(m_swingCount, form.swingCount);
    SetNumber(m_swingDelay, form.swingDelay);
    SetNumber(m_swingSpeed, form.swingSpeed);
    SetPosition(m_wheelDirection, form.wheelDirection);
    SetNumber(m_wheelCount, form.wheelCount);
    SetNumber(m_wheelDelay, form.wheelDelay);
    SetNumber(m_wheelSpeed, form.wheelSpeed);
    SetNumber(m_fireInterval, form.fireInterval);
    SetNumber(m_fireCount, form.fireCount);
    SelectModifierOption(form.modifier);
    m_keyLabel = form.keyLabel;
    if (m_keyField)
        m_keyField->setText(form.keyLabel.isEmpty() ? QString() : Translate(form.keyLabel));
    SetPosition(m_macro, form.macro);
    SetPosition(m_macroRepeat, form.macroRepeat);
    SetNumber(m_cycle, form.macroCycle);
    // Keeps the cycle field's visibility in step with the mode the form shows.
    if (m_cycleLayout)
        m_cycleLayout->setVisible(form.macroRepeat == Codec::kCycleRepeat);
}

void KeyAssignmentEditor::ShowCycleCount()
{
    // Only a stored cycle macro shows its count back: a typed 300 is stored as 255, and the field
    // then shows 255.
    if (m_current[0] == kMacroCycleType)
        SetNumber(m_cycle, m_current[2]);
}

void KeyAssignmentEditor::SelectModifierOption(int option)
{
    for (size_t i = 0; i < m_modifiers.size(); ++i)
        if (QAbstractButton* button = m_modifiers[i]) {
            button->setCheckable(true);
            // An option of -1 unchecks all the buttons.
            button->setChecked(static_cast<int>(i) == option);
        }
}

void KeyAssignmentEditor::FunctionChosen()
{
    const int page = ShownPage();
    if (page < 0)
        return;
    if (m_tabs && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
    // The keyboard page starts from an empty key and no option, so Apply composes the keyboard
    // type with modifier bit 0 and key byte 0 until a key is pressed.
    if (page == Codec::kKeyboard) {
        // A keyboard key is chosen by pressing it.
        m_keyLabel.clear();
        if (m_keyField)
            m_keyField->clear();
        SelectModifierOption(-1);
    }
    Apply();
}

void KeyAssignmentEditor::Apply()
{
    if (m_key < 0)
        return;
    // Compose falls back to m_current for pages or selections it cannot turn into a function, so a
    // half-filled page keeps the stored function.
    m_current = Codec::Compose(ShownPage(), ReadForm(), m_current, m_default, static_cast<int>(m_macroNames.size()));
    const int key = m_key;
    const Triple function = m_current;
    m_formEdited = false;
    ShowWriteResult(QString());
    // Raised before queueing and lowered in the completion callback; while it is nonzero,
    // StateChanged does not show state that is older than the form.
    ++m_storing;
    Session().Run([key, function](CVarnokUSBDevice& model) {
        model.StoreKeyFunction(key, function[0], function[1], function[2]);
    },
               [this] {
                   --m_storing;
                   UpdateButtons();
               });
    // The buttons are enabled at once, and the completion's UpdateButtons then sets them from the
    // pending keys.
    EnableButtons(true);
}

void KeyAssignmentEditor::MacroChosen()
{
    // A macro plays once unless another way is chosen: the playback list shows it.
    if (m_macroRepeat && m_macroRepeat->currentIndex() < 0 && m_macroRepeat->count() > 0)
        m_macroRepeat->setCurrentIndex(0);
    Apply();
}

void KeyAssignmentEditor::Default()
{
    if (m_key < 0)
        return;
    // The factory function is applied like any other choice; the keyboard
    // also writes it at once.
    ShowAssignment(m_default);
    // ShowAssignment has put page 0 in the function list, because the codec gives page 0 for a
    // value equal to the default, so Compose returns the default here.
    Apply();
    if (IsKeyboard())
        WriteToDevice();
}

void KeyAssignmentEditor::Cancel()
{
    // What is pending is dropped: the keys show what the profile holds.
    m_formEdited = false;
    ShowWriteResult(QString());
    // The form is shown from the state only after the discard has run on the device.
    Session().Run([](CVarnokUSBDevice& model) { model.DiscardPendingKeys(); }, [this] { ShowFromState(); });
}

void KeyAssignmentEditor::WriteToDevice()
{
    Session().RunFor<bool>([](CVarnokUSBDevice& model) { return model.WriteKeysAndMacros(); },
                        [this](bool written) {
                            // A false result leaves the result text as it was, and it was already
                            // cleared by any earlier Apply.
                            if (written)
                                ShowWriteResult(QStringLiteral("keyset_written_text"));
                            UpdateButtons();
                        });
}

// The buttons stay enabled while the device has unwritten keys, a store is still on its way, or a
// field holds typed text.
void KeyAssignmentEditor::UpdateButtons() { EnableButtons(State().pendingKeys > 0 || m_storing > 0 || m_formEdited); }

void KeyAssignmentEditor::EnableButtons(bool enabled)
{
    m_buttonsEnabled = enabled;
    // While locked, the wanted state is only remembered; SetLocked(false) applies it.
    if (m_locked)
        return;
    for (const QPointer<QAbstractButton>& button : m_buttons)
        if (button)
            button->setEnabled(enabled);
}

void KeyAssignmentEditor::SetLocked(bool locked)
{
    m_locked = locked;
    for (const QPointer<QAbstractButton>& button : m_buttons)
        if (button)
            button->setEnabled(!locked && m_buttonsEnabled);
}

void KeyAssignmentEditor::KeyCaptured(int row)
{
    // A capture counts only while a key is selected and the keyboard page is chosen.
    if (m_key < 0 || ShownPage() != Codec::kKeyboard)
        return;
    KeyForm form = ReadForm();
    // Capture writes m_current itself; when it returns false, form and function stay as they were.
    if (!Codec::Capture(row, form, m_current))
        return;
    WriteForm(form);
    Apply();
}

bool KeyAssignmentEditor::eventFilter(QObject* watched, QEvent* event)
{
    // After the page switch has settled: a hidden function page hides this one too.
    if (watched == Binder().Root() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        QTimer::singleShot(0, this, [this] { MarkKeyButtons(); });
    // Returning false lets every event go on to the root as usual.
    return false;
}

void KeyAssignmentEditor::MarkKeyButtons()
{
    const bool shown = KeyPageShown();
    const std::vector<KeyEntry>& keys = State().keys;
    for (const auto& [index, button] : m_keyButtons) {
        if (!button)
            continue;
        const bool selected = shown && index == m_key;
        const KeyEntry* entry = static_cast<size_t>(index) < keys.size() ? &keys[static_cast<size_t>(index)] : nullptr;
        // A key is marked changed only when its function differs from the factory function;
        // buttons past the state's keys show neither mark.
        const bool changed = shown && entry && Function(*entry) != FactoryFunction(*entry);
        if (button->property("keyselected").toBool() != selected) {
            button->setProperty("keyselected", selected);
            // Style sheets read the dynamic property only on polish, so unpolish and polish are
            // needed to restyle; this is done only when the property actually changes.
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->update();
        }
        // The key-set image is hidden for unchanged keys and shown for changed ones, and only
        // touched when it disagrees.
        if (button->KeySetImageHidden() == changed)
            button->SetKeySetImageHidden(!changed);
    }
}
