#pragma once

#include "editors/common/PageEditor.h"

#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

// The headset's equaliser and microphone: thirteen choices (twelve presets,
// 13 the user's own curves), ten band sliders, up to 20 named curves with
// save, rename and delete, the microphone and monitor switches and levels.
// Changes go through the headset model on its worker; a note says when the
// equaliser is kept in the profile only.
class EqualiserEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kChoices = 13;
    static constexpr int kCustomChoice = 13;
    static constexpr int kBands = 10;

    EqualiserEditor(HeadsetContext context, QWidget* root);

    void StateChanged(const PageState& state) override;
    void AudioValue(const std::string& name, double value) override;

    int Choice() const { return m_choice; }

private:
    KindSession<CVarnokHS6533Device> m_headset;
    void SelectChoice(int n);
    void ShowBands(const std::vector<int32_t>& bands);
    // A level in percent, until the mixer reports it in dB.
    void ShowLevel(QLabel* label, int value);
    void OnChoice(int n);
    void OnBand(int k, int value);
    void OnCurveSelected(int index);
    void OnSave();
    void OnRename();
    void OnDelete();
    void ShowCurveResult(int result);

    std::array<QAbstractButton*, kChoices> m_choices{};
    std::array<QSlider*, kBands> m_bands{};
    std::array<QLabel*, kBands> m_bandValues{};
    QWidget* m_customArea = nullptr;
    QComboBox* m_names = nullptr;
    QLineEdit* m_newName = nullptr;
    QLabel* m_status = nullptr;
    QAbstractButton* m_micOn = nullptr;
    QSlider* m_micLevel = nullptr;
    QLabel* m_micValue = nullptr;
    QAbstractButton* m_monitorOn = nullptr;
    QSlider* m_monitorLevel = nullptr;
    QLabel* m_monitorValue = nullptr;
    QLabel* m_micStatus = nullptr;
    int m_choice = 0;
    bool m_mixerAnswered = false;
};
