#pragma once

#include "profiles/ColourOptionsFile.h"
#include "profiles/DataFolders.h"
#include "ui/SkinDialog.h"

#include <QRgb>

#include <map>
#include <optional>
#include <vector>

class CColorPaletteUI;
class QAbstractButton;
class QLineEdit;

// What the colour picker gives back: an opaque ARGB colour, or the
// seven-colour cycle when that was chosen.
struct ColorChoice {
    QRgb color = 0xFF000000;
    bool sevenColor = false;
    bool operator==(const ColorChoice&) const = default;
};

// The colour picker ("PalletDialog.xml"): the palette "Pallet", the fields
// "color_edit_r", "_g", "_b" (and "color_edit_hex"), the preview
// "color_show_btn", the presets "color_option_0".."19", the collected colours
// "collect_color_option_N" with "collect_add_btn" and "collect_remove_btn",
// the seven-colour options "7color" and "7color_collect" in "7color_layout",
// "okbtn" (result 1) and "laterbtn", "closebtn", Escape or the window
// manager's close (result 0). Presets and collected colours are kept in
// "color_option_info.config" in the application data root.
class CColorSelectWnd : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 572;

    struct Options {
        QRgb initial = 0xFFFF0000;
        bool sevenColor = false;     // the seven-colour option chosen at the start
        bool hideSevenColor = false; // no seven-colour choice (the DPI stages have none)
        int dpi = 96;
        CDataFolders folders = CDataFolders();
    };

    CColorSelectWnd(QWidget* owner, Options options);
    ~CColorSelectWnd() override;

    // Runs a picker modally over owner: the choice, or nothing when it was
    // cancelled. One picker at a time: while one is open, another call brings
    // it to the front and gives nothing.
    static std::optional<ColorChoice> Pick(QWidget* owner, Options options);

    // An unaccepted DPI writes "SET_WND DPI SET ERROR" and uses 96.
    void SetDpi(int dpi);

    // The colour on view (opaque) and the seven-colour option.
    QRgb Colour() const { return m_colour; }
    bool SevenColour() const { return m_sevenColour; }
    // The choice of a window closed with "okbtn".
    std::optional<ColorChoice> Choice() const { return m_choice; }
    const ColourOptions& SavedColours() const { return m_saved; }

    // Tests: the next Pick takes the queued answer instead of showing a window
    // and records what it was asked.
    struct Asked {
        QRgb initial = 0;
        bool sevenColor = false;
        bool hideSevenColor = false;
    };
    static void QueueAnswer(std::optional<ColorChoice> answer);
    static std::vector<Asked> TakeAsked();
    static void ResetTestHooks();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which control the colour came from; that one is not written back while
    // the user works in it.
    enum class Source { Outside, Palette, Field };

    void Bind();
    void ShowColour(QRgb colour, Source source);
    void ShowPreview();
    void ShowSwatches();
    void MarkSelected();
    // Whether the collected colour chosen last is the colour on view.
    bool CollectedOnView() const;
    void SetSevenColour(bool on);

    void OnPalette(const QColor& colour);
    void OnFieldEdited();
    void OnFieldFinished(int channel);
    void OnHexFinished();
    void OnPreset(int index);
    void OnCollected(int index);
    void OnCollect();
    void OnRemoveCollected();
    void OnOk();
    void SaveColours();
    int CollectedSlots() const;

    Options m_options;
    ColourOptions m_saved;
    QRgb m_colour = 0xFF000000;
    bool m_sevenColour = false;
    std::optional<ColorChoice> m_choice;

    CColorPaletteUI* m_palette = nullptr;
    QLineEdit* m_fields[3] = {};
    QLineEdit* m_hex = nullptr;
    QAbstractButton* m_preview = nullptr;
    QAbstractButton* m_sevenOption = nullptr;
    QWidget* m_sevenLayout = nullptr;
    QAbstractButton* m_removeButton = nullptr;
    std::vector<QAbstractButton*> m_presets;
    std::map<int, QAbstractButton*> m_collected;
};
