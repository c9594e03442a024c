#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class QWidget;

// The program's own control classes by the class names the layouts use, and
// the names that stand for a whole sub-layout ("DeviceProfileUI" ->
// "XML/CustomControlXML/DeviceProfile.xml"). Class names are compared without
// case. A later registration of a name replaces the earlier one.
class ControlFactory {
public:
    // Creates one control under parent; the loader names it afterwards.
    using Creator = std::function<QWidget*(QWidget* parent)>;

    void Register(const QString& className, Creator creator);
    void RegisterSubLayout(const QString& className, const QString& layoutFile);

    // The creator of className, or null when it has none.
    const Creator* FindCreator(QStringView className) const;
    std::optional<QString> SubLayout(QStringView className) const;

private:
    QHash<QString, Creator> m_creators;   // lower-case class name -> creator
    QHash<QString, QString> m_subLayouts; // lower-case class name -> layout file
};
