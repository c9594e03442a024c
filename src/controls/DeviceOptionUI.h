#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;

// The selector item of one device in the device bar: the product's icon
// ("device_select", a checkable button), a lighting synchronisation check box
// ("synchro_device_select") and the name ("device_select_name", a label),
// looked up by name inside the item. Clicking the item sends "selectchanged".
// The timers that drive the device are not here: the device's schedule in
// the core owns them.
class CDeviceOptionUI : public QWidget {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "DeviceOption";
    static constexpr char kLayoutFile[] = "XML/CustomControlXML/DeviceOption.xml";
    static constexpr char kDeviceGroup[] = "tab_header_device";
    static constexpr char kPowerSwitchName[] = "device_power_switch";

    struct IconSet {
        QString normal;
        QString selected;
        QString synchroNormal;
        QString synchroSelected;
        QString nameKey; // language key of the tooltip
        bool operator==(const IconSet&) const = default;
    };
    // The icons of a kind and variant; nothing for kind 3 with a variant
    // other than 0 or 1 (the item then keeps what it has).
    static std::optional<IconSet> IconsFor(int kind, int variant);

    explicit CDeviceOptionUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    void SetKind(int kind, int variant);
    int Kind() const { return m_kind; }
    int Variant() const { return m_variant; }
    const IconSet& Icons() const { return m_icons; }

    void SetSynchroVisible(bool visible);
    void SetSynchro(bool checked);
    bool IsSynchro();

    void Select(bool checked);
    bool IsSelected();

    // Checking "device_select" shows page index of the stacked widget named
    // tabName in this item's window.
    void BindPage(const QString& tabName, int index);
    int BoundIndex();
    QString BoundName();
    // Shows the bound page now; false when there is none to show.
    bool ShowBoundPage();

    // One process-wide exclusive group per name: exactly one item of
    // "tab_header_device" is checked, wherever the items live.
    void SetGroup(const QString& name);
    static QButtonGroup* Group(const QString& name);

    // The stacked widget holding the power indicators and this item's page in it.
    void SetPowerIndicator(const QString& switchName, int position);
    int PowerPosition() const { return m_powerPosition; }
    QString PowerSwitchName() const { return m_powerSwitchName; }

    void SetName(const QString& text);
    QString Name();

    // The device page the item belongs to; the item never owns it.
    void SetPage(QObject* page) { m_page = page; }
    QObject* Page() const { return m_page.data(); }

    // Shown() is the item's own record of its visibility, kept with it.
    void setVisible(bool visible) override;
    bool Shown() const { return m_shown; }

    QAbstractButton* SelectButton();
    QAbstractButton* SynchroButton();
    QWidget* NameLabel();

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplySelectImages(bool synchro);

    QPointer<QAbstractButton> m_select;
    QPointer<QAbstractButton> m_synchro;
    QPointer<QWidget> m_name;
    IconSet m_icons;
    int m_kind = 0;
    int m_variant = 0;
    QString m_powerSwitchName;
    int m_powerPosition = -1;
    QPointer<QObject> m_page;
    bool m_shown = true;
};
