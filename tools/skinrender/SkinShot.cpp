// gd-skinshot SKIN LAYOUT OUT.png [LANGUAGE_FILE [PAGE_LAYOUT]]: a picture of
// one layout of the skin with its theme and texts, for looking at the skin
// without the program. The program's own controls are stood in for by plain
// widgets. With PAGE_LAYOUT the main window shows that device page, a
// selector item and a power indicator, as with a device connected.

#include "ui/ControlFactory.h"
#include "ui/ControlFinder.h"
#include "ui/LanguageTextTable.h"
#include "ui/MainWindowSubLayouts.h"
#include "ui/ResourceText.h"
#include "ui/SkinUiLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdio>
#include <memory>

namespace {

// Maps each control name the layouts use to a constructor of a plain Qt widget: push buttons for
// the button controls, empty widgets for the containers and a progress bar for CircleProgress.
// After that come the main window's sub-layouts.
void RegisterStandIns(ControlFactory& factory)
{
    for (const char* name : {"DeviceKeyButton", "HandImgButton", "HandImgSelectButton", "RedioMacroButton"}) {
        factory.Register(QString::fromLatin1(name), [](QWidget* parent) { return new QPushButton(parent); });
    }
    for (const char* name : {"SelectPanel", "MpDevicePower", "AudioRecord", "ComboEditContainerElement", "Wnd",
                             "ChartView", "CloudShareListItem", "DeviceOption", "UpdateInfoListItem", "ColorPalette"}) {
        factory.Register(QString::fromLatin1(name), [](QWidget* parent) { return new QWidget(parent); });
    }
    factory.Register(QStringLiteral("CircleProgress"), [](QWidget* parent) { return new QProgressBar(parent); });
    RegisterMainWindowSubLayouts(factory);
}

// Prints the loader's last error but still returns what LoadLayout gave, so callers test only for
// null.
QWidget* Load(SkinUiLoader& loader, const QString& layout, QWidget* parent = nullptr)
{
    QWidget* widget = loader.LoadLayout(layout, parent);
    if (!loader.LastError().isEmpty())
        std::fprintf(stderr, "gd-skinshot: %s: %s\n", qPrintable(layout), qPrintable(loader.LastError()));
    return widget;
}

// The main window as with one device connected: its page, selector item and
// power indicator.
void ShowDevice(SkinUiLoader& loader, QWidget* root, const QString& pageLayout)
{
    // If any of these three controls is missing, the function returns and the layout is shot
    // unchanged.
    auto* pages = FindControlAs<QStackedWidget>(root, u"device_switch");
    auto* power = FindControlAs<QStackedWidget>(root, u"device_power_switch");
    auto* bar = qobject_cast<QWidget*>(FindControl(root, u"device_select_layout"));
    if (!pages || !power || !bar)
        return;
    // addWidget returns the new index, and making it current shows the loaded page.
    if (QWidget* page = Load(loader, pageLayout))
        pages->setCurrentIndex(pages->addWidget(page));
    if (QWidget* indicator = Load(loader, QStringLiteral("XML/CustomControlXML/MpDevicePower.xml")))
        power->setCurrentIndex(power->addWidget(indicator));
    // Two selector items. For i = 0 the icon is "../../common/device_ico/ms_device_selected.png"
    // and the button is checked. For i = 1 it is "kb_device_normal.png", unchecked.
    const char* icons[] = {"ms", "kb"};
    const char* names[] = {"ms_device_name_text", "kb_device_name_text"};
    for (int i = 0; i < 2; ++i) {
        QWidget* item = Load(loader, QStringLiteral("XML/CustomControlXML/DeviceOption.xml"));
        if (!item)
            continue;
        bar->layout()->addWidget(item);
        if (auto* select = FindControlAs<QPushButton>(item, u"device_select")) {
            select->setIcon(QIcon(loader.workingDirectory().absoluteFilePath(QStringLiteral("../../common/device_ico/%1_device_%2.png")
                                                                                  .arg(QString::fromLatin1(icons[i]),
                                                                                       i == 0 ? QStringLiteral("selected")
                                                                                              : QStringLiteral("normal")))));
            select->setChecked(i == 0);
        }
        // Only the text key is set here. The text itself comes from Retranslate in main, which
        // runs after ShowDevice.
        if (QObject* name = FindControl(item, u"device_select_name"))
            name->setProperty(ResourceText::kKeyProperty, QString::fromLatin1(names[i]));
    }
    if (auto* noDevice = qobject_cast<QWidget*>(FindControl(root, u"No_device_Link")))
        noDevice->hide();
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created or loaded.
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: gd-skinshot SKIN LAYOUT OUT.png [LANGUAGE_FILE [PAGE_LAYOUT]]\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    // Lets "skin:" paths, such as those in the theme, resolve against the skin folder. A missing
    // theme.qss just leaves the style unset.
    QDir::addSearchPath(QStringLiteral("skin"), skin);
    QFile theme(skin + QStringLiteral("/theme.qss"));
    if (theme.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(theme.readAll()));

    ControlFactory factory;
    RegisterStandIns(factory);
    SkinUiLoader loader(skin, factory);
    // The unique_ptr owns the root, and the root's child widgets go with it.
    std::unique_ptr<QWidget> root(Load(loader, QString::fromLocal8Bit(argv[2])));
    if (!root)
        return 1;
    // argc above 5 means PAGE_LAYOUT was given. The device controls are added before the texts are
    // applied, so they get translated too.
    if (argc > 5)
        ShowDevice(loader, root.get(), QString::fromLocal8Bit(argv[5]));
    LanguageTextTable texts;
    // With no language file the table stays empty, but Retranslate and the tooltips below still
    // run.
    if (argc > 4)
        texts.LoadFromSkin(skin, QString::fromLocal8Bit(argv[4]));
    ResourceText::Retranslate(root.get(), texts);
    // Each control's "resourcetooltip" property holds a key, which is turned into a tooltip
    // through the text table.
    for (QObject* control : root->findChildren<QObject*>()) {
        const QString tip = control->property("resourcetooltip").toString();
        if (auto* widget = qobject_cast<QWidget*>(control); widget && !tip.isEmpty())
            widget->setToolTip(texts.Text(tip));
    }
    // Lets show() lay out and style the window without it appearing on screen.
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->show();
    // A nearly empty root is enlarged to 400 by 300, so the picture is not blank.
    if (root->width() < 40 || root->height() < 20)
        root->resize(400, 300);
    // Handles the pending layout and style events so the grab shows the final state.
    QApplication::processEvents();
    // grab() paints the widget tree into a pixmap, and save picks the image format from the file
    // extension.
    if (!root->grab().save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "gd-skinshot: %s could not be written\n", argv[3]);
        return 1;
    }
    return 0;
}
