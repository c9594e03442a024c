/*
 * Binds the DPI and polling page of a mouse: per stage an enable check, an in-use check, a slider,
 * a text box and a colour swatch, plus the polling options. StateChanged fills the controls from
 * the profile through ShowStage, EnableStageControls and SetSwatch with signals blocked. The On
 * handlers update the page and then send the change to the mouse through m_mouse.Run. Sliders hold
 * indices of the current DpiScale, and edits show the matching DPI. A snapped note tells the user
 * when a typed value was not one the scale holds.
 */
#include "editors/pointer/DpiStagesEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokMouseDevice.h"
#include "editors/common/ColorSelectWnd.h"
#include "profiles/MouseProfiledata.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace {


// Gives the colour as a "#rrggbb" string for the swatch style sheet.
QString Colour(QRgb colour) { return QColor(colour).name(QColor::HexRgb); }

} // namespace

DpiStagesEditor::DpiStagesEditor(MouseContext context, QWidget* page)
    : PageEditor(context.editor, page, QStringLiteral("DPI and polling")), m_mouse(context.product)
{
    EditorBinder& bind = Bind();
    const auto layouts = bind.Family<QWidget>(QStringLiteral("DPI_layout_"), 0, kStages);
    const auto enable = bind.OnFamily<QAbstractButton>(QStringLiteral("DPI_enable_check_"), 0, kStages,
                                                       &QAbstractButton::clicked,
                                                       [this](int n, bool on) { OnEnable(n, on); });
    const auto select = bind.OnFamily<QAbstractButton>(QStringLiteral("DPI_select_check_"), 0, kStages,
                                                       &QAbstractButton::clicked, [this](int n, bool) { OnSelect(n); });
    const auto sliders = bind.OnFamily<QSlider>(QStringLiteral("DPI_slider_"), 0, kStages, &QSlider::valueChanged,
                                                [this](int n, int value) { OnSlider(n, value); });
    const auto edits = bind.OnFamily<QLineEdit>(QStringLiteral("DPI_edit_"), 0, kStages, &QLineEdit::editingFinished,
                                                [this](int n) { OnEdit(n); });
    const auto colours = bind.OnFamily<QAbstractButton>(QStringLiteral("DPI_color_option_"), 0, kStages,
                                                        &QAbstractButton::clicked, [this](int n, bool) { OnColour(n); });
    const auto polling = bind.OnFamily<QAbstractButton>(QStringLiteral("polling_rate_option_"), 0, kPollingOptions,
                                                        &QAbstractButton::clicked, [this](int n, bool) { OnPolling(n); });
    // Each family is copied into its fixed array by stage index, and the pages may lack some
    // widgets, so every array entry may be null.
    std::copy(layouts.begin(), layouts.end(), m_layouts.begin());
    std::copy(enable.begin(), enable.end(), m_enable.begin());
    std::copy(select.begin(), select.end(), m_select.begin());
    std::copy(sliders.begin(), sliders.end(), m_sliders.begin());
    std::copy(edits.begin(), edits.end(), m_edits.begin());
    std::copy(colours.begin(), colours.end(), m_colours.begin());
    std::copy(polling.begin(), polling.end(), m_polling.begin());
    // While a slider is dragged the page only shows the value; the release stores it.
    for (int n = 0; n < kStages; ++n)
        if (QSlider* slider = m_sliders[static_cast<size_t>(n)]) {
            // With tracking off, valueChanged (and so OnSlider, which writes to the mouse) fires
            // once on release; sliderMoved only redraws the stage meanwhile.
            slider->setTracking(false);
            connect(slider, &QSlider::sliderMoved, this, [this, n](int value) { ShowStage(n, value); });
        }

    m_scaleHint = bind.Optional<QLabel>(QStringLiteral("dpi_scale_hint"));
    NameStages();
    // The accessible names and the scale hint are built from skin texts, so they are rebuilt when
    // the language changes.
    OnLanguageChanged([this] {
        NameStages();
        ShowScale();
    });

    // These sliders and edits are found by prefix and kept by their number; moving a slider copies
    // its value into the edit of the same number. The lookup happens at call time, so the edits
    // assigned on the next line are found.
    m_mirvaSliders = bind.OnPresent<QSlider>(QStringLiteral("mirva_DPI_slider_"), &QSlider::valueChanged,
                                             [this](int n, int value) {
                                                 if (auto found = m_mirvaEdits.find(n); found != m_mirvaEdits.end())
                                                     found->second->setText(QString::number(value));
                                             });
    m_mirvaEdits = bind.OnPresent<QLineEdit>(QStringLiteral("mirva_DPI_edit_"), &QLineEdit::editingFinished,
                                             [this](int n) { OnMirvaEdit(n); });
}

// sliderPosition is used and not value: while a slider is dragged with tracking off, the position
// is what the user sees and the value is still the last released one.
int DpiStagesEditor::SliderValue(int n) const
{
    const QSlider* slider = m_sliders[static_cast<size_t>(n)];
    return slider ? slider->sliderPosition() : 0;
}

void DpiStagesEditor::ShowStage(int n, int index)
{
    const auto i = static_cast<size_t>(n);
    const bool active = n == m_active;
    if (QSlider* slider = m_sliders[i]) {
        // Signals are blocked so that drawing a stage never calls OnSlider and never sends a value
        // back to the mouse. A slider being held is not moved, so the redraw does not fight the
        // drag.
        const QSignalBlocker block(slider);
        if (!slider->isSliderDown())
            slider->setValue(index);
        slider->setProperty("activestage", active);
        slider->setStyleSheet(active ? QStringLiteral("QSlider::handle:horizontal { background-color: #19d3ff; }")
                                     : QStringLiteral("QSlider::handle:horizontal { background-color: #8c95a6; }"));
    }
    // The enable check of the stage in use is greyed, so that stage cannot be switched off.
    if (QAbstractButton* enable = m_enable[i])
        enable->setEnabled(!active);
    if (QAbstractButton* select = m_select[i]) {
        const QSignalBlocker block(select);
        select->setChecked(active);
    }
    if (QLineEdit* edit = m_edits[i])
        edit->setText(QString::number(m_scale.ToDpi(index)));
}

void DpiStagesEditor::EnableStageControls(int n, bool on)
{
    if (QWidget* layout = m_layouts[static_cast<size_t>(n)])
        layout->setEnabled(true);
    // The row stays usable (its check turns it back on); its value parts follow the switch.
    for (QWidget* part : {static_cast<QWidget*>(m_sliders[static_cast<size_t>(n)]),
                          static_cast<QWidget*>(m_edits[static_cast<size_t>(n)]),
                          static_cast<QWidget*>(m_colours[static_cast<size_t>(n)]),
                          static_cast<QWidget*>(m_select[static_cast<size_t>(n)])})
        if (part)
            part->setEnabled(on);
    if (QAbstractButton* enable = m_enable[static_cast<size_t>(n)]) {
        const QSignalBlocker block(enable);
        enable->setChecked(on);
    }
    // The checked stages are counted so that the last one left cannot be unchecked.
    int selected = 0;
    QAbstractButton* last = nullptr;
    for (QAbstractButton* enable : m_enable)
        if (enable && enable->isChecked()) {
            ++selected;
            last = enable;
        }
    // Every stage check is redone, not just stage n. With only stage 2 checked, its check is
    // greyed; the active stage's check is greyed always.
    for (int i = 0; i < kStages; ++i)
        if (QAbstractButton* enable = m_enable[static_cast<size_t>(i)])
            enable->setEnabled(i != m_active && !(selected == 1 && enable == last));
}

void DpiStagesEditor::SelectPolling(int n)
{
    // A polling stage out of range is shown as option 0, and the options are set like radio
    // buttons with their signals blocked.
    if (n < 0 || n >= kPollingOptions)
        n = 0;
    for (int i = 0; i < kPollingOptions; ++i)
        if (QAbstractButton* option = m_polling[static_cast<size_t>(i)]) {
            const QSignalBlocker block(option);
            option->setChecked(i == n);
        }
}

void DpiStagesEditor::SetSwatch(int n, QRgb colour)
{
    // The colour is remembered so the picker can open on it.
    m_colourValues[static_cast<size_t>(n)] = colour;
    if (QAbstractButton* swatch = m_colours[static_cast<size_t>(n)])
        swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(Colour(colour)));
}

void DpiStagesEditor::StateChanged(const PageState& state)
{
    auto* profile = m_mouse.ProfileOf(state);
    // With no profile for this mouse the page keeps what it shows.
    if (!profile)
        return;
    // The scale is rebuilt before any stage is drawn, since ranges and DPI texts depend on it; the
    // ranges are set with signals blocked, so a value clamped by a smaller range does not get
    // written back.
    m_scale = DpiScale{state.dpiStep, state.dpiMinimum, state.sensorCode};
    for (QSlider* slider : m_sliders)
        if (slider) {
            const QSignalBlocker block(slider);
            slider->setRange(0, m_scale.MaxIndex());
        }
    const std::vector<DpiStage> stages = profile->ReadDpiStages();
    // The active stage is clamped into 0 to kStages-1 so it can index the arrays.
    m_active = std::clamp(profile->GetActiveStage(), 0, kStages - 1);
    // Only as many stages as the profile returns and the page has are drawn, whichever is fewer.
    for (size_t i = 0; i < stages.size() && i < static_cast<size_t>(kStages); ++i) {
        const int n = static_cast<int>(i);
        // The active stage is shown as enabled even when the profile marks it off.
        EnableStageControls(n, stages[i].active != 0 || n == m_active);
        ShowStage(n, stages[i].dpiX);
        SetSwatch(n, qRgb(stages[i].red, stages[i].green, stages[i].blue));
    }
    // A polling stage read out of range shows as option 0.
    SelectPolling(profile->ReadMouseSystem().reportStage);
    ShowScale();
}

void DpiStagesEditor::NameStages()
{
    const SkinContext& skin = Skin();
    // The skin text takes the stage number from 1, so stage index 0 is named as stage 1.
    const auto name = [&](QWidget* control, const char* key, int n) {
        if (control)
            control->setAccessibleName(skin.Text(QString::fromLatin1(key)).arg(n + 1));
    };
    for (int n = 0; n < kStages; ++n) {
        const auto i = static_cast<size_t>(n);
        name(m_enable[i], "dpi_stage_on_name", n);
        name(m_select[i], "dpi_stage_in_use_name", n);
        name(m_sliders[i], "dpi_stage_slider_name", n);
        name(m_edits[i], "dpi_stage_edit_name", n);
        name(m_colours[i], "dpi_stage_colour_name", n);
    }
}

// The hint joins the snapped note (if any) and the scale range, and it is hidden when both are
// empty. A scale that is not extended and has a step of 0 adds no range text.
void DpiStagesEditor::ShowScale()
{
    if (!m_scaleHint)
        return;
    const SkinContext& skin = Skin();
    QString text;
    if (m_snapped)
        text = skin.Text(QStringLiteral("dpi_snapped_text"))
                   .arg(m_snapped->typed)
                   .arg(m_snapped->stage + 1)
                   .arg(m_snapped->dpi)
               + u' ';
    if (m_scale.Extended())
        text += skin.Text(QStringLiteral("dpi_scale_extended_text"))
                    .arg(m_scale.ToDpi(0))
                    .arg(m_scale.ToDpi(m_scale.MaxIndex()))
                    .arg(m_scale.step)
                    .arg(m_scale.ToDpi(DpiScale::kBaseSteps))
                    .arg(DpiScale::kExtendedStep);
    else if (m_scale.step > 0)
        text += skin.Text(QStringLiteral("dpi_scale_text"))
                    .arg(m_scale.ToDpi(0))
                    .arg(m_scale.ToDpi(m_scale.MaxIndex()))
                    .arg(m_scale.step);
    m_scaleHint->setText(text);
    m_scaleHint->setVisible(!text.isEmpty());
}

void DpiStagesEditor::OnEnable(int n, bool on)
{
    // The page is updated before the mouse, so the check rule holds before the change is sent.
    EnableStageControls(n, on);
    m_mouse.Run([n, on](CVarnokMouseDevice& model) { model.SetDpiStageEnabled(n, on); });
}

void DpiStagesEditor::SetActive(int n)
{
    // Every stage is redrawn so that the highlight and the greyed check move from the old stage to
    // the new one.
    m_active = n;
    for (int i = 0; i < kStages; ++i)
        ShowStage(i, SliderValue(i));
    EnableStageControls(n, true);
}

void DpiStagesEditor::OnSelect(int n)
{
    // Any snapped note is cleared, since it spoke of an earlier edit.
    m_snapped.reset();
    SetActive(n);
    // The chosen stage is sent together with the index every slider shows, each cut to 16 bits.
    std::array<uint16_t, kStages> values{};
    for (int i = 0; i < kStages; ++i)
        values[static_cast<size_t>(i)] = static_cast<uint16_t>(SliderValue(i));
    m_mouse.Run([n, values](CVarnokMouseDevice& model) { model.SelectDpiStage(n, values); });
}

void DpiStagesEditor::OnSlider(int n, int value)
{
    // A slider release clears the note left by a typed value, and the slider index is sent
    // unchanged.
    m_snapped.reset();
    ShowStage(n, value);
    m_mouse.Run([n, value](CVarnokMouseDevice& model) {
        model.SetDpiStageValue(n, static_cast<uint16_t>(value));
    });
}

void DpiStagesEditor::OnEdit(int n)
{
    QLineEdit* edit = m_edits[static_cast<size_t>(n)];
    if (!edit)
        return;
    const QString typed = edit->text().trimmed();
    // The typed text becomes a scale index, and the box is then redrawn with that index's DPI.
    const int index = m_scale.TextToIndex(typed.toStdString());
    ShowStage(n, index);
    // A value between the mouse's steps is not kept as typed: the page says what it took.
    bool number = false;
    const long long value = typed.toLongLong(&number);
    // A note is kept only when the text is a whole number whose DPI differs from the one the index
    // gives. Non-numeric text, or a value the scale holds exactly, clears any note.
    if (number && value != m_scale.ToDpi(index))
        m_snapped = Snapped{typed, n, m_scale.ToDpi(index)};
    else
        m_snapped.reset();
    ShowScale();
    m_mouse.Run([n, index](CVarnokMouseDevice& model) {
        model.SetDpiStageValue(n, static_cast<uint16_t>(index));
    });
}

void DpiStagesEditor::OnColour(int n)
{
    CColorSelectWnd::Options options;
    // The alpha byte is forced to full, so the picker opens on an opaque colour.
    options.initial = m_colourValues[static_cast<size_t>(n)] | 0xFF000000u;
    options.hideSevenColor = true;
    options.dpi = Dpi();
    options.folders = Session().Model().Folders();
    const auto choice = CColorSelectWnd::Pick(Owner(), options);
    // When the picker is cancelled, the swatch and the mouse stay as they were.
    if (!choice)
        return;
    SetSwatch(n, choice->color);
    // Only the red, green and blue bytes go to the mouse; the alpha byte is dropped.
    const auto r = static_cast<uint8_t>(qRed(choice->color));
    const auto g = static_cast<uint8_t>(qGreen(choice->color));
    const auto b = static_cast<uint8_t>(qBlue(choice->color));
    m_mouse.Run([n, r, g, b](CVarnokMouseDevice& model) { model.SetDpiStageColour(n, r, g, b); });
}

void DpiStagesEditor::OnPolling(int n)
{
    // The page's options are checked first, and the same option index is then sent as the polling
    // stage.
    SelectPolling(n);
    m_mouse.Run([n](CVarnokMouseDevice& model) { model.SetPollingStage(n); });
}

void DpiStagesEditor::OnMirvaEdit(int n)
{
    QLineEdit* edit = m_mirvaEdits[n];
    // Text that is not a number gives 0 from toInt, and then the clamp gives kMirvaMin. The box is
    // rewritten with the clamped value.
    const int value = std::clamp(edit->text().toInt(), kMirvaMin, kMirvaMax);
    edit->setText(QString::number(value));
    if (auto found = m_mirvaSliders.find(n); found != m_mirvaSliders.end()) {
        // The slider is moved with its signals blocked, so its valueChanged does not rewrite the
        // edit.
        const QSignalBlocker block(found->second);
        found->second->setValue(value);
    }
}
