/*
 * Runs the skinned colour picker dialog. The palette, the three channel fields, the hex field, the
 * preset and collected swatches and the seven-colour option all feed one opaque colour, m_colour,
 * through ShowColour. ShowColour writes that colour back to every control except the one it came
 * from, then re-marks the selected swatch. Presets and collected colours are loaded from the
 * options file in the constructor and stored again after a collect, a remove or OK. Pick is the
 * static entry point: it records each request, answers from the test queue when it has entries,
 * allows one picker at a time and runs the window modally.
 */
#include "editors/common/ColorSelectWnd.h"

#include "controls/ColorPaletteUI.h"
#include "editors/common/EditorBinder.h"
#include "ui/SkinImage.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

namespace {

// Drawn on the preview in place of a plain fill while the seven-colour option is on.
constexpr char kSevenColourPicture[] = "common/base1.png";
// Channel i is read from and written to kChannelFields[i]; kChannelShift[i] places it in 0xRRGGBB,
// so green 0x80 becomes 0x008000.
const char* const kChannelFields[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
constexpr int kChannelShift[] = {16, 8, 0};

// The picker currently open, if any; the guarded pointer reads null once that window is destroyed,
// which lets the next Pick open a new one.
QPointer<CColorSelectWnd>& OpenPicker()
{
    static QPointer<CColorSelectWnd> open;
    return open;
}

// Answers queued by QueueAnswer, taken front first by Pick before any window is shown.
std::deque<std::optional<ColorChoice>>& QueuedAnswers()
{
    static std::deque<std::optional<ColorChoice>> answers;
    return answers;
}

// Every request Pick received, kept until TakeAsked or ResetTestHooks empties the list.
std::vector<CColorSelectWnd::Asked>& AskedPicks()
{
    static std::vector<CColorSelectWnd::Asked> asked;
    return asked;
}

// Forces alpha to 0xFF and keeps the RGB bits, so colours compare equal whatever alpha they
// arrived with: 0x00123456 becomes 0xFF123456.
QRgb Opaque(uint32_t argb) { return 0xFF000000u | (argb & 0xFFFFFFu); }

// The leading decimal digits of a field, at most 255; none give 0.
int ChannelValue(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        // The second test drops the other Unicode digits that isDigit accepts, so only 0 to 9 are
        // read.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        // Clamping at each step keeps long input from overflowing: "2999" goes 2, 29, 255, 255.
        value = std::min(255, value * 10 + (c.unicode() - '0'));
    }
    return value;
}

QString HexText(QRgb colour)
{
    // Six upper-case hex digits with the alpha masked off: 0xFF1A2B3C gives "#1A2B3C".
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// "#RRGGBB" or "RRGGBB".
std::optional<QRgb> ParseHex(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // After the optional '#', exactly six characters must remain, so a short form like "#FFF" is
    // refused.
    if (text.size() != 6)
        return std::nullopt;
    bool ok = false;
    // toUInt fails on any non-hex character; the caller then restores the text of the colour on
    // view.
    const uint value = text.toUInt(&ok, 16);
    return ok ? std::optional<QRgb>(Opaque(value)) : std::nullopt;
}

void SetSwatchLook(QAbstractButton* swatch, std::optional<QRgb> colour)
{
    // A missing colour clears the fill, sets "empty" and clears "color"; Repolish must follow for
    // style rules on these properties to apply.
    swatch->setStyleSheet(colour ? QStringLiteral("background-color: %1;").arg(HexText(*colour)) : QString());
    swatch->setProperty("empty", !colour);
    swatch->setProperty("color", colour ? QVariant(HexText(*colour)) : QVariant());
    // A screen reader says the colour after the swatch's name.
    swatch->setAccessibleDescription(colour ? HexText(*colour) : QString());
}

// Style sheet selectors on dynamic properties only pick up a change after the style is removed and
// applied again.
void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

// The order matters: saved colours are loaded and controls bound before ShowSwatches and
// ShowColour use them, and SetSevenColour comes last so the preview is redrawn in its final state.
CColorSelectWnd::CColorSelectWnd(QWidget* owner, Options options)
    : CSkinDialog(owner, "PalletDialog"), m_options(std::move(options))
{
    setWindowTitle(QStringLiteral("PalletDialog"));
    BuildFromFile(QStringLiteral("PalletDialog.xml"));
    SetBaseSize(QSize(kWidth, kHeight));
    SetDpi(m_options.dpi);
    m_saved = ColourOptionsFile::Load(m_options.folders.GetAppDataRoot(), m_options.folders.GetDefaultDataFolder());
    Bind();
    if (m_sevenLayout && m_options.hideSevenColor)
        m_sevenLayout->hide();
    ShowSwatches();
    ShowColour(Opaque(m_options.initial), Source::Outside);
    SetSevenColour(m_options.sevenColor && !m_options.hideSevenColor);
    if (m_palette)
        m_palette->setFocus();
}

CColorSelectWnd::~CColorSelectWnd()
{
    // Hiding the window on its way out moves the focus out of a field; nothing
    // may reach a window whose members are gone.
    if (QWidget* root = Root()) {
        for (QObject* control : root->findChildren<QObject*>()) {
            disconnect(control, nullptr, this, nullptr);
            control->removeEventFilter(this);
        }
    }
}

// Looks up each named control in the built layout and connects its signal; a control the skin
// lacks leaves its member null, and the code using these members checks for that.
void CColorSelectWnd::Bind()
{
    EditorBinder b(this, Root(), QStringLiteral("PalletDialog"));
    m_palette = b.On<CColorPaletteUI>(QStringLiteral("Pallet"), &CColorPaletteUI::colorChanged,
                                      [this](const QColor& colour) { OnPalette(colour); });
    for (int channel = 0; channel < 3; ++channel) {
        const QString name = QString::fromLatin1(kChannelFields[channel]);
        // textEdited fires only for user typing, so the setText calls in ShowColour do not loop
        // back here; editingFinished then normalizes the field's text.
        m_fields[channel] = b.On<QLineEdit>(name, &QLineEdit::textEdited, [this] { OnFieldEdited(); });
        b.On<QLineEdit>(name, &QLineEdit::editingFinished, [this, channel] { OnFieldFinished(channel); });
        // The filter gives the field the Up and Down stepping handled in eventFilter.
        if (m_fields[channel])
            m_fields[channel]->installEventFilter(this);
    }
    m_hex = b.On<QLineEdit>(QStringLiteral("color_edit_hex"), &QLineEdit::editingFinished, [this] { OnHexFinished(); });
    m_preview = b.Find<QAbstractButton>(QStringLiteral("color_show_btn"));
    constexpr int kPresets = static_cast<int>(ColourOptions::kPresetCount);
    // Presets are kept by position in a vector; collected swatches are kept in a map keyed by
    // their number.
    m_presets = b.OnFamily<QAbstractButton>(QStringLiteral("color_option_"), 0, kPresets, &QAbstractButton::clicked,
                                            [this](int n, bool) { OnPreset(n); });
    m_collected = b.OnPresent<QAbstractButton>(QStringLiteral("collect_color_option_"), &QAbstractButton::clicked,
                                               [this](int n, bool) { OnCollected(n); });
    b.On<QAbstractButton>(QStringLiteral("collect_add_btn"), &QAbstractButton::clicked, [this] { OnCollect(); });
    m_removeButton = b.On<QAbstractButton>(QStringLiteral("collect_remove_btn"), &QAbstractButton::clicked,
                                           [this] { OnRemoveCollected(); });
    m_sevenOption = b.On<QAbstractButton>(QStringLiteral("7color"), &QAbstractButton::toggled,
                                          [this](bool on) { SetSevenColour(on); });
    // Collecting the seven-colour option only switches it on; it is never stored among the
    // collected colours.
    b.On<QAbstractButton>(QStringLiteral("7color_collect"), &QAbstractButton::clicked,
                          [this] { SetSevenColour(true); });
    m_sevenLayout = b.Find(QStringLiteral("7color_layout"));
    b.On<QAbstractButton>(QStringLiteral("okbtn"), &QAbstractButton::clicked, [this] { OnOk(); });
    b.On<QAbstractButton>(QStringLiteral("laterbtn"), &QAbstractButton::clicked, [this] { OnCloseButton(); });
}

void CColorSelectWnd::SetDpi(int dpi)
{
    ApplyDpi(dpi, "SET_WND DPI SET ERROR");
}

// The only place m_colour changes. The palette is skipped when it is the source, and a field is
// skipped only while it has focus during typing, so the cursor and partial text stay put.
void CColorSelectWnd::ShowColour(QRgb colour, Source source)
{
    m_colour = Opaque(colour);
    if (m_palette && source != Source::Palette)
        m_palette->SetColor(QColor::fromRgb(m_colour));
    for (int channel = 0; channel < 3; ++channel) {
        QLineEdit* field = m_fields[channel];
        if (!field || (source == Source::Field && field->hasFocus()))
            continue;
        // Colour 0xFF3080C0 gives 48, 128 and 192 for R, G and B.
        field->setText(QString::number(m_colour >> kChannelShift[channel] & 0xFF));
    }
    if (m_hex)
        m_hex->setText(HexText(m_colour));
    ShowPreview();
    MarkSelected();
}

void CColorSelectWnd::ShowPreview()
{
    if (!m_preview)
        return;
    // The icon draws the seven-colour picture itself, sized 4 pixels smaller each way than the
    // button; the plain fill returns when the option is off.
    m_preview->setProperty("foreimage", m_sevenColour ? QString::fromLatin1(kSevenColourPicture) : QString());
    if (m_sevenColour) {
        const QSize size = m_preview->size() - QSize(4, 4);
        m_preview->setIcon(QIcon(SkinImage::Load(QString::fromLatin1(kSevenColourPicture), size)));
        m_preview->setIconSize(size);
        m_preview->setStyleSheet(QString());
    } else {
        m_preview->setIcon(QIcon());
        m_preview->setStyleSheet(QStringLiteral("background-color: %1;").arg(HexText(m_colour)));
    }
}

// Presets map by position to m_saved.presets. Collected entries are grown to the shown slot count
// so each shown swatch indexes a valid entry, and swatches numbered beyond that count are hidden.
void CColorSelectWnd::ShowSwatches()
{
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (QAbstractButton* swatch = m_presets[i])
            SetSwatchLook(swatch, Opaque(m_saved.presets[i]));
    if (m_saved.collected.size() < static_cast<size_t>(CollectedSlots()))
        m_saved.collected.resize(static_cast<size_t>(CollectedSlots()));
    for (const auto& [index, swatch] : m_collected) {
        if (index >= CollectedSlots()) {
            swatch->hide();
            continue;
        }
        const ColourOptions::Collected& slot = m_saved.collected[static_cast<size_t>(index)];
        SetSwatchLook(swatch, slot.used ? std::optional<QRgb>(Opaque(slot.colour)) : std::nullopt);
    }
    MarkSelected();
}

void CColorSelectWnd::MarkSelected()
{
    // The swatch chosen last is ringed while its colour is the one on view.
    // Every swatch is polished again: its colour may have changed.
    const auto mark = [](QAbstractButton* swatch, bool selected) {
        if (!swatch)
            return;
        swatch->setProperty("selected", selected);
        Repolish(swatch);
    };
    // A preset stays ringed only while its colour is the one on view; editing the colour elsewhere
    // removes the ring but keeps presetSelected.
    const int preset = m_saved.presetSelected;
    for (size_t i = 0; i < m_presets.size(); ++i)
        mark(m_presets[i], static_cast<int>(i) == preset && Opaque(m_saved.presets[i]) == m_colour);
    for (const auto& [index, swatch] : m_collected)
        mark(swatch, index == m_saved.collectedSelected && CollectedOnView());
    if (m_removeButton)
        m_removeButton->setEnabled(CollectedOnView());
}

bool CColorSelectWnd::CollectedOnView() const
{
    const int selected = m_saved.collectedSelected;
    // collectedSelected is -1 after a preset is picked or the slot removed; any index outside the
    // slots gives false.
    if (selected < 0 || static_cast<size_t>(selected) >= m_saved.collected.size())
        return false;
    const ColourOptions::Collected& slot = m_saved.collected[static_cast<size_t>(selected)];
    return slot.used && Opaque(slot.colour) == m_colour;
}

// A hidden seven-colour choice can never be switched on; the checkbox is set with its signals
// blocked because its toggled signal calls back here.
void CColorSelectWnd::SetSevenColour(bool on)
{
    m_sevenColour = on && !m_options.hideSevenColor;
    if (m_sevenOption && m_sevenOption->isChecked() != m_sevenColour) {
        const QSignalBlocker quiet(m_sevenOption);
        m_sevenOption->setChecked(m_sevenColour);
    }
    ShowPreview();
}

void CColorSelectWnd::OnPalette(const QColor& colour)
{
    SetSevenColour(false);
    ShowColour(colour.rgb(), Source::Palette);
}

void CColorSelectWnd::OnFieldEdited()
{
    // Starts from opaque black and ORs each channel into place, so a missing field counts as 0:
    // fields "255", "" and "12x" give 0xFFFF000C.
    QRgb colour = 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
        const int value = m_fields[channel] ? ChannelValue(m_fields[channel]->text()) : 0;
        colour |= static_cast<QRgb>(value) << kChannelShift[channel];
    }
    // Typing a colour turns the seven-colour option off before the new colour is shown.
    SetSevenColour(false);
    ShowColour(colour, Source::Field);
}

void CColorSelectWnd::OnFieldFinished(int channel)
{
    // The field shows the number it stands for: "300" is 255, "" and text are 0.
    OnFieldEdited();
    if (QLineEdit* field = m_fields[channel])
        field->setText(QString::number(m_colour >> kChannelShift[channel] & 0xFF));
}

void CColorSelectWnd::OnHexFinished()
{
    if (!m_hex)
        return;
    const std::optional<QRgb> colour = ParseHex(m_hex->text());
    // Unreadable hex text is replaced by the colour on view, and the colour stays as it was.
    if (!colour) {
        m_hex->setText(HexText(m_colour));
        return;
    }
    // Entering the colour already on view keeps the seven-colour option as it is.
    if (*colour != m_colour)
        SetSevenColour(false);
    ShowColour(*colour, Source::Outside);
}

void CColorSelectWnd::OnPreset(int index)
{
    m_saved.presetSelected = index;
    // Picking a preset forgets the collected selection, so at most one swatch is ringed.
    m_saved.collectedSelected = -1;
    SetSevenColour(false);
    ShowColour(Opaque(m_saved.presets[static_cast<size_t>(index)]), Source::Outside);
}

void CColorSelectWnd::OnCollected(int index)
{
    // An empty slot holds nothing to pick.
    if (index < 0 || static_cast<size_t>(index) >= m_saved.collected.size()
        || !m_saved.collected[static_cast<size_t>(index)].used)
        return;
    m_saved.collectedSelected = index;
    SetSevenColour(false);
    ShowColour(Opaque(m_saved.collected[static_cast<size_t>(index)].colour), Source::Outside);
}

int CColorSelectWnd::CollectedSlots() const
{
    // As many as the layout shows, no more than the file may hold.
    const int shown = m_collected.empty() ? 0 : m_collected.rbegin()->first + 1;
    return std::min(shown, static_cast<int>(ColourOptionsFile::kMaxCollected));
}

// Relies on ShowSwatches having grown collected to at least CollectedSlots entries. With full
// slots A, B, C, the rotate gives B, C, A, and the last slot is overwritten: B, C, new.
void CColorSelectWnd::OnCollect()
{
    const int slotCount = CollectedSlots();
    if (slotCount == 0)
        return;
    auto& collected = m_saved.collected;
    const auto shown = collected.begin() + slotCount;
    auto target =
        std::find_if(collected.begin(), shown, [](const ColourOptions::Collected& slot) { return !slot.used; });
    // All slots in use: the oldest colour makes room.
    if (target == shown) {
        std::rotate(collected.begin(), collected.begin() + 1, shown);
        target = shown - 1;
    }
    *target = {m_colour, true};
    // The new colour becomes the selected collected colour and the preset selection is dropped, so
    // its swatch is ringed at once.
    m_saved.collectedSelected = static_cast<int>(target - collected.begin());
    m_saved.presetSelected = -1;
    ShowSwatches();
    SaveColours();
}

void CColorSelectWnd::OnRemoveCollected()
{
    // Only a selected collected colour that is on view can be removed, matching the remove
    // button's enabled state; the slot is emptied in place and later slots do not move.
    if (!CollectedOnView())
        return;
    m_saved.collected[static_cast<size_t>(m_saved.collectedSelected)] = {};
    m_saved.collectedSelected = -1;
    ShowSwatches();
    SaveColours();
}

void CColorSelectWnd::OnOk()
{
    // A field being typed in counts as it reads.
    if (QWidget* focused = focusWidget())
        for (int channel = 0; channel < 3; ++channel)
            if (focused == m_fields[channel])
                OnFieldFinished(channel);
    // The choice is stored before done(1), which keeps it; any other result clears it.
    m_choice = ColorChoice{m_colour, m_sevenColour};
    SaveColours();
    done(1);
}

void CColorSelectWnd::SaveColours()
{
    ColourOptionsFile::Store(m_options.folders.GetAppDataRoot(), m_saved);
}

void CColorSelectWnd::done(int result)
{
    // Any result but 1 leaves Choice empty, even if a choice was set before.
    if (result != 1)
        m_choice.reset();
    CSkinDialog::done(result);
}

bool CColorSelectWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down step a colour field by one (by ten with Shift).
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int channel = 0; channel < 3; ++channel) {
            QLineEdit* field = m_fields[channel];
            if (watched != field || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
                continue;
            // Shift+Down on "7" gives 7 - 10, clamped to 0; the text is rewritten, OnFieldEdited
            // applies it, and the key is consumed so the line edit never sees it.
            const int step = (key->modifiers() & Qt::ShiftModifier ? 10 : 1) * (key->key() == Qt::Key_Up ? 1 : -1);
            field->setText(QString::number(std::clamp(ChannelValue(field->text()) + step, 0, 255)));
            OnFieldEdited();
            return true;
        }
    }
    // Other keys, other watched objects and other events go to the base dialog's filter.
    return CSkinDialog::eventFilter(watched, event);
}

std::optional<ColorChoice> CColorSelectWnd::Pick(QWidget* owner, Options options)
{
    AskedPicks().push_back({options.initial, options.sevenColor, options.hideSevenColor});
    // The queue is checked before the open picker, so a queued answer is returned even while a
    // window is open.
    if (!QueuedAnswers().empty()) {
        std::optional<ColorChoice> answer = QueuedAnswers().front();
        QueuedAnswers().pop_front();
        return answer;
    }
    // A second request does not start another modal loop; it raises the open picker and reports
    // nothing, like a cancel.
    if (CColorSelectWnd* open = OpenPicker()) {
        open->raise();
        open->activateWindow();
        return std::nullopt;
    }
    // Owned here: the choice is read after the loop ends, and an owner
    // destroyed meanwhile takes the window with it (the guarded pointer then
    // reads null).
    QPointer<CColorSelectWnd> picker = new CColorSelectWnd(owner ? owner->window() : nullptr, std::move(options));
    // Registered before exec, so any Pick during the modal loop finds this window.
    OpenPicker() = picker;
    // Centred over the owner's window, or on its screen when there is no owner.
    if (QWidget* over = picker->parentWidget())
        picker->move(over->geometry().center() - picker->rect().center());
    else if (QScreen* screen = picker->screen())
        picker->move(screen->availableGeometry().center() - picker->rect().center());
    const int result = picker->exec();
    std::optional<ColorChoice> choice;
    // The pointer is null when the owner was destroyed during exec; the result is then ignored and
    // nothing is deleted twice.
    if (picker) {
        if (result == 1)
            choice = picker->Choice();
        delete picker.data();
    }
    return choice;
}

void CColorSelectWnd::QueueAnswer(std::optional<ColorChoice> answer)
{
    QueuedAnswers().push_back(answer);
}

std::vector<CColorSelectWnd::Asked> CColorSelectWnd::TakeAsked()
{
    // Hands the recorded requests to the caller and leaves the list empty.
    return std::exchange(AskedPicks(), {});
}

void CColorSelectWnd::ResetTestHooks()
{
    QueuedAnswers().clear();
    AskedPicks().clear();
}
