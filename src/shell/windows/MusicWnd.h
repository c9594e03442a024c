#pragma once

#include "profiles/AudioStyleFile.h"
#include "ui/SkinDialog.h"

#include <array>

class QLineEdit;
class QSlider;

// The music lighting's settings window ("music.xml", 369 × 276 at 96 DPI):
// the group options "audio_select_tab1" … "4", the red, green and blue
// sliders "audio_r_slider", "audio_g_slider", "audio_b_slider" (0 to 9) of the
// group chosen, and the group names "audio_edit_name1" … "4" (an emptied name
// becomes the group's default name); the title above the sliders names the
// group they set. It edits a copy of the settings:
// "okbtn" ends with 1 (the caller keeps Settings()), "closebtn", Escape and
// the window manager's close with 0.
class CMusicWnd : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;
    static constexpr int kHeight = 276;

    CMusicWnd(QWidget* owner, const AudioStyleSet& settings, int dpi = 96);

    const AudioStyleSet& Settings() const { return m_settings; }
    // An unaccepted DPI writes "SET_WND DPI SET ERROR" and uses 96.
    void SetDpi(int dpi);
    // The name a group shows: its default name in the language in use, or the user's.
    static QString DisplayName(const AudioStyleSet& settings, int group);

protected:
    void OnNotify(const Notification& notification) override;

private:
    void SelectGroup(int group);
    void ShowGroup();
    void ShowNames();
    void ShowName(int group);
    // "Colour levels of" the chosen group's name, above the sliders.
    void ShowLevelsTitle();
    void OnNameFinished(int group);

    AudioStyleSet m_settings;
    std::array<QSlider*, 3> m_sliders{};
    std::array<QLineEdit*, AudioStyleSet::kGroups> m_names{};
};
