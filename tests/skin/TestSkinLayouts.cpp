#include "skin/SkinFiles.h"

#include "ui/ControlFactory.h"
#include "ui/ControlFinder.h"
#include "ui/MainWindowSubLayouts.h"
#include "ui/ResourceIndex.h"
#include "ui/SkinUiLoader.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The class a stand-in control was made for, so a test can tell a key button
// from a plain button.
constexpr char kStubClass[] = "stubclass";

// Stand-ins for the program's own controls: the skin is checked here, not the
// controls, so a button-like or container-like Qt widget does.
void RegisterStandIns(ControlFactory& factory)
{
    // Each listed name becomes a QPushButton or a plain QWidget tagged through kStubClass with
    // that name, so StubClass can later tell which layout class produced it.
    const char* buttons[] = {"DeviceKeyButton", "HandImgButton", "HandImgSelectButton", "RedioMacroButton"};
    const char* containers[] = {"SelectPanel", "MpDevicePower", "AudioRecord", "ComboEditContainerElement", "Wnd",
                                "ChartView", "CloudShareListItem", "DeviceOption", "UpdateInfoListItem",
                                "ColorPalette"};
    for (const char* name : buttons) {
        factory.Register(QString::fromLatin1(name), [name](QWidget* parent) {
            auto* button = new QPushButton(parent);
            button->setProperty(kStubClass, QString::fromLatin1(name));
            return button;
        });
    }
    for (const char* name : containers) {
        factory.Register(QString::fromLatin1(name), [name](QWidget* parent) {
            auto* widget = new QWidget(parent);
            widget->setProperty(kStubClass, QString::fromLatin1(name));
            return widget;
        });
    }
    // CircleProgress gets an untagged QProgressBar, so StubClass gives an empty string for it. The
    // main window's sub layouts are then registered through RegisterMainWindowSubLayouts.
    factory.Register(QStringLiteral("CircleProgress"), [](QWidget* parent) { return new QProgressBar(parent); });
    RegisterMainWindowSubLayouts(factory);
}

// Owns the built root widget, which is deleted with the Loaded value, and keeps the loader's error
// text, which the tests expect to be empty.
struct Loaded {
    std::unique_ptr<QWidget> root;
    QString error;
};

Loaded Load(const QString& layout)
{
    // The factory is static, and the comma expression in the static initializer runs
    // RegisterStandIns once, on the first call; later loads reuse those registrations.
    static ControlFactory factory;
    static const bool registered = (RegisterStandIns(factory), true);
    (void)registered;
    SkinUiLoader loader(SkinFiles::SkinFolder(), factory);
    Loaded loaded;
    // LastError is read even when a root was built, because the tests require both a root and an
    // empty error.
    loaded.root.reset(loader.LoadLayout(layout));
    loaded.error = loader.LastError();
    return loaded;
}

// For example, Numbered("key_", 3) gives key_0, key_1 and key_2.
QStringList Numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

QString StubClass(const QObject* control)
{
    return control ? control->property(kStubClass).toString() : QString();
}

TEST(SkinLayouts, EveryLayoutIsBuiltWithoutError)
{
    const QStringList layouts = SkinFiles::LayoutFiles();
    // The lower bound keeps a wrong skin path, which would list no layouts, from passing the loop
    // below vacuously.
    ASSERT_GE(layouts.size(), 20);
    for (const QString& layout : layouts) {
        const Loaded loaded = Load(layout);
        EXPECT_TRUE(loaded.root) << layout.toStdString() << ": " << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.isEmpty()) << layout.toStdString() << ": " << loaded.error.toStdString();
    }
}

TEST(SkinLayouts, EveryResourceOfResXmlExistsAndItsLayoutsAreBuilt)
{
    ResourceIndex index;
    // XML_MAIN and XML_MSG must be in the index. Every named resource must point at an existing
    // file, and only those ending in ".xml" are built as layouts.
    ASSERT_TRUE(index.Load(SkinFiles::SkinFolder()));
    for (const char* name : {"XML_MAIN", "XML_MSG"})
        EXPECT_TRUE(index.FilePath(QString::fromLatin1(name))) << name;
    for (const QString& name : index.Names()) {
        const std::optional<QString> path = index.FilePath(name);
        ASSERT_TRUE(path) << name.toStdString();
        ASSERT_TRUE(QFile::exists(*path)) << name.toStdString();
        if (!path->endsWith(QStringLiteral(".xml")))
            continue;
        ControlFactory factory;
        RegisterStandIns(factory);
        SkinUiLoader loader(SkinFiles::SkinFolder(), factory);
        std::unique_ptr<QWidget> root(loader.LoadResource(index, name));
        EXPECT_TRUE(root) << name.toStdString() << ": " << loader.LastError().toStdString();
    }
}

TEST(SkinLayouts, EveryLayoutHasTheControlsTheProgramLooksUp)
{
    const QStringList titleBar = {"closebtn", "maxbtn", "restorebtn", "minbtn", "menubtn"};
    const QStringList featureTabs = {"deng_Op_tab",  "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
                                     "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};
    // Every device page needs the profile and light controls plus all eight feature tabs.
    const QStringList pageCommon = QStringList{"DeviceProfileItem", "device_profile_combo", "device_function_switch",
                                               "device_key_function_switch", "LightControlItem"}
                                   + featureTabs;
    struct Case {
        QString layout;
        QStringList names;
    };
    const Case cases[] = {
        {"XML/MainWnd.xml",
         {"root", "closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn",
          "setbtn", "device_select_layout", "device_switch", "device_power_switch", "No_device_Link",
          "nodevice_ok_btn", "text_test", "control_light_status", "windowdeviceset_0", "windowdeviceset_1",
          "device_select_prev", "device_select_next"}},
        {"XML/menu.xml", {"about_menu", "setwnd_menu", "exit"}},
        {"XML/skin.xml",
         {"skin_tab", "skin_image_btn", "skin_color_btn", "skin_color", "skin_image", "skin_reset", "skin_Custom"}},
        {"XML/setwnd.xml",
         titleBar + QStringList{"laterbtn", "device_update_list_info", "Language_combox_info", "update_fw_and_ap",
                                "update_OK_btn", "update_tishi_layout", "set_in_update_wnd_btn",
                                "get_update_tab_layout", "Update_Status_text", "update_status_ring",
                                "update_status_image", "autostart_check"}},
        {"XML/AboutWnd.xml", titleBar + QStringList{"software_ver_label", "text_test", "homepage_btn"}},
        {"XML/MsgWnd.xml", {"MessageTitle", "MessageText", "confirm_btn", "cancel_btn", "closebtn"}},
        {"XML/PalletDialog.xml",
         titleBar + Numbered("color_option_", 20) + Numbered("collect_color_option_", 10)
             + QStringList{"Pallet", "color_edit_r", "color_edit_g", "color_edit_b", "color_edit_hex",
                           "color_show_btn", "7color", "7color_collect", "7color_layout", "collect_add_btn",
                           "collect_remove_btn", "okbtn", "laterbtn"}},
        {"XML/CustomControlXML/DeviceOption.xml", {"device_select", "synchro_device_select", "device_select_name"}},
        {"XML/CustomControlXML/MpDevicePower.xml",
         {"device_power_value", "device_wuxian_logo", "device_power_status", "device_Power_progress",
          "device_phone_type", "device_power_Layout"}},
        {"XML/CustomControlXML/ComboEditElementItem.xml", {"text1", "text2", "delay_edit"}},
        {"XML/CustomControlXML/device_Update_list_item.xml",
         {"check_name_select", "OldRev", "updateRev", "update_status_text", "update_progress_value",
          "update_progress", "update_done_mark"}},
        {"XML/CustomControlXML/DeviceProfile.xml",
         QStringList{"device_profile_combo", "device_profile_name_edit", "profile_menu_layout", "device_add_btn",
                     "device_sub_btn", "device_copy_btn", "device_import_btn", "device_export_btn",
                     "device_reset_btn", "device_profile_edit_save_btn", "profile_fun_spread_btn"}
             + featureTabs},
        {"XML/DeviceXml/mousedevice.xml",
         pageCommon + Numbered("key_", 11) + Numbered("light_0_", 2) + Numbered("mouse_device_seting_option_", 3)
             + QStringList{"mouse_device_seting_layout", "mouse_device_key_light", "mouse_option_layout",
                           "KeySetControlItem", "MacroControlItem", "ShootControlItem", "device_setkeyinfo_list",
                           "device_tishi_info", "default_btn", "pointer_speed_slider", "pointer_precision_check",
                           "scroll_speed_slider", "scrolls_page_check", "double_click_slider"}},
        {"XML/DeviceXml/keyboarddevice.xml",
         pageCommon + Numbered("polling_rate_option_", 4)
             + Numbered("repeat_delay_check_", 4)
             + QStringList{"keyboard_device_key_light", "KeySetControlItem", "MacroControlItem",
                           "device_setkeyinfo_list", "winlockflag_option", "wflag_option", "6flag_option",
                           "repeat_rate_slider", "repeat_delay_time_label1", "repeat_input_richedit",
                           "reset_repeat_btn", "default_btn"}},
        {"XML/DeviceXml/mousepaddevice.xml", pageCommon + Numbered("light_", 15) + QStringList{"mousepad_device_key_light"}},
        {"XML/DeviceXml/hs6533device.xml",
         pageCommon + Numbered("light_", 13)
             + QStringList{"hs6533_device_key_light", "Voice6533ControlItem", "MagicControlItem",
                           "VirtualSetControlItem"}},
    };
    // A layout that fails to build stops the test, since its names cannot be looked up; otherwise
    // each missing name is reported on its own.
    for (const Case& c : cases) {
        const Loaded loaded = Load(c.layout);
        ASSERT_TRUE(loaded.root) << c.layout.toStdString() << ": " << loaded.error.toStdString();
        for (const QString& name : c.names)
            EXPECT_TRUE(FindControl(loaded.root.get(), name)) << c.layout.toStdString() << " lacks " << name.toStdString();
    }
}

TEST(SkinLayouts, KeyAndLightButtonsSitOnTheirPictureInsideTheSelectionPanel)
{
    struct Case {
        QString layout;
        QString panel;
        QStringList buttons;
    };
    // The mouse page lists key_0 to key_10 plus light_0_0 and light_0_1. For the keyboard only
    // key_0 and light_0 are named here; its full range is probed in
    // KeyboardKeysDoNotOverlapAndEachLightSurroundsItsKey.
    const Case cases[] = {
        {"XML/DeviceXml/mousedevice.xml", "mouse_device_key_light",
         Numbered("key_", 11) + Numbered("light_0_", 2)},
        {"XML/DeviceXml/keyboarddevice.xml", "keyboard_device_key_light", {"key_0", "light_0"}},
        {"XML/DeviceXml/mousepaddevice.xml", "mousepad_device_key_light", Numbered("light_", 15)},
        {"XML/DeviceXml/hs6533device.xml", "hs6533_device_key_light", Numbered("light_", 13)},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(c.layout);
        ASSERT_TRUE(loaded.root) << c.layout.toStdString();
        auto* panel = qobject_cast<QWidget*>(FindControl(loaded.root.get(), c.panel));
        ASSERT_TRUE(panel) << c.layout.toStdString();
        EXPECT_EQ(StubClass(panel), QStringLiteral("SelectPanel")) << c.layout.toStdString();
        for (const QString& name : c.buttons) {
            auto* button = qobject_cast<QWidget*>(FindControl(loaded.root.get(), name));
            ASSERT_TRUE(button) << name.toStdString();
            EXPECT_EQ(StubClass(button), QStringLiteral("DeviceKeyButton")) << name.toStdString();
            EXPECT_EQ(button->parentWidget(), panel) << name.toStdString();
            // A child's geometry is in its parent's coordinates, so a visible button fits when its
            // rectangle lies within one at (0, 0) with the panel's size. Hidden buttons are not
            // checked.
            if (!button->isHidden()) {
                EXPECT_TRUE(QRect(QPoint(0, 0), panel->geometry().size()).contains(button->geometry()))
                    << c.layout.toStdString() << " " << name.toStdString();
            }
        }
    }
}

TEST(SkinLayouts, KeyboardKeysDoNotOverlapAndEachLightSurroundsItsKey)
{
    const Loaded loaded = Load(QStringLiteral("XML/DeviceXml/keyboarddevice.xml"));
    ASSERT_TRUE(loaded.root);
    QList<QRect> shown;
    // Indexes 0 to 169 are probed, and the board is expected to use at least 110 of them.
    for (int i = 0; i < 170; ++i) {
        auto* key = qobject_cast<QWidget*>(FindControl(loaded.root.get(), QStringLiteral("key_%1").arg(i)));
        auto* light = qobject_cast<QWidget*>(FindControl(loaded.root.get(), QStringLiteral("light_%1").arg(i)));
        // A key the board draws no cap for has neither button.
        ASSERT_EQ(key != nullptr, light != nullptr) << i;
        // An index with neither button is skipped. A present pair must both be shown, with the
        // light's rectangle containing the key's.
        if (!key)
            continue;
        EXPECT_FALSE(key->isHidden() || light->isHidden()) << i;
        EXPECT_TRUE(light->geometry().contains(key->geometry())) << i;
        // Each shown key is compared with every earlier one, so any overlap fails at the later of
        // the two indexes.
        for (const QRect& other : shown)
            EXPECT_FALSE(other.intersects(key->geometry())) << "key_" << i;
        shown.append(key->geometry());
    }
    // A full board: function row, main block, arrows, keypad and the macro column.
    EXPECT_GE(shown.size(), 110);
}

TEST(SkinLayouts, FunctionSwitchesHaveEveryPageTheFunctionPagesSelect)
{
    // Function page values select pages 0..3 of "device_function_switch" and
    // 0..2 of "device_key_function_switch".
    for (const char* layout : {"XML/DeviceXml/mousedevice.xml", "XML/DeviceXml/keyboarddevice.xml",
                               "XML/DeviceXml/mousepaddevice.xml", "XML/DeviceXml/hs6533device.xml"}) {
        const Loaded loaded = Load(QString::fromLatin1(layout));
        ASSERT_TRUE(loaded.root) << layout;
        // Pages 0 to 3 need a count of at least 4 and pages 0 to 2 at least 3, which the checks
        // below require once both switches are found as QStackedWidget.
        auto* function = FindControlAs<QStackedWidget>(loaded.root.get(), u"device_function_switch");
        auto* keyFunction = FindControlAs<QStackedWidget>(loaded.root.get(), u"device_key_function_switch");
        ASSERT_TRUE(function && keyFunction) << layout;
        EXPECT_GE(function->count(), 4) << layout;
        EXPECT_GE(keyFunction->count(), 3) << layout;
    }
}

} // namespace
