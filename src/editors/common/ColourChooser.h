#pragma once

#include "editors/common/ColorSelectWnd.h"
#include "editors/common/EditorContext.h"

#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class CColorPaletteUI;
class EditorBinder;
class QAbstractButton;
class QLineEdit;
class QWidget;

// The colour controls of a lighting page over its layout: the palette, the
// red, green and blue fields, the swatch button that opens the colour picker
// and the grid of preset swatches. It shows a colour on all of them and tells
// the editor what the user chose; what a colour means (which record, which
// byte) stays with the editor.
//
// The swatches are Tab stops and the arrow keys move between them along the
// grid; each is named by its colour (the skin's colour name, else "#RRGGBB").
class ColourChooser : public QObject {
    Q_OBJECT
public:
    struct Names {
        QString palette;       // "deng_Color_Pallet"
        QString fieldPrefix;   // "deng_edit_": + "R", "G", "B"
        QString pickerButton;  // "deng_colordp_btn"
        QString swatchPrefix;  // "color_option_": + N
        QString swatchGrid;    // "deng_color_swatches"
    };
    // The editor's half of what the picker starts with; asked for each time
    // it opens.
    struct PickerStart {
        QRgb initial = 0xFFFF0000;
        bool sevenColor = false;
        bool hideSevenColor = false;
    };
    using StartOf = std::function<PickerStart()>;

    // The picker opens over the editor's window at its DPI, with its
    // product's data folders.
    ColourChooser(QObject* parent, const EditorContext& context, EditorBinder& bind, const Names& names,
                  StartOf start);
    // Without a product: over owner at 96 DPI, with the default data folders.
    ColourChooser(QObject* parent, QWidget* owner, EditorBinder& bind, const Names& names, StartOf start);

    // Fields and swatch button show the colour (not over a field being typed
    // in); with palette, the palette too.
    void Show(QRgb colour, bool palette = true);
    // The colour the three fields read (opaque).
    QRgb FieldsColour() const;
    // The colour of swatch n; 0 when there is none.
    QRgb SwatchColour(int n) const;
    // The palette's selection; opaque black without a palette.
    QRgb PaletteColour() const;
    // The colour the swatch button shows, if any.
    std::optional<QRgb> ButtonColour() const;
    // Text of field 0..2 (red, green, blue).
    QString FieldText(int channel) const;
    // Palette, swatch button and swatches look faint while disabled.
    void DimWhenDisabled();

    QAbstractButton* Swatch(int n) const;
    // A field's value: its leading digits, at most 255; none give 0.
    static int FieldValue(const QString& text);
    // How a screen reader says a colour without a name.
    static QString HexName(QRgb colour);

signals:
    // A colour from the palette, a swatch or the picker; the chooser already
    // shows it (the palette keeps its own pick).
    void colourChosen(QRgb colour, bool sevenColour, bool fromPalette);
    // A field left with a changed value; the field shows the number it stands for.
    void channelTyped(int channel, int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(QRgb colour, bool sevenColour, bool fromPalette);
    void OnFieldFinished(int channel);
    void OnPick();
    // The swatch a step of (rows, columns) leads to from swatch n; -1 for none.
    int SwatchFrom(int n, int rows, int columns) const;

    // Where the picker opens.
    struct Host {
        QPointer<QWidget> owner;
        std::function<int()> dpi;
        std::function<CDataFolders()> folders;
    };
    ColourChooser(QObject* parent, Host host, EditorBinder& bind, const Names& names, StartOf start);
    // What the picker opens with: the editor's start and the host's half.
    CColorSelectWnd::Options PickerOptions() const;

    Host m_host;
    StartOf m_start;
    CColorPaletteUI* m_palette = nullptr;
    QLineEdit* m_fields[3] = {};
    QAbstractButton* m_button = nullptr;
    QWidget* m_grid = nullptr;
    std::map<int, QAbstractButton*> m_swatches;
    std::map<int, std::pair<int, int>> m_cells;  // swatch -> (row, column) in the grid
};
