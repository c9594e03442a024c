/*
 * Runs the dialog for editing a set of audio styles, working on its own copy of the AudioStyleSet.
 * That copy holds a name and three channel levels for each group, plus the selected group. Skin
 * notifications update the copy: option selection switches the shown group, slider changes write
 * levels into the selected group, and leaving a name field stores the name. Pressing ok stores
 * every name field and closes with 1. Names equal to the factory defaults are shown translated, so
 * the window redraws them whenever the language changes.
 */
#include "shell/windows/MusicWnd.h"

#include "ui/ControlName.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// Slider control names indexed by channel; the position matches the channel index into the levels.
const char* const kSliders[] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};

// "audio_select_tab3" -> 2; -1 for a name of another family or out of range.
int GroupOf(const QString& name, QStringView prefix)
{
    // Case-insensitive prefix. For example, "audio_select_tab3" gives 2, while a suffix of 0, one
    // past kGroups or a non-number gives -1.
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int number = name.mid(prefix.size()).toInt(&ok);
    return ok && number >= 1 && number <= AudioStyleSet::kGroups ? number - 1 : -1;
}

// Group 0 uses the key ending in "_1_text".
QString DefaultNameKey(int group) { return QStringLiteral("music_group_name_%1_text").arg(group + 1); }

} // namespace

CMusicWnd::CMusicWnd(QWidget* owner, const AudioStyleSet& settings, int dpi)
    : CSkinDialog(owner, "MusicWnd"), m_settings(settings)
{
    setWindowTitle(QStringLiteral("MusicWnd"));
    BuildFromFile(QStringLiteral("music.xml"));
    // The base size is set before SetDpi so the scaling starts from it.
    SetBaseSize(QSize(kWidth, kHeight));
    SetDpi(dpi);
    for (size_t channel = 0; channel < m_sliders.size(); ++channel) {
        m_sliders[channel] = qobject_cast<QSlider*>(Control(QString::fromLatin1(kSliders[channel])));
        // A missing or non-slider control stays null and is skipped wherever the sliders are used.
        if (m_sliders[channel])
            m_sliders[channel]->setRange(0, AudioStyleSet::kMaxLevel);
    }
    for (int group = 0; group < AudioStyleSet::kGroups; ++group)
        m_names[static_cast<size_t>(group)] =
            qobject_cast<QLineEdit*>(Control(QStringLiteral("audio_edit_name%1").arg(group + 1)));
    // Clamped before SelectGroup indexes the levels with it. For example, -1 becomes 0.
    m_settings.selected = std::clamp(m_settings.selected, 0, AudioStyleSet::kGroups - 1);
    ShowNames();
    SelectGroup(m_settings.selected);
    // Default names are shown translated, so they are redrawn when the language changes.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, &CMusicWnd::ShowNames);
}

void CMusicWnd::SetDpi(int dpi) { ApplyDpi(dpi, "SET_WND DPI SET ERROR"); }

QString CMusicWnd::DisplayName(const AudioStyleSet& settings, int group)
{
    const auto index = static_cast<size_t>(group);
    const std::string& name = settings.names[index];
    // The factory file's names are those of the Chinese interface.
    if (name.empty() || name == AudioStyleFile::DefaultNames()[index])
        return SkinContext::Instance().Text(DefaultNameKey(group));
    return QString::fromStdString(name);
}

void CMusicWnd::ShowNames()
{
    for (int group = 0; group < AudioStyleSet::kGroups; ++group)
        ShowName(group);
}

void CMusicWnd::ShowName(int group)
{
    const QString name = DisplayName(m_settings, group);
    if (QLineEdit* field = m_names[static_cast<size_t>(group)])
        field->setText(name);
    // A screen reader names the group option by the group's name.
    if (QWidget* option = Control(QStringLiteral("audio_select_tab%1").arg(group + 1)))
        option->setAccessibleName(name);
    // The levels title carries the selected group's name, so it is redrawn with that name.
    if (group == m_settings.selected)
        ShowLevelsTitle();
}

void CMusicWnd::ShowLevelsTitle()
{
    if (auto* title = qobject_cast<QLabel*>(Control(u"music_levels_label")))
        title->setText(SkinContext::Instance().Text(QStringLiteral("music_levels_of_text"))
                           .arg(DisplayName(m_settings, m_settings.selected)));
}

void CMusicWnd::SelectGroup(int group)
{
    m_settings.selected = group;
    if (auto* option = qobject_cast<QAbstractButton*>(Control(QStringLiteral("audio_select_tab%1").arg(group + 1)))) {
        // The option's signals are blocked while it is checked from code.
        const QSignalBlocker block(option);
        option->setChecked(true);
    }
    ShowLevelsTitle();
    ShowGroup();
}

void CMusicWnd::ShowGroup()
{
    const auto& levels = m_settings.levels[static_cast<size_t>(m_settings.selected)];
    for (size_t channel = 0; channel < m_sliders.size(); ++channel)
        if (QSlider* slider = m_sliders[channel]) {
            // Slider signals are blocked while values are set from the stored levels, so loading a
            // group writes nothing back.
            const QSignalBlocker block(slider);
            slider->setValue(levels[channel]);
        }
}

void CMusicWnd::OnNameFinished(int group)
{
    QLineEdit* field = m_names[static_cast<size_t>(group)];
    if (!field)
        return;
    QString text = field->text().trimmed();
    // Empty: the default name, as the language in use says it.
    if (text.isEmpty())
        text = SkinContext::Instance().Text(DefaultNameKey(group));
    // Keeps at most the first kMaxNameBytes UTF-16 units of the text and stores them as UTF-8.
    m_settings.names[static_cast<size_t>(group)] = text.left(static_cast<int>(AudioStyleFile::kMaxNameBytes)).toStdString();
    ShowName(group);
}

void CMusicWnd::OnNotify(const Notification& notification)
{
    const QString& name = notification.senderName;
    if (notification.type == QLatin1String("click") && ControlName::Same(name, u"okbtn")) {
        // Ok stores every name field even if focus never left it, then closes with 1.
        for (int group = 0; group < AudioStyleSet::kGroups; ++group)
            OnNameFinished(group);
        done(1);
    } else if (notification.type == QLatin1String("selectchanged")) {
        const int group = GroupOf(name, u"audio_select_tab");
        // Only a nonzero wParam selects the group.
        if (group >= 0 && notification.wParam != 0)
            SelectGroup(group);
    } else if (notification.type == QLatin1String("valuechanged")) {
        for (size_t channel = 0; channel < m_sliders.size(); ++channel)
            if (ControlName::Same(name, QString::fromLatin1(kSliders[channel])))
                m_settings.levels[static_cast<size_t>(m_settings.selected)][channel] =
                    static_cast<uint8_t>(std::clamp<qint64>(notification.wParam, 0, AudioStyleSet::kMaxLevel));
    } else if (notification.type == QLatin1String("killfocus")) {
        const int group = GroupOf(name, u"audio_edit_name");
        // Leaving a name field stores its name at once.
        if (group >= 0)
            OnNameFinished(group);
    } else {
        // Any other notification is left to the base dialog.
        CSkinDialog::OnNotify(notification);
    }
}
