/*
 * Binds a set of colour controls on an editor page: a palette, R, G and B fields, a button that
 * opens the colour picker dialog, and a grid of preset swatches. Palette, swatch and picker
 * choices go through Choose, which refreshes the other controls and emits colourChosen. A finished
 * field edit only emits channelTyped with its clamped value. Host supplies the owner window and,
 * when it has them, the DPI and data folders for the picker; StartOf supplies the picker's
 * starting state. The swatches also get arrow-key focus movement between their grid cells.
 */
#include "editors/common/ColourChooser.h"

#include "controls/ColorPaletteUI.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/common/EditorBinder.h"
#include "ui/ResourceText.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace {

// Field names are the prefix plus R, G or B; kShift places each channel in 0xRRGGBB.
const char* const kChannels[] = {"R", "G", "B"};
constexpr int kShift[] = {16, 8, 0};

// Gives a disabled widget a 30% opacity effect and removes it once the widget is enabled again. An
// effect the widget already has is kept, so repeated calls add nothing; setting a null effect
// deletes the old one.
void Dim(QWidget* widget)
{
    constexpr double kFaint = 0.3;
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!widget->isEnabled() && !effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(kFaint);
        widget->setGraphicsEffect(effect);
    } else if (widget->isEnabled() && effect) {
        widget->setGraphicsEffect(nullptr);
    }
}

} // namespace

// DPI and folders are read from a copy of the context when a picker opens, not when the chooser is
// built.
ColourChooser::ColourChooser(QObject* parent, const EditorContext& context, EditorBinder& bind, const Names& names,
                             StartOf start)
    : ColourChooser(parent,
                    Host{context.owner, [context] { return context.Dpi(); },
                         [context] { return context.session.Model().Folders(); }},
                    bind, names, std::move(start))
{
}

// Without a context the picker keeps its default DPI of 96 and default folders.
ColourChooser::ColourChooser(QObject* parent, QWidget* owner, EditorBinder& bind, const Names& names, StartOf start)
    : ColourChooser(parent, Host{owner, {}, {}}, bind, names, std::move(start))
{
}

ColourChooser::ColourChooser(QObject* parent, Host host, EditorBinder& bind, const Names& names, StartOf start)
    : QObject(parent), m_host(std::move(host)), m_start(std::move(start))
{
    // A palette pick passes fromPalette as true, so Show leaves the palette where the user put it.
    m_palette = bind.On<CColorPaletteUI>(names.palette, &CColorPaletteUI::colorChanged,
                                         [this](const QColor& colour) { Choose(colour.rgb(), false, true); });
    for (int channel = 0; channel < 3; ++channel)
        m_fields[channel] = bind.On<QLineEdit>(names.fieldPrefix + QString::fromLatin1(kChannels[channel]),
                                               &QLineEdit::editingFinished, [this, channel] { OnFieldFinished(channel); });
    m_button = bind.On<QAbstractButton>(names.pickerButton, &QAbstractButton::clicked, [this] { OnPick(); });
    // A swatch click passes the colour read from the swatch's "color" property, with the
    // seven-colour option off.
    m_swatches = bind.OnPresent<QAbstractButton>(names.swatchPrefix, &QAbstractButton::clicked,
                                                 [this](int n, bool) { Choose(SwatchColour(n), false, false); });
    m_grid = bind.Find<QWidget>(names.swatchGrid);
    // A swatch outside a grid layout gets row 0 and its number as column, so the arrow keys move
    // along a single line.
    auto* grid = m_grid ? qobject_cast<QGridLayout*>(m_grid->layout()) : nullptr;
    for (const auto& [n, swatch] : m_swatches) {
        int row = 0, column = n, rowSpan = 1, columnSpan = 1;
        if (const int at = grid ? grid->indexOf(swatch) : -1; at >= 0)
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        m_cells[n] = {row, column};
        swatch->installEventFilter(this);
        // The skin names its colours; any other is said by its number.
        if (ResourceText::NameKey(swatch).isEmpty())
            swatch->setAccessibleName(HexName(SwatchColour(n)));
    }
}

QString ColourChooser::HexName(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Reads the leading ASCII digits after trimming, clamping at each step to at most 255: " 42" gives
// 42, "1000" gives 255 and "x5" gives 0.
int ColourChooser::FieldValue(const QString& text)
{
    int value = 0;
    for (const QChar c : text.trimmed()) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min(255, value * 10 + (c.unicode() - u'0'));
    }
    return value;
}

void ColourChooser::Show(QRgb colour, bool palette)
{
    for (int channel = 0; channel < 3; ++channel) {
        QLineEdit* field = m_fields[channel];
        // Not over what the user is typing.
        if (field && !(field->hasFocus() && field->isModified()))
            field->setText(QString::number((colour >> kShift[channel]) & 0xFF));
    }
    if (palette && m_palette)
        m_palette->SetColor(QColor::fromRgb(colour));
    // The button keeps the colour both as its fill and in its "color" property, which ButtonColour
    // reads back.
    if (m_button) {
        // name() gives lower-case "#rrggbb"; the accessible text uses the upper-case form.
        const QString name = QColor::fromRgb(colour).name();
        m_button->setStyleSheet(QStringLiteral("background-color: %1;").arg(name));
        m_button->setProperty("color", name);
        m_button->setAccessibleDescription(HexName(colour));
    }
}

QRgb ColourChooser::FieldsColour() const
{
    int channels[3] = {};
    for (int channel = 0; channel < 3; ++channel)
        channels[channel] = m_fields[channel] ? FieldValue(m_fields[channel]->text()) : 0;
    return qRgb(channels[0], channels[1], channels[2]);
}

QAbstractButton* ColourChooser::Swatch(int n) const
{
    const auto it = m_swatches.find(n);
    return it == m_swatches.end() ? nullptr : it->second;
}

QRgb ColourChooser::SwatchColour(int n) const
{
    const QAbstractButton* swatch = Swatch(n);
    if (!swatch)
        return 0;
    // QColor parses the property text; a missing swatch or an unreadable property gives 0.
    const QColor colour(swatch->property("color").toString());
    return colour.isValid() ? colour.rgb() : 0;
}

// Opaque black when no palette is bound.
QRgb ColourChooser::PaletteColour() const { return m_palette ? m_palette->Color().rgb() : qRgb(0, 0, 0); }

std::optional<QRgb> ColourChooser::ButtonColour() const
{
    if (!m_button)
        return std::nullopt;
    const QColor shown(m_button->property("color").toString());
    return shown.isValid() ? std::optional<QRgb>(shown.rgb()) : std::nullopt;
}

QString ColourChooser::FieldText(int channel) const
{
    return channel >= 0 && channel < 3 && m_fields[channel] ? m_fields[channel]->text() : QString();
}

// Reflects only the enabled state the controls have now, so it has to run again after that state
// changes.
void ColourChooser::DimWhenDisabled()
{
    for (QWidget* colours : {static_cast<QWidget*>(m_palette), static_cast<QWidget*>(m_button), m_grid})
        Dim(colours);
}

void ColourChooser::Choose(QRgb colour, bool sevenColour, bool fromPalette)
{
    // The palette keeps what it picked; the rest follows it.
    Show(colour, !fromPalette);
    emit colourChosen(colour, sevenColour, fromPalette);
}

void ColourChooser::OnFieldFinished(int channel)
{
    QLineEdit* field = m_fields[channel];
    // isModified is set only by user edits, and setText clears it, so text written by Show or left
    // unchanged emits nothing.
    if (!field || !field->isModified())
        return;
    const int value = FieldValue(field->text());
    // The field is rewritten as the clamped number, so "300" becomes "255", and marked unmodified
    // so a later editingFinished does not emit again.
    field->setText(QString::number(value));
    field->setModified(false);
    emit channelTyped(channel, value);
}

CColorSelectWnd::Options ColourChooser::PickerOptions() const
{
    CColorSelectWnd::Options options;
    // Without a StartOf the dialog's default options are used.
    if (m_start) {
        const PickerStart start = m_start();
        options.initial = start.initial;
        options.sevenColor = start.sevenColor;
        options.hideSevenColor = start.hideSevenColor;
    }
    if (m_host.dpi)
        options.dpi = m_host.dpi();
    if (m_host.folders)
        options.folders = m_host.folders();
    return options;
}

void ColourChooser::OnPick()
{
    if (!m_start)
        return;
    // The chooser may be destroyed during the modal picker; the guarded pointer then reads null
    // and the choice is dropped.
    QPointer<ColourChooser> self(this);
    const std::optional<ColorChoice> choice = CColorSelectWnd::Pick(m_host.owner, PickerOptions());
    if (self && choice)
        Choose(choice->color, choice->sevenColor, false);
}

// Looks for an enabled swatch in the cell offset by rows and columns; failing that, a sideways
// step goes to the next or previous swatch by number. With swatches 0 to 7 in two rows of four,
// Right from 3 finds no cell (0,4) and goes to 4; Up from 5 goes to 1. Returns -1 when no swatch
// qualifies.
int ColourChooser::SwatchFrom(int n, int rows, int columns) const
{
    const auto from = m_cells.find(n);
    if (from == m_cells.end())
        return -1;
    const std::pair<int, int> to{from->second.first + rows, from->second.second + columns};
    for (const auto& [other, cell] : m_cells)
        if (cell == to && Swatch(other)->isEnabled())
            return other;
    // Along a row the steps go on into the next or the previous row.
    if (rows == 0) {
        const auto it = m_swatches.find(n);
        if (columns > 0 && std::next(it) != m_swatches.end())
            return std::next(it)->first;
        if (columns < 0 && it != m_swatches.begin())
            return std::prev(it)->first;
    }
    return -1;
}

bool ColourChooser::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys on a swatch are always consumed, even at the edge of the grid, so the button
    // never handles them itself.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    int rows = 0, columns = 0;
    switch (key->key()) {
    case Qt::Key_Left: columns = -1; break;
    case Qt::Key_Right: columns = 1; break;
    case Qt::Key_Up: rows = -1; break;
    case Qt::Key_Down: rows = 1; break;
    default: return false;
    }
    // Only the swatches this chooser filters are matched; any other watched object falls through
    // to false.
    for (const auto& [n, swatch] : m_swatches) {
        if (swatch != watched)
            continue;
        // At the edge of the grid the focus stays where it is.
        if (QAbstractButton* next = Swatch(SwatchFrom(n, rows, columns)))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}
