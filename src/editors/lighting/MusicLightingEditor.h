#pragma once

#include "editors/common/PageEditor.h"

#include <QRgb>

#include <functional>
#include <optional>

class ColourChooser;
class QAbstractButton;
class QComboBox;
class QLabel;

// The keyboard's audio lighting page of the lighting editor (effect 29):
// the audio mode list "light_combo_audiomodeSelect", the background and
// foreground colour options, the colour fields, palette, swatches and swatch
// button (the colour picker) of the colour being edited, the seven-colour
// option, "Close_bkColor_btn" (black background), "music_setting_btn" (the
// music settings window) and a line saying when what the computer plays
// cannot be heard; the music settings button names the group whose colour
// levels the keys show, and the modes' tooltips say what each does. Each change is stored in the keyboard's audio record and
// saved on its worker (no profile block is sent).
class MusicLightingEditor : public PageEditor {
    Q_OBJECT
public:
    // The audio mode that leaves no colour to choose.
    static constexpr int kNoColourMode = 3;
    static constexpr int kModes = 4;
    // A longer group name is elided on the music settings button.
    static constexpr int kGroupNameWidth = 110;

    MusicLightingEditor(KeyboardContext context, QWidget* root);

    // Shows a record: mode, colour of the type being edited, options, layouts.
    void ShowAudioLightInfo(const AudioLightRecord& record);
    // The record the controls show; with take, the swatch button's colour
    // is the colour of the type being edited. Nothing when a control is missing.
    std::optional<AudioLightRecord> ReadAudioLightInfo(bool take) const;
    // The palette, colour fields, swatch button (the picker) and swatches of
    // the colour being edited.
    ColourChooser& Colours() const { return *m_colours; }

    // The music group in use, as the music settings window names it (empty:
    // none known): the music settings button says it.
    void ShowMusicGroup(const QString& name);
    QString MusicGroupText() const;
    // A sentence (language key) under the mode list; empty: none.
    void ShowMusicStatus(const QString& textKey);
    QString MusicStatus() const { return m_statusKey; }

    // Who opens the music settings window ("music_setting_btn"); set by the
    // program once.
    using MusicWindowOpener = std::function<void(QWidget* owner)>;
    static void SetMusicWindowOpener(MusicWindowOpener opener);

    // PageEditor.
    void StateChanged(const PageState& state) override;

private:
    KindSession<CVarnokKeyboardDevice> m_keyboard;
    void Store(const AudioLightRecord& record);
    void StoreFromControls(bool take);
    void OnTypeChosen();
    // A new colour of the type being edited: palette, swatch, picker.
    void TakeColour(QRgb colour, bool sevenColour);
    void OnChannelTyped(int channel, int value);
    bool ForegroundChosen() const;
    // What each mode does, as its item's tooltip and the list's.
    void ShowModeHint();

    AudioLightRecord m_record;
    std::optional<AudioLightRecord> m_pending;  // waits for the one being stored
    bool m_storing = false;
    QString m_statusKey;

    QComboBox* m_modes = nullptr;
    QAbstractButton* m_seven = nullptr;
    QAbstractButton* m_background = nullptr;
    QAbstractButton* m_foreground = nullptr;
    ColourChooser* m_colours = nullptr;
    QWidget* m_colourLayout = nullptr;
    QWidget* m_paletteLayout = nullptr;
    QLabel* m_status = nullptr;
    QAbstractButton* m_settings = nullptr;
    QString m_groupName;
};
