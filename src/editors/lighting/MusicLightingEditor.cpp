#include "editors/lighting/MusicLightingEditor.h"

#include "controls/ColorPaletteUI.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "editors/common/ColorSelectWnd.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "platform/DebugLog.h"
#include "profiles/KeyboardProfiledata.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

const char* const kFieldNames[] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

MusicLightingEditor::MusicWindowOpener& Opener()
{
    static MusicLightingEditor::MusicWindowOpener opener;
    return opener;
}

QRgb Foreground(const AudioLightRecord& r) { return qRgb(r.fgRed, r.fgGreen, r.fgBlue); }
QRgb Background(const AudioLightRecord& r) { return qRgb(r.bkRed, r.bkGreen, r.bkBlue); }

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

void MusicLightingEditor::SetMusicWindowOpener(MusicWindowOpener opener) { Opener() = std::move(opener); }

MusicLightingEditor::MusicLightingEditor(KeyboardContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("audio lighting")), m_keyboard(context.product)
{
    EditorBinder& bind = Bind();
    m_modes = bind.On<QComboBox>(QStringLiteral("light_combo_audiomodeSelect"), &QComboBox::activated, [this](int) {
        ShowModeHint();
        StoreFromControls(true);
    });
    m_seven = bind.On<QAbstractButton>(QStringLiteral("deng_7audiocolor_check"), &QAbstractButton::clicked,
                                       [this] { StoreFromControls(true); });
    m_background = bind.On<QAbstractButton>(QStringLiteral("audio_BkColor_check"), &QAbstractButton::clicked,
                                            [this] { OnTypeChosen(); });
    m_foreground = bind.On<QAbstractButton>(QStringLiteral("audio_FgColor_check"), &QAbstractButton::clicked,
                                            [this] { OnTypeChosen(); });
    m_palette = bind.On<CColorPaletteUI>(QStringLiteral("deng_audioColor_Pallet"), &CColorPaletteUI::colorChanged,
                                         [this](const QColor& colour) { TakeColour(colour.rgb(), true); });
    for (int channel = 0; channel < 3; ++channel)
        m_fields[channel] = bind.On<QLineEdit>(QString::fromLatin1(kFieldNames[channel]), &QLineEdit::editingFinished,
                                               [this, channel] { OnFieldFinished(channel); });
    m_swatchButton = bind.On<QAbstractButton>(QStringLiteral("deng_audiocolordp_btn"), &QAbstractButton::clicked,
                                              [this] { OnPickColour(); });
    m_swatches = bind.OnPresent<QAbstractButton>(QStringLiteral("audiocolor_option_"), &QAbstractButton::clicked,
                                                 [this](int n, bool) { TakeColour(AudioSwatchColor(n)); });
    bind.On<QAbstractButton>(QStringLiteral("Close_bkColor_btn"), &QAbstractButton::clicked, [this] {
        if (std::optional<AudioLightRecord> record = ReadAudioLightInfo(true)) {
            SetBackground(*record, qRgb(0, 0, 0));
            ShowAudioLightInfo(*record);
            Store(*record);
        }
    });
    m_settings = bind.On<QAbstractButton>(QStringLiteral("music_setting_btn"), &QAbstractButton::clicked, [this] {
        if (Opener())
            Opener()(Owner());
    });
    m_colourLayout = bind.Find<QWidget>(QStringLiteral("light_audiocolor_layout"));
    m_paletteLayout = bind.Find<QWidget>(QStringLiteral("audiocolorpallet_layout"));
    m_status = bind.Find<QLabel>(QStringLiteral("music_status_label"));
    m_swatchGrid = bind.Find<QWidget>(QStringLiteral("deng_audiocolor_swatches"));
    if (m_status)
        m_status->hide();
    QStringList modes;
    for (int n = 0; n < kModes; ++n)
        modes << QStringLiteral("light_audio_mode_%1_text").arg(n);
    LightEffectsEditor::FillKeyed(m_modes, modes, Texts());
    ShowModeHint();
    ShowMusicGroup(QString());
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
    for (int n = 0; n < m_modes->count(); ++n)
        m_modes->setItemData(n, SkinContext::Instance().Text(hint(n)), Qt::ToolTipRole);
    // The closed list tells what its mode does too.
    const int mode = m_modes->currentIndex();
    if (mode >= 0 && mode < kModes)
        ResourceText::SetTooltipKey(m_modes, hint(mode), SkinContext::Instance().Texts());
}

void MusicLightingEditor::ShowMusicGroup(const QString& name)
{
    m_groupName = name;
    if (!m_settings)
        return;
    // The button that opens the music settings names the group whose colours the keys show.
    const SkinContext& skin = SkinContext::Instance();
    if (name.isEmpty()) {
        m_settings->setText(skin.Text(QStringLiteral("music_setting_text")));
        return;
    }
    const QString shown = m_settings->fontMetrics().elidedText(name, Qt::ElideRight, kGroupNameWidth);
    m_settings->setText(skin.Text(QStringLiteral("music_group_in_use_text")).arg(shown));
}

QString MusicLightingEditor::MusicGroupText() const { return m_settings ? m_settings->text() : QString(); }

void MusicLightingEditor::StateChanged(const PageState& state)
{
    if (m_storing || !state.profile)
        return;
    if (auto* keyboard = m_keyboard.ProfileOf(state))
        ShowAudioLightInfo(keyboard->ReadAudioLighting());
}

void MusicLightingEditor::ShowAudioLightInfo(const AudioLightRecord& record)
{
    if (!m_modes || !m_seven || !m_background || !m_foreground || !m_colourLayout || !m_paletteLayout) {
        DebugOutput(" SetAudioLightInfo control is NULL");
        return;
    }
    m_record = record;
    {
        const QSignalBlocker block(m_modes);
        m_modes->setCurrentIndex(record.audioMode < m_modes->count() ? record.audioMode : -1);
    }
    ShowModeHint();
    const bool foreground = record.colorTypeFlag == 1;
    for (QAbstractButton* option : {m_background, m_foreground, m_seven}) {
        const QSignalBlocker block(option);
        if (option == m_seven)
            option->setChecked(foreground && record.sevenColorFlag != 0);
        else
            option->setChecked((option == m_foreground) == foreground);
    }
    m_seven->setEnabled(foreground);
    ShowColour(foreground ? Foreground(record) : Background(record), true);
    const bool colours = record.audioMode != kNoColourMode;
    m_colourLayout->setEnabled(colours);
    m_paletteLayout->setEnabled(colours);
    for (QWidget* shown : {static_cast<QWidget*>(m_palette), static_cast<QWidget*>(m_swatchButton), m_swatchGrid})
        LightEffectsEditor::DimWhenDisabled(shown);
}

std::optional<AudioLightRecord> MusicLightingEditor::ReadAudioLightInfo(bool take) const
{
    if (!m_modes || !m_seven || !m_background || !m_swatchButton) {
        DebugOutput("GetAudioLightInfo control is NULL");
        return std::nullopt;
    }
    AudioLightRecord record = m_record;
    record.audioMode = static_cast<uint8_t>(std::max(0, m_modes->currentIndex()));
    record.colorTypeFlag = m_background->isChecked() ? 0 : 1;
    if (record.colorTypeFlag == 1)
        record.sevenColorFlag = m_seven->isChecked() ? 1 : 0;
    if (take) {
        const QColor shown(m_swatchButton->property("color").toString());
        if (shown.isValid())
            (record.colorTypeFlag == 1 ? SetForeground : SetBackground)(record, shown.rgb());
    }
    return record;
}

bool MusicLightingEditor::ForegroundChosen() const { return !m_background || !m_background->isChecked(); }

QRgb MusicLightingEditor::AudioSwatchColor(int n) const
{
    const auto it = m_swatches.find(n);
    if (it == m_swatches.end() || !it->second)
        return 0;
    const QColor colour(it->second->property("color").toString());
    return colour.isValid() ? colour.rgb() : 0;
}

QRgb MusicLightingEditor::GetAudioPaletteColor() const { return m_palette ? m_palette->Color().rgb() : qRgb(0, 0, 0); }

QString MusicLightingEditor::GetAudioColorText(int channel) const
{
    return channel >= 0 && channel < 3 && m_fields[channel] ? m_fields[channel]->text() : QString();
}

void MusicLightingEditor::ShowMusicStatus(const QString& textKey)
{
    m_statusKey = textKey;
    if (!m_status)
        return;
    if (!textKey.isEmpty())
        ResourceText::SetKey(m_status, textKey, Texts());
    m_status->setVisible(!textKey.isEmpty());
}

void MusicLightingEditor::ShowColour(QRgb colour, bool palette)
{
    for (int channel = 0; channel < 3; ++channel) {
        QLineEdit* field = m_fields[channel];
        const int shift = 16 - 8 * channel;
        if (field && !(field->hasFocus() && field->isModified()))
            field->setText(QString::number((colour >> shift) & 0xFF));
    }
    if (palette && m_palette)
        m_palette->SetColor(QColor::fromRgb(colour));
    if (m_swatchButton) {
        const QString name = QColor::fromRgb(colour).name();
        m_swatchButton->setStyleSheet(QStringLiteral("background-color: %1;").arg(name));
        m_swatchButton->setProperty("color", name);
    }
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

void MusicLightingEditor::TakeColour(QRgb colour, bool fromPalette, bool sevenColour)
{
    std::optional<AudioLightRecord> record = ReadAudioLightInfo(false);
    if (!record)
        return;
    if (ForegroundChosen()) {
        if (Foreground(*record) != (colour | 0xFF000000u) || sevenColour)
            record->sevenColorFlag = sevenColour ? 1 : 0;
        SetForeground(*record, colour);
    } else {
        SetBackground(*record, colour);
    }
    m_record = *record;
    ShowColour(colour, !fromPalette);
    if (m_seven) {
        const QSignalBlocker block(m_seven);
        m_seven->setChecked(ForegroundChosen() && record->sevenColorFlag != 0);
    }
    Store(*record);
}

void MusicLightingEditor::OnFieldFinished(int channel)
{
    QLineEdit* field = m_fields[channel];
    if (!field || !field->isModified())
        return;
    const int value = LightEffectsEditor::FieldValue(field->text());
    field->setText(QString::number(value));
    field->setModified(false);
    std::optional<AudioLightRecord> record = ReadAudioLightInfo(false);
    if (!record)
        return;
    const bool foreground = ForegroundChosen();
    uint8_t* fg[] = {&record->fgRed, &record->fgGreen, &record->fgBlue};
    uint8_t* bk[] = {&record->bkRed, &record->bkGreen, &record->bkBlue};
    *(foreground ? fg : bk)[channel] = static_cast<uint8_t>(value);
    if (foreground)
        record->sevenColorFlag = 0;
    ShowAudioLightInfo(*record);
    Store(*record);
}

void MusicLightingEditor::OnPickColour()
{
    CColorSelectWnd::Options options;
    options.initial = 0xFF000000u | (ForegroundChosen() ? Foreground(m_record) : Background(m_record));
    options.sevenColor = ForegroundChosen() && m_record.sevenColorFlag != 0;
    options.hideSevenColor = !ForegroundChosen();
    options.dpi = Dpi();
    options.folders = Session().Model().Folders();
    QPointer<MusicLightingEditor> self(this);
    const std::optional<ColorChoice> choice = CColorSelectWnd::Pick(Owner(), options);
    if (self && choice)
        TakeColour(choice->color, false, choice->sevenColor);
}

void MusicLightingEditor::Store(const AudioLightRecord& record)
{
    m_record = record;
    if (m_storing) {
        m_pending = record;
        return;
    }
    m_storing = true;
    QPointer<MusicLightingEditor> self(this);
    m_keyboard.Run(
        [record](CVarnokKeyboardDevice& model) { model.StoreAudioLighting(record); },
        [self] {
            if (!self)
                return;
            self->m_storing = false;
            if (std::optional<AudioLightRecord> next = std::exchange(self->m_pending, std::nullopt))
                self->Store(*next);
        });
}
