/*
 * Edits the keyboard's audio lighting record: the mode, whether the foreground or background
 * colour is being edited, the seven-colour flag and the RGB values of both colours. Every control
 * handler follows one path: ReadAudioLightInfo turns the controls into a record,
 * ShowAudioLightInfo redraws that record, and Store saves it on the keyboard session's worker.
 * m_record holds the last record shown or stored, so fields that no control shows survive a read.
 * Store keeps only one save running at a time; a newer record waits in m_pending. The music
 * settings opener is a single function shared by every editor.
 */
#include "editors/lighting/MusicLightingEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "editors/common/ColourChooser.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "platform/DebugLog.h"
#include "profiles/KeyboardProfiledata.h"
#include "ui/ResourceText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// A function-local static, so it is built on first use and SetMusicWindowOpener works even before
// any editor exists.
MusicLightingEditor::MusicWindowOpener& Opener()
{
    static MusicLightingEditor::MusicWindowOpener opener;
    return opener;
}

// qRgb also sets alpha to 255, so these values compare equal to opaque colours.
QRgb Foreground(const AudioLightRecord& r) { return qRgb(r.fgRed, r.fgGreen, r.fgBlue); }
QRgb Background(const AudioLightRecord& r) { return qRgb(r.bkRed, r.bkGreen, r.bkBlue); }

// Only red, green and blue are kept; any alpha in c is dropped.
void SetForeground(AudioLightRecord& r, QRgb c)
{
    r.fgRed = static_cast<uint8_t>(qRed(c));
    r.fgGreen = static_cast<uint8_t>(qGreen(c));
    r.fgBlue = static_cast<uint8_t>(qBlue(c));
}

void SetBackground(AudioLightRecord& r, QRgb c)
{
    r.bkRed = static_cast<uint8_t>(qRed(c));
    r.bkGreen = static_cast<uint8_t>(qGreen(c));
    r.bkBlue = static_cast<uint8_t>(qBlue(c));
}

} // namespace

// Setting an empty function turns the settings button into a no-op, because its handler tests
// Opener() first.
void MusicLightingEditor::SetMusicWindowOpener(MusicWindowOpener opener) { Opener() = std::move(opener); }

MusicLightingEditor::MusicLightingEditor(KeyboardContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("audio lighting")), m_keyboard(context.product)
{
    EditorBinder& bind = Bind();
    // take is true here, so the swatch button's colour is written into the colour being edited
    // along with the new mode.
    m_modes = bind.On<QComboBox>(QStringLiteral("light_combo_audiomodeSelect"), &QComboBox::activated, [this](int) {
        ShowModeHint();
        StoreFromControls(true);
    });
    m_seven = bind.On<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"), &QAbstractButton::clicked,
                                       [this] { StoreFromControls(true); });
    // Reads without take: the swatch still shows the previous type's colour, and taking it would
    // copy that colour onto the newly chosen type.
    m_background = bind.On<QAbstractButton>(QStringLiteral("audio_BkColor_check"), &QAbstractButton::clicked,
                                            [this] { OnTypeChosen(); });
    m_foreground = bind.On<QAbstractButton>(QStringLiteral("audio_FgColor_check"), &QAbstractButton::clicked,
                                            [this] { OnTypeChosen(); });
    m_colours = new ColourChooser(
        this, Context(), bind,
        {QStringLiteral("deng_audioColor_Pallet"), QStringLiteral("deng_audioedit_"),
         QStringLiteral("deng_audiocolordp_btn"), QStringLiteral("audiocolor_option_"),
         QStringLiteral("deng_audiocolor_swatches")},
        [this] {
            const bool foreground = ForegroundChosen();
            // Gives the picker the edited colour made opaque, the seven-colour state (only for
            // foreground) and !foreground as its third field.
            return ColourChooser::PickerStart{
                0xFF000000u | (foreground ? Foreground(m_record) : Background(m_record)),
                foreground && m_record.sevenColorFlag != 0, !foreground};
        });
    // The third colourChosen argument is not used.
    connect(m_colours, &ColourChooser::colourChosen, this,
            [this](QRgb colour, bool sevenColour, bool) { TakeColour(colour, sevenColour); });
    connect(m_colours, &ColourChooser::channelTyped, this,
            [this](int channel, int value) { OnChannelTyped(channel, value); });
    bind.On<QAbstractButton>(QStringLiteral("Close_bkColor_btn"), &QAbstractButton::clicked, [this] {
        // Reads with take so the other edits on the controls survive, then forces the background
        // to black before showing and storing.
        if (std::optional<AudioLightRecord> record = ReadAudioLightInfo(true)) {
            SetBackground(*record, qRgb(0, 0, 0));
            ShowAudioLightInfo(*record);
            Store(*record);
        }
    });
    m_settings = bind.On<QAbstractButton>(QStringLiteral("music_setting_btn"), &QAbstractButton::clicked, [this] {
        // Owner() becomes the owner widget passed to the opener.
        if (Opener())
            Opener()(Owner());
    });
    m_colourLayout = bind.Find<QWidget>(QStringLiteral("light_audiocolor_layout"));
    m_paletteLayout = bind.Find<QWidget>(QStringLiteral("audiocolorpallet_layout"));
    m_status = bind.Find<QLabel>(QStringLiteral("music_status_label"));
    // The label stays hidden until ShowMusicStatus gets a non-empty key.
    if (m_status)
        m_status->hide();
    QStringList modes;
    // With kModes 4 this builds keys light_audio_mode_0_text to light_audio_mode_3_text, one per
    // list index.
    for (int n = 0; n < kModes; ++n)
        modes << QStringLiteral("light_audio_mode_%1_text").arg(n);
    LightEffectsEditor::FillKeyed(m_modes, modes, Texts());
    ShowModeHint();
    ShowMusicGroup(QString());
    // Reapplies mode texts, tooltips and the group name, so the elided name is rebuilt inside the
    // newly translated sentence.
    OnLanguageChanged([this] {
        LightEffectsEditor::RetranslateKeyed(m_modes, Texts());
        ShowModeHint();
        ShowMusicGroup(m_groupName);
    });
}

void MusicLightingEditor::ShowModeHint()
{
    if (!m_modes)
        return;
    const auto hint = [](int mode) { return QStringLiteral("light_audio_mode_%1_tip").arg(mode); };
    // Item n gets the tip key for mode n, so this stays correct only while items are listed in
    // mode order.
    for (int n = 0; n < m_modes->count(); ++n)
        m_modes->setItemData(n, Text(hint(n)), Qt::ToolTipRole);
    // The closed list tells what its mode does too.
    const int mode = m_modes->currentIndex();
    // When the list has no current index (-1), its own tooltip is left as it was.
    if (mode >= 0 && mode < kModes)
        ResourceText::SetTooltipKey(m_modes, hint(mode), Texts());
}

void MusicLightingEditor::ShowMusicGroup(const QString& name)
{
    // Stored even when the button is missing, so a language change can apply it again.
    m_groupName = name;
    if (!m_settings)
        return;
    // The button that opens the music settings names the group whose colours the keys show.
    if (name.isEmpty()) {
        m_settings->setText(Text("music_setting_text"));
        return;
    }
    // Elided to kGroupNameWidth pixels in the button's own font; a name wider than 110 px keeps
    // its start and ends in an ellipsis.
    const QString shown = m_settings->fontMetrics().elidedText(name, Qt::ElideRight, kGroupNameWidth);
    m_settings->setText(Text("music_group_in_use_text").arg(shown));
}

// Returns the text as shown, which may be elided.
QString MusicLightingEditor::MusicGroupText() const { return m_settings ? m_settings->text() : QString(); }

void MusicLightingEditor::StateChanged(const PageState& state)
{
    // While a store runs, profile updates are ignored so the controls are not redrawn over the
    // record being saved.
    if (m_storing || !state.profile)
        return;
    if (auto* keyboard = m_keyboard.ProfileOf(state))
        ShowAudioLightInfo(keyboard->ReadAudioLighting());
}

void MusicLightingEditor::ShowAudioLightInfo(const AudioLightRecord& record)
{
    // m_colours is not tested: the constructor always creates it.
    if (!m_modes || !m_seven || !m_background || !m_foreground || !m_colourLayout || !m_paletteLayout) {
        DebugOutput(" SetAudioLightInfo control is NULL");
        return;
    }
    m_record = record;
    {
        const QSignalBlocker block(m_modes);
        // An audioMode of 4 or more with 4 items shows no selection. Blocking signals keeps this
        // programmatic change from reaching the handlers.
        m_modes->setCurrentIndex(record.audioMode < m_modes->count() ? record.audioMode : -1);
    }
    ShowModeHint();
    // Only 1 means foreground; any other value is treated as background.
    const bool foreground = record.colorTypeFlag == 1;
    for (QAbstractButton* option : {m_background, m_foreground, m_seven}) {
        const QSignalBlocker block(option);
        // Example: for a background record, background is checked while foreground and seven are
        // unchecked, whatever sevenColorFlag holds.
        if (option == m_seven)
            option->setChecked(foreground && record.sevenColorFlag != 0);
        else
            option->setChecked((option == m_foreground) == foreground);
    }
    m_seven->setEnabled(foreground);
    m_colours->Show(foreground ? Foreground(record) : Background(record));
    // With mode 3 (kNoColourMode) both colour layouts are disabled, and the chooser is dimmed
    // after the layouts change.
    const bool colours = record.audioMode != kNoColourMode;
    m_colourLayout->setEnabled(colours);
    m_paletteLayout->setEnabled(colours);
    m_colours->DimWhenDisabled();
}

std::optional<AudioLightRecord> MusicLightingEditor::ReadAudioLightInfo(bool take) const
{
    if (!m_modes || !m_seven || !m_background) {
        DebugOutput("GetAudioLightInfo control is NULL");
        return std::nullopt;
    }
    AudioLightRecord record = m_record;
    // With no current index (-1), the mode becomes 0.
    record.audioMode = static_cast<uint8_t>(std::max(0, m_modes->currentIndex()));
    // If neither option is checked, the record counts as foreground.
    record.colorTypeFlag = m_background->isChecked() ? 0 : 1;
    if (record.colorTypeFlag == 1)
        record.sevenColorFlag = m_seven->isChecked() ? 1 : 0;
    if (take)
        if (const std::optional<QRgb> shown = m_colours->ButtonColour())
            (record.colorTypeFlag == 1 ? SetForeground : SetBackground)(record, *shown);
    return record;
}

// A missing background button counts as foreground, just as a missing check does in
// ReadAudioLightInfo.
bool MusicLightingEditor::ForegroundChosen() const { return !m_background || !m_background->isChecked(); }

void MusicLightingEditor::ShowMusicStatus(const QString& textKey)
{
    // The key is kept without a label so MusicStatus still returns it; an empty key hides the
    // label and leaves its text alone.
    m_statusKey = textKey;
    if (!m_status)
        return;
    if (!textKey.isEmpty())
        ResourceText::SetKey(m_status, textKey, Texts());
    m_status->setVisible(!textKey.isEmpty());
}

void MusicLightingEditor::OnTypeChosen()
{
    std::optional<AudioLightRecord> record = ReadAudioLightInfo(false);
    if (!record)
        return;
    ShowAudioLightInfo(*record);
    Store(*record);
}

void MusicLightingEditor::StoreFromControls(bool take)
{
    if (std::optional<AudioLightRecord> record = ReadAudioLightInfo(take)) {
        ShowAudioLightInfo(*record);
        Store(*record);
    }
}

void MusicLightingEditor::TakeColour(QRgb colour, bool sevenColour)
{
    // Read without take: the chosen colour arrives as an argument.
    std::optional<AudioLightRecord> record = ReadAudioLightInfo(false);
    if (!record)
        return;
    if (ForegroundChosen()) {
        // Picking the same colour again with sevenColour false keeps the flag. Example: foreground
        // red with flag 1 stays 1 when red is picked again, but becomes 0 when blue is picked.
        if (Foreground(*record) != (colour | 0xFF000000u) || sevenColour)
            record->sevenColorFlag = sevenColour ? 1 : 0;
        SetForeground(*record, colour);
    } else {
        SetBackground(*record, colour);
    }
    m_record = *record;
    // Only the seven option is redrawn here; the other controls are not refreshed through
    // ShowAudioLightInfo.
    if (m_seven) {
        const QSignalBlocker block(m_seven);
        m_seven->setChecked(ForegroundChosen() && record->sevenColorFlag != 0);
    }
    Store(*record);
}

void MusicLightingEditor::OnChannelTyped(int channel, int value)
{
    std::optional<AudioLightRecord> record = ReadAudioLightInfo(false);
    if (!record)
        return;
    const bool foreground = ForegroundChosen();
    // Channel 0 is red, 1 is green and 2 is blue for whichever colour is being edited.
    uint8_t* fg[] = {&record->fgRed, &record->fgGreen, &record->fgBlue};
    uint8_t* bk[] = {&record->bkRed, &record->bkGreen, &record->bkBlue};
    *(foreground ? fg : bk)[channel] = static_cast<uint8_t>(value);
    // Typing a foreground channel turns seven-colour off.
    if (foreground)
        record->sevenColorFlag = 0;
    ShowAudioLightInfo(*record);
    Store(*record);
}

void MusicLightingEditor::Store(const AudioLightRecord& record)
{
    // Set before any deferral, so the next read of the controls starts from this record.
    m_record = record;
    if (m_storing) {
        // Only the newest waiting record is kept. Example: A, B and C stored quickly save A and
        // then C; B is never sent.
        m_pending = record;
        return;
    }
    m_storing = true;
    // Guards the completion callback: if the editor is gone, the callback does nothing.
    QPointer<MusicLightingEditor> self(this);
    m_keyboard.Run(
        [record](CVarnokKeyboardDevice& model) { model.StoreAudioLighting(record); },
        [self] {
            if (!self)
                return;
            self->m_storing = false;
            // The pending slot is cleared before the re-store, so that Store starts a new save
            // instead of queuing the record again.
            if (std::optional<AudioLightRecord> next = std::exchange(self->m_pending, std::nullopt))
                self->Store(*next);
        });
}
