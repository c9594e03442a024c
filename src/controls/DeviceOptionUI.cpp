/*
 * Builds the device bar item around three child controls. They are looked up by name on first use
 * and cached in QPointers, so each is searched for again only after it is gone. The kind picks a
 * set of skin icon paths, and the synchronisation check box switches the select button between
 * plain and synchro images. Checking the select button shows the page bound through attributes on
 * that button, and select buttons join process-wide exclusive groups by name.
 */
#include "controls/DeviceOptionUI.h"

#include "controls/ChildImage.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/SkinImage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Attribute names under which BindPage stores the page binding on the select button itself.
const QString kBindName = QStringLiteral("bindtablayoutname");
const QString kBindIndex = QStringLiteral("bindtabindex");

CDeviceOptionUI::IconSet IconSetNamed(const char* stem)
{
    // For stem "kb" the paths are common/device_ico/kb_device_normal.png, ..._selected.png,
    // ..._synchro_normal.png and ..._synchro_selected.png, and the tooltip key is
    // kb_device_name_text.
    const QString base = QStringLiteral("common/device_ico/%1_device_").arg(QLatin1String(stem));
    return {base + QStringLiteral("normal.png"), base + QStringLiteral("selected.png"),
            base + QStringLiteral("synchro_normal.png"), base + QStringLiteral("synchro_selected.png"),
            QStringLiteral("%1_device_name_text").arg(QLatin1String(stem))};
}

QObject* FindInside(QObject* root, const char* name)
{
    // Only the children are searched, so root's own name never matches.
    for (QObject* child : root->children()) {
        if (QObject* found = FindControl(child, QString::fromLatin1(name)))
            return found;
    }
    return nullptr;
}

// Unchecks a button even where its group would keep one checked.
void SetCheckedFreely(QAbstractButton* button, bool checked)
{
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    QButtonGroup* group = button->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    // An exclusive group and auto-exclusivity both refuse to uncheck the checked button. Both are
    // switched off around setChecked(false) and then put back, so the other buttons keep their
    // rules.
    if (groupExclusive)
        group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

} // namespace

std::optional<CDeviceOptionUI::IconSet> CDeviceOptionUI::IconsFor(int kind, int variant)
{
    // Kinds 4 and 7 share one set; 0, negative and any unlisted kind get the "unknow" set.
    switch (kind) {
    case 1: return IconSetNamed("kb");
    case 2: return IconSetNamed("ms");
    case 3:
        if (variant == 0)
            return IconSetNamed("hard_mp");
        if (variant == 1)
            return IconSetNamed("soft_mp");
        // Kind 3 with variant 2 lands here, and SetKind then keeps the icons the item already had.
        return std::nullopt;
    case 4:
    case 7: return IconSetNamed("hd");
    case 5: return IconSetNamed("hub");
    default: return IconSetNamed("unknow");
    }
}

CDeviceOptionUI::CDeviceOptionUI(QWidget* parent)
    : QWidget(parent)
    , m_icons(IconSetNamed("unknow"))
{
}

void CDeviceOptionUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

QAbstractButton* CDeviceOptionUI::SelectButton()
{
    // Lookup and wiring happen once per found button; if it is destroyed, the next call finds and
    // wires its replacement.
    if (!m_select) {
        m_select = qobject_cast<QAbstractButton*>(FindInside(this, "device_select"));
        if (m_select) {
            m_select->setCheckable(true);
            // toggled fires for programmatic checks too, so Select(true) also shows the bound
            // page.
            connect(m_select, &QAbstractButton::toggled, this, [this](bool checked) {
                if (checked)
                    ShowBoundPage();
            });
            // clicked fires only for user clicks and click(), so Select() never sends
            // "selectchanged".
            connect(m_select, &QAbstractButton::clicked, this,
                    [this] { emit notify(QStringLiteral("selectchanged"), 0, 0); });
        }
    }
    return m_select.data();
}

QAbstractButton* CDeviceOptionUI::SynchroButton()
{
    if (!m_synchro) {
        m_synchro = qobject_cast<QAbstractButton*>(FindInside(this, "synchro_device_select"));
        if (m_synchro) {
            m_synchro->setCheckable(true);
            // Checking or unchecking synchronisation swaps the select button between its synchro
            // and plain images.
            connect(m_synchro, &QAbstractButton::toggled, this, [this](bool checked) { ApplySelectImages(checked); });
        }
    }
    return m_synchro.data();
}

QWidget* CDeviceOptionUI::NameLabel()
{
    if (!m_name)
        m_name = qobject_cast<QWidget*>(FindInside(this, "device_select_name"));
    return m_name.data();
}

void CDeviceOptionUI::SetKind(int kind, int variant)
{
    const std::optional<IconSet> icons = IconsFor(kind, variant);
    // Kind and variant are recorded even when IconsFor gives nothing.
    m_kind = kind;
    m_variant = variant;
    if (!icons)
        return;
    m_icons = *icons;
    if (QAbstractButton* select = SelectButton()) {
        // The disabled look is always the plain normal image, whatever the synchronisation state.
        ControlProps::SetAttribute(select, QStringLiteral("disabledimage"), m_icons.normal);
        ChildImage::SetTooltipKey(select, m_icons.nameKey);
    }
    // After a kind change the plain images are shown, whatever the check box holds.
    ApplySelectImages(false);
}

void CDeviceOptionUI::ApplySelectImages(bool synchro)
{
    QAbstractButton* select = SelectButton();
    if (!select)
        return;
    const QString& normal = synchro ? m_icons.synchroNormal : m_icons.normal;
    const QString& selected = synchro ? m_icons.synchroSelected : m_icons.selected;
    ControlProps::SetAttribute(select, QStringLiteral("normalimage"), normal);
    ControlProps::SetAttribute(select, QStringLiteral("selectedimage"), selected);

    // A file that does not load is left out of the icon. The selected image serves the checked
    // state both normally and while active.
    QIcon icon;
    const QPixmap normalPixmap = SkinImage::Load(normal);
    const QPixmap selectedPixmap = SkinImage::Load(selected);
    const QPixmap disabledPixmap = SkinImage::Load(m_icons.normal);
    if (!normalPixmap.isNull())
        icon.addPixmap(normalPixmap, QIcon::Normal, QIcon::Off);
    if (!selectedPixmap.isNull()) {
        icon.addPixmap(selectedPixmap, QIcon::Normal, QIcon::On);
        icon.addPixmap(selectedPixmap, QIcon::Active, QIcon::On);
    }
    if (!disabledPixmap.isNull()) {
        icon.addPixmap(disabledPixmap, QIcon::Disabled, QIcon::Off);
        icon.addPixmap(disabledPixmap, QIcon::Disabled, QIcon::On);
    }
    select->setIcon(icon);
}

void CDeviceOptionUI::SetSynchroVisible(bool visible)
{
    QAbstractButton* synchro = SynchroButton();
    if (synchro)
        synchro->setVisible(visible);
    ApplySelectImages(synchro && synchro->isChecked());
}

void CDeviceOptionUI::SetSynchro(bool checked)
{
    if (QAbstractButton* synchro = SynchroButton())
        synchro->setChecked(checked);
    ApplySelectImages(checked);
}

bool CDeviceOptionUI::IsSynchro()
{
    QAbstractButton* synchro = SynchroButton();
    return synchro && synchro->isChecked();
}

void CDeviceOptionUI::Select(bool checked)
{
    if (QAbstractButton* select = SelectButton())
        SetCheckedFreely(select, checked);
}

bool CDeviceOptionUI::IsSelected()
{
    QAbstractButton* select = SelectButton();
    return select && select->isChecked();
}

void CDeviceOptionUI::BindPage(const QString& tabName, int index)
{
    if (QAbstractButton* select = SelectButton()) {
        ControlProps::SetAttribute(select, kBindName, tabName);
        ControlProps::SetAttribute(select, kBindIndex, index);
    }
}

int CDeviceOptionUI::BoundIndex()
{
    QAbstractButton* select = SelectButton();
    if (!select)
        return -1;
    bool ok = false;
    const int index = ControlProps::Attribute(select, kBindIndex).toInt(&ok);
    // A missing or non-numeric attribute also gives -1, so an unbound item shows no page.
    return ok ? index : -1;
}

QString CDeviceOptionUI::BoundName()
{
    QAbstractButton* select = SelectButton();
    return select ? ControlProps::Attribute(select, kBindName).toString() : QString();
}

bool CDeviceOptionUI::ShowBoundPage()
{
    const QString name = BoundName();
    const int index = BoundIndex();
    if (name.isEmpty() || index < 0)
        return false;
    // The container is looked up in the item's top-level window, and an index past its last page
    // returns false.
    QObject* container = FindControl(window(), name);
    if (auto* stack = qobject_cast<QStackedWidget*>(container); stack && index < stack->count()) {
        stack->setCurrentIndex(index);
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(container); tabs && index < tabs->count()) {
        tabs->setCurrentIndex(index);
        return true;
    }
    return false;
}

QButtonGroup* CDeviceOptionUI::Group(const QString& name)
{
    // Names are matched without case, so "Tab_Header_Device" shares the group of
    // "tab_header_device". The QPointer lets a destroyed group be made again.
    static QHash<QString, QPointer<QButtonGroup>> groups;
    QPointer<QButtonGroup>& group = groups[name.toLower()];
    if (!group) {
        group = new QButtonGroup(QCoreApplication::instance());
        group->setExclusive(true);
    }
    return group.data();
}

void CDeviceOptionUI::SetGroup(const QString& name)
{
    QAbstractButton* select = SelectButton();
    if (!select)
        return;
    // The button leaves its current group first, so it is never in two; an empty name just leaves
    // it ungrouped.
    if (QButtonGroup* old = select->group())
        old->removeButton(select);
    if (name.isEmpty())
        return;
    select->setAutoExclusive(false);
    Group(name)->addButton(select);
}

void CDeviceOptionUI::SetPowerIndicator(const QString& switchName, int position)
{
    m_powerSwitchName = switchName;
    // A negative position keeps the previous one, while the switch name is always replaced. An
    // empty name falls back to "device_power_switch" when shown.
    if (position >= 0)
        m_powerPosition = position;
}

void CDeviceOptionUI::SetName(const QString& text)
{
    // Any widget with a "text" property works as the label; without a label the text is dropped.
    if (QWidget* label = NameLabel())
        label->setProperty("text", text);
}

QString CDeviceOptionUI::Name()
{
    QWidget* label = NameLabel();
    return label ? label->property("text").toString() : QString();
}

void CDeviceOptionUI::setVisible(bool visible)
{
    // Recorded before the base call, so Shown() follows the request even while an ancestor keeps
    // the item from being visible.
    m_shown = visible;
    QWidget::setVisible(visible);
}

void CDeviceOptionUI::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // A click beside the icon selects the item as a click on the icon does.
    if (QAbstractButton* select = SelectButton(); select && select->isEnabled())
        select->click();
    else
        emit notify(QStringLiteral("selectchanged"), 0, 0);
}
