#pragma once

#include "ui/ControlFactory.h"
#include "ui/SkinPart.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUiLoader>

#include <memory>

class ResourceIndex;

// Builds widget trees from the skin's layouts: Qt Designer .ui files stored
// under the skin's own file names ("XML/DeviceXml/mousedevice.xml").
//
// A class name in a layout is looked up, without case, first among the
// factory's controls, then among its sub-layout names (the control is the
// root of that layout, built with the same factory), then among Qt's own
// widgets. A name none of them knows yields no control (and none of its
// children); the rest of the layout is still built. Sub-layouts nest at most
// kMaxNesting deep, and a layout that would contain itself is refused. A file
// that names a layout class (QHBoxLayout...) Qt does not have, or whose
// elements would nest deeper than UiLayoutCheck::kMaxDepth (counted from the
// top of the widget tree it joins), is refused whole.
//
// Properties the .ui gives that the widget class does not have ("userdata",
// skin attributes) arrive as dynamic properties (see ControlProps).
class SkinUiLoader : public QUiLoader {
    Q_OBJECT
public:
    static constexpr int kMaxNesting = 8;
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // The factory must outlive the loader.
    SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QObject* parent = nullptr);

    // The layout file named relative to the skin folder; null when it is
    // missing, outside the skin, too large, not a layout, or its root cannot
    // be created. LastError() says why.
    QWidget* LoadLayout(QStringView layoutFile, QWidget* parent = nullptr);
    // The layout "res.xml" names by resourceName ("XML_MAIN").
    QWidget* LoadResource(const ResourceIndex& index, const QString& resourceName, QWidget* parent = nullptr);

    // While set, LoadLayout leaves each sub-layout the file itself names as an
    // empty stand-in and adds it to parts (for SkinPart::Build); the
    // sub-layouts' own sub-layouts are built with them. The buttons of a
    // picture panel are made but held back, a group per part. Null: all at once.
    void SetDeferredParts(SkinParts* parts);

    // Buttons of a picture panel per step: each is styled as it joins.
    static constexpr size_t kHeldPerPart = 32;

    // The last problem met, including one in a nested layout that left a
    // control out of an otherwise built tree; empty after a clean load.
    QString LastError() const { return m_error; }

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;
    QLayout* createLayout(const QString& className, QObject* parent = nullptr,
                          const QString& name = QString()) override;

private:
    SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QStringList chain);
    // Keeps the library paths empty while QUiLoader's constructor runs: it
    // loads every designer plugin it finds there (one pulls in Qt Quick).
    struct NoDesignerPlugins {
        NoDesignerPlugins();
        ~NoDesignerPlugins();
        NoDesignerPlugins(const NoDesignerPlugins&) = delete;
        NoDesignerPlugins& operator=(const NoDesignerPlugins&) = delete;
        QStringList saved;
    };
    SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QObject* parent, const NoDesignerPlugins&);
    QWidget* LoadFile(const QString& path, QWidget* parent);
    QWidget* LoadSubLayout(const QString& layoutFile, QWidget* parent);
    QWidget* Hold(const ControlFactory::Creator& creator, QWidget* panel);

    QString m_skinFolder;
    const ControlFactory& m_factory;
    QHash<QString, QString> m_qtWidgets; // lower-case class name -> Qt's name
    QHash<QString, QString> m_qtLayouts; // the same for layouts
    QStringList m_chain; // canonical paths of the layouts being built, outermost first
    QString m_error;
    SkinParts* m_deferred = nullptr;
    std::shared_ptr<QWidget> m_holder; // of the load in parts under way
};
