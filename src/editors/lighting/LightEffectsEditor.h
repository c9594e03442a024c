#pragma once

#include "devices/discovery/DeviceSession.h"
#include "editors/common/PageEditor.h"
#include "editors/lighting/EffectLayout.h"

#include <QPoint>
#include <QPointer>
#include <QRgb>
#include <QTimer>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ColourChooser;
class CVarnokKeyboardDevice;
class LanguageTextTable;
class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class QStackedWidget;

// The lighting editor of a device page ("LightControl.xml"): the effect list
// "light_combo_modeSelect", brightness and speed sliders, direction options,
// the colour fields, palette, swatches and the swatch button that opens the
// colour picker, the multi-colour option and "deng_same_mode"; on the keyboard
// also the zone list "light_combo_ZZCCmodeSelect", the custom colour groups
// "light_combo_custommodeSelect" with their fill and clear buttons, and the
// painting of keys of the custom effect with a click on the picture or a drag
// across it. Fill and clear ask first: they replace the whole group.
//
// While the lighting is left to another program nothing of it can be edited,
// and "light_note_label" says why; it also tells what "Same on all" did.
//
// Which panels an effect enables is EffectLayout's table. Every change goes
// to the product through the page's LightingSession (store, save, preview,
// profile block on the worker); the editor shows the LightInfo the model published.
class LightEffectsEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kLevelMaximum = 4;
    static constexpr int kCustomEffect = 20;

    // keyboard: the keyboard's model for the painting of its keys (keyboards only).
    LightEffectsEditor(EditorContext context, QWidget* root,
                       std::optional<KindSession<CVarnokKeyboardDevice>> keyboard = std::nullopt);
    ~LightEffectsEditor() override;

    void SetLayoutKind(int kind);
    int LayoutKind() const { return m_layoutKind; }
    // Fills the effect list: one entry per name (a language key), hidden when
    // its flag is 0; the sliders go from 0 to the maxima.
    void SetEffectList(const std::vector<std::string>& names, const std::vector<uint8_t>& visible,
                       int brightnessMaximum, int speedMaximum);
    // The user's own effects after the built-in ones: by their names; one
    // that cannot be played (its file, or a product that cannot show it) is
    // disabled and says why.
    void SetUserEffects(const std::vector<UserLightEffect>& effects, bool playable);
    // Shows a LightInfo: effect, sliders, colour, multi-colour, zone, direction, layout.
    void ShowLightInfo(const LightInfoRecord& record);
    // Selects an effect without telling anyone, and lays the panels out for it.
    void SelectEffect(int position);
    // The effect selected; -1 when there is no list.
    int GetEffect() const;
    void ApplyEffectLayout(int effect);
    // Whether two or more products are connected; the layout is applied again.
    void SetSameModeAllowed(bool allowed);
    bool SameModeAllowed() const { return m_sameModeAllowed; }
    // "deng_same_mode" is shown when flag and the same-mode-allowed flag are set.
    void ShowSameMode(bool flag);
    // The palette, colour fields, swatch button (the picker) and swatches.
    ColourChooser& Colours() const { return *m_colours; }
    // The product's lighting changes, in order.
    LightingSession& Edits() { return Session().Lighting(); }
    // The keyboard's key buttons ("key_" N at N): a drag across them paints
    // every key crossed in the custom effect.
    void SetKeyButtons(const std::vector<QPointer<QWidget>>& buttons);
    // Whether this program drives the lighting; while it does not, nothing can be edited.
    void SetLightingDriven(bool driven);
    bool LightingDriven() const { return m_driven; }
    // What an action did, shown under the editor for kResultMs.
    void ShowResult(const QString& text);
    static constexpr int kResultMs = 4000;

    // Fills a list with the texts of language keys (each item keeps its key
    // and follows a language change), keeping the selection.
    static void FillKeyed(QComboBox* combo, const QStringList& keys, const LanguageTextTable& texts);
    static void RetranslateKeyed(QComboBox* combo, const LanguageTextTable& texts);

    static constexpr int kCustomGroups = 8;

    // PageEditor.
    void StateChanged(const PageState& state) override;
    void LightingEditorState(const LightInfoRecord& lightInfo) override;
    // On the keyboard's lighting page a click on a key is the editor's: in the
    // custom effect the key takes the colour.
    bool KeyButtonClicked(int keyIndex) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // "deng_same_mode" was clicked: the effect goes to every product.
    void SameModeRequested();
    // The model published its LightInfo (connected: its command channel is open).
    void LightInfoChanged(const LightInfoRecord& record, bool connected);

private:
    std::optional<KindSession<CVarnokKeyboardDevice>> m_keyboard;
    void Edit(LightingSession::RecordChange change);
    void OnEffectChosen(int index);
    // A colour from the palette, a swatch or the picker: the multi-colour
    // option clears (unless seven).
    void TakeColour(QRgb colour, bool sevenColour);
    void OnChannelTyped(int channel, int value);
    void ShowDirectionTexts(const char* left, const char* right);
    void RetranslateEffects();
    // Whether the page shows this editor now (the keyboard's lighting page).
    bool OnView() const;
    // Whether a click on a key paints it now.
    bool Painting() const;
    // Paints a key of the custom effect; keys that come while a paint runs go together in the next.
    void PaintKey(int key);
    void QueuePaint();
    // The key button under a point of the screen; -1 for none.
    int KeyAt(const QPoint& global) const;
    void OnFillGroup(bool fill);
    void ShowNote();
    bool KeyboardLayout() const { return m_layoutKind == EffectLayout::kKeyboard; }

    int m_layoutKind = 0;
    bool m_sameModeAllowed = false;
    std::vector<std::string> m_effectNames;
    std::vector<uint8_t> m_effectVisible;
    std::vector<std::string> m_areaNames;
    std::vector<UserLightEffect> m_userEffects;
    bool m_userEffectsPlayable = false;
    LightInfoRecord m_shown;

    QComboBox* m_effects = nullptr;
    QComboBox* m_zzcc = nullptr;
    QComboBox* m_groups = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_speed = nullptr;
    ColourChooser* m_colours = nullptr;
    QAbstractButton* m_multi = nullptr;
    QAbstractButton* m_left = nullptr;
    QAbstractButton* m_right = nullptr;
    QAbstractButton* m_sameMode = nullptr;
    bool m_driven = true;
    QWidget* m_editArea = nullptr;
    QLabel* m_note = nullptr;
    QString m_result;
    QTimer m_resultTimer;
    std::vector<QPointer<QWidget>> m_keyButtons;
    bool m_stroke = false;           // the mouse button is held since a press on a key
    int m_strokeStart = -1;
    std::set<int> m_strokeKeys;      // the keys the stroke painted
    QPoint m_strokeLast;             // where the stroke's last move was (global)
    int m_clickTaken = -1;           // the key whose click ends the stroke
    std::vector<int> m_keysToPaint;  // waiting for the paint that runs
    bool m_paintQueued = false;
    QStackedWidget* m_colourTabs = nullptr;
    // Panels by name.
    std::map<QString, QWidget*> m_panels;
};
