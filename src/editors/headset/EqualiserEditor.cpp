/*
 * Drives the headset's equaliser and microphone controls. Each user change is queued to the
 * headset model on its worker through KindSession. StateChanged redraws the controls from the
 * published profile and state with slider and button signals blocked, so redrawing does not queue
 * the values back. Curve save and rename hand a result code back to the UI thread for
 * ShowCurveResult. Once AudioValue has reported a mixer level, the level labels keep dB text and
 * no longer show slider percentages.
 */
#include "editors/headset/EqualiserEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokHS6533Device.h"
#include "profiles/Hs6533Profiledata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace {


// Height given to each curve name's row in the combo box, through Qt::SizeHintRole.
constexpr int kItemHeight = 30;

} // namespace

EqualiserEditor::EqualiserEditor(HeadsetContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("EqualiserEditor")), m_headset(context.product)
{
    EditorBinder& bind = Bind();
    // Choice buttons are numbered from 1, so button n is m_choices[n - 1]; band sliders are
    // numbered from 0.
    const auto choices = bind.OnFamily<QAbstractButton>(QStringLiteral("6533_eq_option_"), 1, kChoices,
                                                        &QAbstractButton::clicked, [this](int n, bool) { OnChoice(n); });
    const auto bands = bind.OnFamily<QSlider>(QStringLiteral("6533_eq_hz_slider_"), 0, kBands, &QSlider::valueChanged,
                                              [this](int k, int value) { OnBand(k, value); });
    std::copy(choices.begin(), choices.end(), m_choices.begin());
    std::copy(bands.begin(), bands.end(), m_bands.begin());
    for (int k = 0; k < kBands; ++k) {
        m_bandValues[static_cast<size_t>(k)] = bind.Optional<QLabel>(QStringLiteral("eq_band_value_%1").arg(k));
        if (QSlider* slider = m_bands[static_cast<size_t>(k)]) {
            // Without tracking, valueChanged fires only when the slider is released, so a drag
            // queues one band value; sliderMoved keeps the label current meanwhile.
            slider->setTracking(false);
            connect(slider, &QSlider::sliderMoved, this, [this, k](int value) {
                if (QLabel* label = m_bandValues[static_cast<size_t>(k)])
                    label->setText(QString::number(value));
            });
        }
    }
    m_customArea = bind.Find<QWidget>(QStringLiteral("custom_eq_option_layout"));
    m_names = bind.On<QComboBox>(QStringLiteral("custom_eq_name_combo"), &QComboBox::activated,
                                 [this](int index) { OnCurveSelected(index); });
    m_newName = bind.Find<QLineEdit>(QStringLiteral("custom_eq_name_edit"));
    bind.On<QAbstractButton>(QStringLiteral("hs_EQ_btn_save"), &QAbstractButton::clicked, [this] { OnSave(); });
    bind.On<QAbstractButton>(QStringLiteral("hs_EQ_btn_rename"), &QAbstractButton::clicked, [this] { OnRename(); });
    bind.On<QAbstractButton>(QStringLiteral("hs_EQ_btn_delete"), &QAbstractButton::clicked, [this] { OnDelete(); });
    m_status = bind.Find<QLabel>(QStringLiteral("eq_status_label"));

    m_micOn = bind.On<QAbstractButton>(QStringLiteral("6533_MicIn_option"), &QAbstractButton::clicked, [this](bool on) {
        m_headset.Run([on](CVarnokHS6533Device& model) { model.SetMicrophoneEnabled(on); });
    });
    m_micLevel = bind.On<QSlider>(QStringLiteral("6533_MicIn_slider"), &QSlider::valueChanged, [this](int value) {
        ShowLevel(m_micValue, value);
        m_headset.Run([value](CVarnokHS6533Device& model) { model.SetMicrophoneVolume(value); });
    });
    m_monitorOn = bind.On<QAbstractButton>(QStringLiteral("6533_MicMoniter_option"), &QAbstractButton::clicked,
                                           [this](bool on) {
                                               m_headset.Run([on](CVarnokHS6533Device& model) { model.SetMonitorEnabled(on); });
                                           });
    m_monitorLevel = bind.On<QSlider>(QStringLiteral("6533_MicMoniter_slider"), &QSlider::valueChanged, [this](int value) {
        ShowLevel(m_monitorValue, value);
        m_headset.Run([value](CVarnokHS6533Device& model) { model.SetMonitorVolume(value); });
    });
    // As with the bands, a level is sent only when its slider is released.
    for (QSlider* slider : {m_micLevel, m_monitorLevel})
        if (slider)
            slider->setTracking(false);
    // Found after the lambdas above are bound; those lambdas read these members only when they
    // run.
    m_micValue = bind.Optional<QLabel>(QStringLiteral("6533_MicIn_value"));
    m_monitorValue = bind.Optional<QLabel>(QStringLiteral("6533_MicMoniter_value"));
    m_micStatus = bind.Optional<QLabel>(QStringLiteral("mic_status_label"));
}

void EqualiserEditor::SelectChoice(int n)
{
    // Any n outside 1..13 becomes 0, so eqType 0 or 14 leaves every button unchecked and the
    // custom area disabled.
    m_choice = n >= 1 && n <= kChoices ? n : 0;
    for (int i = 1; i <= kChoices; ++i)
        if (QAbstractButton* option = m_choices[static_cast<size_t>(i - 1)]) {
            const QSignalBlocker block(option);
            option->setChecked(i == m_choice);
        }
    if (m_customArea)
        m_customArea->setEnabled(m_choice == kCustomChoice);
}

void EqualiserEditor::ShowBands(const std::vector<int32_t>& bands)
{
    // Stops at the shorter of ten and the published list; extra values are ignored and sliders
    // past a short list keep their values.
    for (int k = 0; k < kBands && static_cast<size_t>(k) < bands.size(); ++k) {
        if (QSlider* slider = m_bands[static_cast<size_t>(k)]) {
            // Blocked so that showing a published band does not run OnBand, which would switch to
            // the custom choice and queue the band back.
            const QSignalBlocker block(slider);
            slider->setValue(bands[static_cast<size_t>(k)]);
        }
        if (QLabel* label = m_bandValues[static_cast<size_t>(k)])
            label->setText(QString::number(bands[static_cast<size_t>(k)]));
    }
}

void EqualiserEditor::ShowLevel(QLabel* label, int value)
{
    // Once the mixer has answered, the label holds its dB text, which a percentage would
    // overwrite.
    if (label && !m_mixerAnswered)
        label->setText(QStringLiteral("%1 %").arg(value));
}

void EqualiserEditor::StateChanged(const PageState& state)
{
    auto* profile = m_headset.ProfileOf(state);
    // Without a profile in the state the controls keep what they showed.
    if (!profile)
        return;
    const HeadsetSystemRecord audio = profile->ReadHeadsetSystem();
    SelectChoice(audio.eqType);
    ShowBands(state.equaliserBands);
    if (m_names) {
        const QSignalBlocker block(m_names);
        // Rebuilt on each state, so curves saved, renamed or deleted on the worker appear here.
        m_names->clear();
        for (const std::wstring& name : profile->ReadCustomEqNames()) {
            const QString text = QString::fromStdWString(name);
            m_names->addItem(text, text);
            m_names->setItemData(m_names->count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
        }
        // A stored curve shows as selected only under the custom choice and only if its index
        // exists; index 3 with two names gives -1.
        m_names->setCurrentIndex(audio.eqType == kCustomChoice && audio.customEqSelectIndex < m_names->count()
                                     ? audio.customEqSelectIndex
                                     : -1);
    }
    if (m_status)
        m_status->setVisible(!state.equaliserPlays);
    const auto check = [](QAbstractButton* button, bool on) {
        if (button) {
            const QSignalBlocker block(button);
            button->setChecked(on);
        }
    };
    // Blocked so that a published level is not queued back to the model; the label follows through
    // ShowLevel.
    const auto level = [this](QSlider* slider, QLabel* label, int value) {
        if (slider) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
        ShowLevel(label, value);
    };
    check(m_micOn, audio.micInSelect != 0);
    check(m_monitorOn, audio.micMonitorSelect != 0);
    level(m_micLevel, m_micValue, audio.micInValue);
    level(m_monitorLevel, m_monitorValue, audio.micMonitorValue);
    // The note stays until the mixer's first answer.
    if (m_micStatus)
        m_micStatus->setVisible(!m_mixerAnswered);
}

void EqualiserEditor::AudioValue(const std::string& name, double value)
{
    // The library's level of the microphone or the monitor, as set.
    const QString text = QString::asprintf("%.2f dB", value);
    // Any name marks the mixer as answered and hides the note for good; only the two names below
    // update a label, and -3.5 shows as "-3.50 dB".
    m_mixerAnswered = true;
    if (m_micStatus)
        m_micStatus->setVisible(false);
    if (name == "VolumeControl" && m_micValue)
        m_micValue->setText(text);
    else if (name == "AAVolumeControl" && m_monitorValue)
        m_monitorValue->setText(text);
}

void EqualiserEditor::OnChoice(int n)
{
    // The buttons change at once, before the model acts; the next published state redraws them
    // from the profile.
    SelectChoice(n);
    m_headset.Run([n](CVarnokHS6533Device& model) { model.SetEqualiserOption(n); });
}

void EqualiserEditor::OnBand(int k, int value)
{
    // Moving a band leaves any preset: the view switches to the custom choice and deselects any
    // named curve, though only the band itself is sent to the model.
    if (m_choice != kCustomChoice) {
        SelectChoice(kCustomChoice);
        if (m_names)
            m_names->setCurrentIndex(-1);
    }
    if (QLabel* label = m_bandValues[static_cast<size_t>(k)])
        label->setText(QString::number(value));
    m_headset.Run([k, value](CVarnokHS6533Device& model) { model.SetEqualiserBand(k, value); });
}

void EqualiserEditor::OnCurveSelected(int index)
{
    // The name field holds only a name typed for save or rename, so picking a curve clears it.
    if (m_newName)
        m_newName->clear();
    m_headset.Run([index](CVarnokHS6533Device& model) { model.SelectCustomEqualiser(index); });
}

void EqualiserEditor::ShowCurveResult(int result)
{
    // Only these two codes show a message; a save clears the name field and other codes change
    // nothing.
    if (result == CVarnokHS6533Device::kCurveNameTaken)
        ShowMessage(QStringLiteral("message_text_5"));
    else if (result == CVarnokHS6533Device::kCurveNameTooLong)
        ShowMessage(QStringLiteral("eq_name_too_long_text"));
    else if (result == CVarnokHS6533Device::kCurveSaved && m_newName)
        m_newName->clear();
}

void EqualiserEditor::OnSave()
{
    const std::wstring name = m_newName ? m_newName->text().toStdWString() : std::wstring();
    std::vector<int32_t> bands;
    // A slider the skin lacks sends 0, so the model receives ten values.
    for (QSlider* slider : m_bands)
        bands.push_back(slider ? slider->value() : 0);
    m_headset.RunFor<int>([name, bands](CVarnokHS6533Device& model) { return model.SaveCustomEqualiser(name, bands); },
                       [self = QPointer<EqualiserEditor>(this)](int result) {
                           if (self)
                               self->ShowCurveResult(result);
                       });
}

void EqualiserEditor::OnRename()
{
    const int index = m_names ? m_names->currentIndex() : -1;
    const std::wstring name = m_newName ? m_newName->text().toStdWString() : std::wstring();
    // Rename needs a selected curve and a typed name; otherwise a message is shown and nothing is
    // queued.
    if (index < 0 || name.empty()) {
        ShowMessage(QStringLiteral("eq_name_missing_text"));
        return;
    }
    m_headset.RunFor<int>([index, name](CVarnokHS6533Device& model) { return model.RenameCustomEqualiser(index, name); },
                       [self = QPointer<EqualiserEditor>(this)](int result) {
                           if (self)
                               self->ShowCurveResult(result);
                       });
}

void EqualiserEditor::OnDelete()
{
    // No index is passed: the model deletes the curve it has selected.
    m_headset.Run([](CVarnokHS6533Device& model) { model.DeleteCustomEqualiser(); });
}
