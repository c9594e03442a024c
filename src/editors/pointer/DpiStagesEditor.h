#pragma once

#include "devices/models/DpiScale.h"
#include "editors/common/PageEditor.h"

#include <array>
#include <map>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

// The mouse page's DPI and Polling tabs: six stages ("DPI_layout_" N with its
// enable and select checks, slider, edit box and colour swatch), one active;
// the polling options "polling_rate_option_" 0..4; and, where a skin has it,
// the plain pair "mirva_DPI_slider_" N / "mirva_DPI_edit_" N, which stores
// nothing. Every change is queued on the mouse's worker (store, save, send).
class DpiStagesEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kStages = 6;
    static constexpr int kPollingOptions = 5;
    static constexpr int kMirvaMin = 200;
    static constexpr int kMirvaMax = 6500;

    DpiStagesEditor(MouseContext context, QWidget* page);

    void StateChanged(const PageState& state) override;

private:
    KindSession<CVarnokMouseDevice> m_mouse;
    void ShowStage(int n, int index);
    void EnableStageControls(int n, bool on);
    void SelectPolling(int n);
    void SetActive(int n);
    void SetSwatch(int n, QRgb colour);
    int SliderValue(int n) const;

    void OnEnable(int n, bool on);
    void OnSelect(int n);
    void OnSlider(int n, int value);
    void OnEdit(int n);
    void OnColour(int n);
    void OnPolling(int n);
    void OnMirvaEdit(int n);
    // Each stage's controls named by the stage's number, as a screen reader says them.
    void NameStages();
    // The scale of this mouse under the stages, after the note of a typed
    // value that was not a step (empty: none).
    void ShowScale();

    std::array<QWidget*, kStages> m_layouts{};
    std::array<QAbstractButton*, kStages> m_enable{};
    std::array<QAbstractButton*, kStages> m_select{};
    std::array<QSlider*, kStages> m_sliders{};
    std::array<QLineEdit*, kStages> m_edits{};
    std::array<QAbstractButton*, kStages> m_colours{};
    std::array<QRgb, kStages> m_colourValues{};
    std::array<QAbstractButton*, kPollingOptions> m_polling{};
    std::map<int, QSlider*> m_mirvaSliders;
    std::map<int, QLineEdit*> m_mirvaEdits;
    QLabel* m_scaleHint = nullptr;
    DpiScale m_scale;
    int m_active = 0;
    // A typed value that was not a step: what was typed, the stage, what it has.
    struct Snapped {
        QString typed;
        int stage = 0;
        int dpi = 0;
    };
    std::optional<Snapped> m_snapped;
};
