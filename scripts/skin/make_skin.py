#!/usr/bin/env python3
"""Writes the skin's layouts (Qt Designer .ui files under the skin's own file
names), the product pictures' key and light buttons, the keyboard picture and
the two language tables.

    python3 scripts/skin/make_skin.py [SKIN_FOLDER]

The files it writes are kept in the repository; run it again after a change
here and commit the result. Python 3 standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art  # noqa: E402
import keyboard as kb  # noqa: E402
import layout_keys  # noqa: E402
import layout_lighting  # noqa: E402
import layout_pointer  # noqa: E402
from skin_texts import TEXTS  # noqa: E402
from uixml import Action, Stretch, W, document  # noqa: E402
from xml.sax.saxutils import escape  # noqa: E402

MAIN_W, MAIN_H = 800, 572
SET_W, SET_H = 630, 500

EXPANDING_H = ("sizepolicy", "Expanding", "Preferred")
EXPANDING = ("sizepolicy", "Expanding", "Expanding")
SHRINK_H = ("sizepolicy", "Maximum", "Preferred")
CENTER = ("set", "Qt::AlignCenter")
WRAP = {"wordWrap": True}


def up(depth):
    return "../" * depth


def icon_button(name, icon, tip, depth, size=(28, 28), skinclass="iconbtn", visible=True, **kw):
    return W("QPushButton", name, tip=tip, fixed=size, icon=f"{up(depth)}common/icons/{icon}.svg",
             iconsize=(16, 16), skinclass=skinclass, visible=visible,
             props={"focusPolicy": ("enum", "Qt::TabFocus"), **kw.pop("props", {})}, **kw)


def label(name, text=None, skinclass=None, **kw):
    return W("QLabel", name, text=text, skinclass=skinclass, **kw)


def title_buttons(depth, extra=(), with_min=True):
    """The title-bar buttons every window looks up; those a window has no use
    for stay hidden."""
    return [
        *extra,
        icon_button("menubtn", "menu", "menubtn_tip", depth, skinclass="titlebtn", visible=False),
        icon_button("minbtn", "minimize", "minbtn_tip", depth, size=(36, 30), skinclass="titlebtn",
                    visible=with_min),
        icon_button("maxbtn", "maximize", "maxbtn_tip", depth, size=(36, 30), skinclass="titlebtn", visible=False),
        icon_button("restorebtn", "restore", "restorebtn_tip", depth, size=(36, 30), skinclass="titlebtn",
                    visible=False),
        icon_button("closebtn", "close", "closebtn_tip", depth, size=(36, 30), skinclass="closebtn"),
    ]


def placeholder(name):
    """An empty page an editor of a later change fills."""
    return W("QWidget", name, layout="V", dyn={"placeholder": "true"})


# --------------------------------------------------------------------------
# Main window
# --------------------------------------------------------------------------

def main_window():
    d = 1
    title = W("QWidget", "title_bar", layout="H", fixed=None, minsize=(0, 40), maxsize=(16777215, 40),
              margins=(12, 0, 4, 0), spacing=6, skinclass="titlebar", children=[
                  W("QLabel", "app_logo", fixed=(22, 22),
                    props={"pixmap": ("pixmap", f"{up(d)}common/app_icon.svg"), "scaledContents": True}),
                  label("app_title", "app_title_text", skinclass="apptitle"),
                  Stretch(),
                  W("QPushButton", "control_light_status", text="light_control_on_text", tip="light_control_tip",
                    checkable=True, checked=True, minsize=(0, 26), skinclass="pillbtn",
                    icon=f"{up(d)}common/icons/light.svg", iconsize=(14, 14),
                    props={"focusPolicy": ("enum", "Qt::TabFocus")}),
                  Stretch(size=8),
                  icon_button("gamemodebtn", "gamemode", "gamemodebtn_tip", d, skinclass="titlebtn", visible=False),
                  icon_button("cloudbtn", "cloud", "cloudbtn_tip", d, skinclass="titlebtn", visible=False),
                  icon_button("smarteyesbtn", "eye", "smarteyesbtn_tip", d, skinclass="titlebtn", visible=False),
                  icon_button("skinbtn", "skin", "skinbtn_tip", d, size=(36, 30), skinclass="titlebtn"),
                  icon_button("setbtn", "settings", "setbtn_tip", d, size=(36, 30), skinclass="titlebtn"),
                  icon_button("menubtn", "menu", "menubtn_tip", d, size=(36, 30), skinclass="titlebtn"),
                  *title_buttons(d)[1:],
              ])
    device_bar = W("QWidget", "device_bar", layout="H", minsize=(0, 64), maxsize=(16777215, 64),
                   margins=(8, 4, 12, 4), spacing=6, skinclass="devicebar", children=[
                       icon_button("device_select_prev", "prev", "device_select_prev_tip", d, size=(24, 48),
                                   skinclass="navbtn"),
                       W("QWidget", "device_select_layout", layout="H", spacing=6,
                         props={"sizePolicy": SHRINK_H}),
                       icon_button("device_select_next", "next", "device_select_next_tip", d, size=(24, 48),
                                   skinclass="navbtn"),
                       Stretch(),
                       W("QStackedWidget", "device_power_switch", fixed=(170, 48), children=[
                           W("QWidget", "device_power_blank")]),
                   ])
    no_device = W("QFrame", "No_device_Link", layout="V", margins=(40, 40, 40, 40), spacing=14,
                  skinclass="nodevice", cell=(0, 0), children=[
                      Stretch(),
                      W("QLabel", "no_device_image", fixed=(96, 96), align="Qt::AlignHCenter",
                        props={"pixmap": ("pixmap", f"{up(d)}common/no_device.svg"), "scaledContents": True}),
                      label("no_device_title", "no_device_title_text", skinclass="headline",
                            props={"alignment": CENTER}),
                      label("no_device_label", "no_device_text", skinclass="muted",
                            props={"alignment": CENTER, **WRAP}),
                      W("QPushButton", "nodevice_ok_btn", text="nodevice_ok_text", fixed=(120, 32),
                        align="Qt::AlignHCenter", skinclass="accentbtn"),
                      Stretch(),
                  ])
    area = W("QWidget", "device_area", layout="G", children=[
        W("QStackedWidget", "device_switch", cell=(0, 0), children=[W("QWidget", "device_switch_blank")]),
        no_device,
    ])
    status = W("QWidget", "status_bar", layout="H", minsize=(0, 30), maxsize=(16777215, 30),
               margins=(12, 0, 12, 0), spacing=16, skinclass="statusbar", children=[
                   W("QPushButton", "windowdeviceset_0", text="windowdeviceset_0_text", tip="windowdeviceset_0_tip",
                     skinclass="linkbtn", icon=f"{up(d)}common/icons/mouse.svg", iconsize=(14, 14),
                     props={"focusPolicy": ("enum", "Qt::TabFocus")}),
                   W("QPushButton", "windowdeviceset_1", text="windowdeviceset_1_text", tip="windowdeviceset_1_tip",
                     skinclass="linkbtn", icon=f"{up(d)}common/icons/keyboard.svg", iconsize=(14, 14),
                     props={"focusPolicy": ("enum", "Qt::TabFocus")}),
                   Stretch(),
                   label("text_test", visible=False),
               ])
    root = W("QWidget", "root", layout="V", geo=(0, 0, MAIN_W, MAIN_H), skinclass="mainroot",
             dyn={"bkimage": "common/background.png"},
             children=[title, device_bar, area, status], stretches=[0, 0, 1, 0])
    return document("MainWnd", root, "The main window: title bar, device bar, device pages, status bar.")


def tray_menu():
    root = W("QMenu", "tray_menu", children=[
        Action("about_menu", "about_menu_text"),
        Action("setwnd_menu", "setwnd_menu_text"),
        Action("exit", "exit_menu_text"),
    ])
    return document("TrayMenu", root, "The tray icon's menu.")


# --------------------------------------------------------------------------
# Secondary windows
# --------------------------------------------------------------------------

def window_title(depth, title_key, name):
    return W("QWidget", f"{name}_title_bar", layout="H", minsize=(0, 40), maxsize=(16777215, 40),
             margins=(14, 0, 4, 0), spacing=6, skinclass="titlebar", children=[
                 W("QLabel", f"{name}_logo", fixed=(20, 20),
                   props={"pixmap": ("pixmap", f"{up(depth)}common/app_icon.svg"), "scaledContents": True}),
                 label(f"{name}_title", title_key, skinclass="apptitle"),
                 Stretch(),
                 *title_buttons(depth, with_min=False),
             ])


def message_window():
    d = 1
    root = W("QWidget", "msgwnd_root", layout="V", geo=(0, 0, 420, 210), minsize=(420, 210),
             skinclass="dialogroot", children=[
                 W("QWidget", "msg_title_bar", layout="H", minsize=(0, 40), maxsize=(16777215, 40),
                   margins=(16, 0, 4, 0), skinclass="titlebar", children=[
                       label("MessageTitle", "message_title_text", skinclass="apptitle"),
                       Stretch(),
                       icon_button("closebtn", "close", "closebtn_tip", d, size=(36, 30), skinclass="closebtn"),
                   ]),
                 W("QWidget", "msg_body", layout="V", margins=(24, 16, 24, 8), children=[
                     W("QLabel", "MessageText", skinclass="message",
                       props={"wordWrap": True, "alignment": ("set", "Qt::AlignLeft|Qt::AlignVCenter"),
                              "sizePolicy": EXPANDING, "textFormat": ("enum", "Qt::PlainText")}),
                 ]),
                 W("QWidget", "msg_buttons", layout="H", margins=(24, 8, 24, 18), spacing=10, children=[
                     Stretch(),
                     W("QPushButton", "cancel_btn", text="cancel_text", minsize=(96, 32)),
                     W("QPushButton", "discard_btn", text="pending_discard_text", minsize=(96, 32), visible=False),
                     W("QPushButton", "confirm_btn", text="confirm_text", minsize=(96, 32), skinclass="accentbtn",
                       props={"default": True}),
                 ]),
             ], stretches=[0, 1, 0])
    return document("MsgWnd", root, "The message box.")


def settings_window():
    d = 1
    tishi = W("QFrame", "update_tishi_layout", layout="H", minsize=(0, 40), maxsize=(16777215, 40),
              margins=(16, 0, 12, 0), spacing=8, skinclass="banner", visible=False, children=[
                  W("QLabel", "update_tishi_icon", fixed=(16, 16),
                    props={"pixmap": ("pixmap", f"{up(d)}common/icons/update.svg"), "scaledContents": True}),
                  label("update_tishi_label", "update_tishi_text"),
                  Stretch(),
                  W("QPushButton", "set_in_update_wnd_btn", text="set_in_update_wnd_text", minsize=(72, 26),
                    skinclass="accentbtn"),
                  W("QPushButton", "laterbtn", text="laterbtn_text", minsize=(72, 26)),
              ])
    language = W("QWidget", "language_row", layout="H", spacing=12, children=[
        label("language_label", "language_label_text", fixed=(120, 28)),
        W("QComboBox", "Language_combox_info", fixed=(220, 30)),
        Stretch(),
    ])
    autostart = W("QCheckBox", "autostart_check", text="autostart_text")
    sdk_server = W("QWidget", "sdk_server_row", layout="H", spacing=12, children=[
        W("QCheckBox", "sdk_server_check", text="sdk_server_text"),
        label("sdk_port_label", "sdk_port_label_text", props={"buddy": ("cstring", "sdk_port_spin")}),
        W("QSpinBox", "sdk_port_spin", fixed=(90, 28), props={"minimum": 1, "maximum": 65535, "value": 6742}),
        Stretch(),
    ])
    sdk_status = label("sdk_server_status", skinclass="muted", props=WRAP)
    header = W("QWidget", "update_list_header", layout="H", margins=(12, 0, 12, 0), minsize=(0, 26),
               maxsize=(16777215, 26), skinclass="listheader", children=[
                   label("update_col_name", "update_col_name_text", fixed=(180, 26)),
                   label("update_col_current", "update_col_current_text", fixed=(100, 26)),
                   label("update_col_latest", "update_col_latest_text", fixed=(100, 26)),
                   label("update_col_status", "update_col_status_text"),
               ])
    list_page = W("QWidget", "update_list_page", layout="V", spacing=6, children=[
        header,
        W("QListWidget", "device_update_list_info",
          props={"horizontalScrollBarPolicy": ("enum", "Qt::ScrollBarAlwaysOff"),
                 "selectionMode": ("enum", "QAbstractItemView::NoSelection")}),
        W("QWidget", "update_list_buttons", layout="H", children=[
            Stretch(),
            W("QPushButton", "update_fw_and_ap", text="update_fw_and_ap_text", minsize=(140, 32),
              skinclass="accentbtn", visible=False, props={"enabled": False}),
        ]),
    ], stretches=[0, 1, 0])
    confirm_page = W("QWidget", "update_confirm_page", layout="V", margins=(12, 12, 12, 0), spacing=12, children=[
        W("QLabel", "update_confirm_icon", fixed=(48, 48), align="Qt::AlignHCenter",
          props={"pixmap": ("pixmap", f"{up(d)}common/icons/update.svg"), "scaledContents": True}),
        label("update_confirm_label", "update_confirm_text", props={"alignment": CENTER, **WRAP}),
        Stretch(),
        W("QWidget", "update_confirm_buttons", layout="H", children=[
            Stretch(),
            W("QPushButton", "update_OK_btn", text="update_OK_text", minsize=(140, 32), skinclass="accentbtn"),
            Stretch(),
        ]),
    ])
    update_head = W("QWidget", "update_head", layout="H", spacing=8, children=[
        label("update_title", "update_title_text", skinclass="section"),
        Stretch(),
        W("CircleProgress", "update_status_ring", fixed=(18, 18),
          props={"minimum": 0, "maximum": 100, "value": 25}),
        W("QLabel", "update_status_image", fixed=(18, 18), visible=False,
          props={"pixmap": ("pixmap", f"{up(d)}common/icons/check.svg"), "scaledContents": True}),
        label("Update_Status_text", "GetUpdateInfoText", skinclass="muted"),
    ])
    body = W("QWidget", "setwnd_body", layout="V", margins=(24, 16, 24, 20), spacing=12, children=[
        language,
        autostart,
        sdk_server,
        sdk_status,
        W("QFrame", "setwnd_separator", fixed=None, maxsize=(16777215, 1), minsize=(0, 1), skinclass="separator"),
        update_head,
        W("QStackedWidget", "get_update_tab_layout", children=[list_page, confirm_page]),
    ], stretches=[0, 0, 0, 0, 0, 0, 1])
    root = W("QWidget", "setwnd_root", layout="V", geo=(0, 0, SET_W, SET_H), skinclass="dialogroot",
             children=[window_title(d, "setwnd_title_text", "setwnd"), tishi, body], stretches=[0, 0, 1])
    return document("SetWnd", root, "The settings window: language, autostart, the lighting server and the update list.")


def update_row():
    d = 2
    root = W("UpdateInfoListItem", "update_list_item", layout="H", geo=(0, 0, 560, 40), minsize=(0, 40),
             maxsize=(16777215, 40), margins=(12, 0, 12, 0), spacing=0, skinclass="updaterow", children=[
                 W("QCheckBox", "check_name_select", fixed=(180, 40)),
                 label("OldRev", fixed=(100, 40)),
                 label("updateRev", fixed=(100, 40), skinclass="accenttext"),
                 label("update_status_text", "LessUpdateText"),
                 Stretch(),
                 W("QProgressBar", "update_progress", fixed=(60, 6), visible=False,
                   props={"textVisible": False, "value": 0}),
                 label("update_progress_value", fixed=(40, 40), props={"alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")}),
                 W("QLabel", "update_done_mark", fixed=(16, 16), visible=False,
                   props={"pixmap": ("pixmap", f"{up(d)}common/icons/check.svg"), "scaledContents": True}),
                 W("QPushButton", "update_download_btn", text="UpdateDownloadText", visible=False,
                   minsize=(0, 26), skinclass="linkbtn", props={"focusPolicy": ("enum", "Qt::TabFocus")}),
             ])
    return document("UpdateInfoListItem", root, "One row of the settings window's update list.")


def about_window():
    d = 1
    body = W("QWidget", "about_body", layout="V", margins=(60, 20, 60, 40), spacing=14, children=[
        Stretch(),
        W("QLabel", "about_logo", fixed=(128, 128), align="Qt::AlignHCenter",
          props={"pixmap": ("pixmap", f"{up(d)}common/app_icon.svg"), "scaledContents": True}),
        label("about_product", "about_product_text", skinclass="hero", props={"alignment": CENTER}),
        label("about_description", "about_description_text", skinclass="muted",
              props={"alignment": CENTER, **WRAP}),
        label("software_ver_label", skinclass="accenttext", props={"alignment": CENTER}),
        W("QPushButton", "homepage_btn", text="homepage_text", skinclass="linkbtn", visible=False,
          align="Qt::AlignHCenter"),
        Stretch(),
        label("text_test", visible=False),
    ])
    root = W("QWidget", "aboutwnd_root", layout="V", geo=(0, 0, MAIN_W, MAIN_H), skinclass="dialogroot",
             children=[window_title(d, "about_title_text", "about"), body], stretches=[0, 1])
    return document("AboutWnd", root, "The about window.")


PRESET_SWATCHES = 20
COLLECTED_SWATCHES = 10
SWATCHES_PER_ROW = 10


def swatch(name, tip, cell=None, **kw):
    return W("QPushButton", name, tip=tip, fixed=(24, 24), skinclass="colorswatch", cell=cell, **kw)


def colour_picker():
    """The colour picker: palette on the left; preview, fields, seven-colour
    option, presets and collected colours on the right."""
    d = 1
    fields = []
    for channel in ("r", "g", "b"):
        fields += [label(f"color_{channel}_label", f"color_{channel}_text", skinclass="fieldlabel", fixed=(14, 30)),
                   W("QLineEdit", f"color_edit_{channel}", tip=f"color_{channel}_tip", fixed=(58, 30),
                     props={"maxLength": 5, "alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")})]
    preview = W("QWidget", "color_preview_row", layout="H", spacing=14, children=[
        W("QPushButton", "color_show_btn", fixed=(104, 68), skinclass="colorpreview",
          props={"focusPolicy": ("enum", "Qt::NoFocus"), "autoDefault": False},
          dyn={"resourcename": "color_current_text"}),
        W("QWidget", "color_preview_texts", layout="V", spacing=6, children=[
            Stretch(),
            label("color_current_label", "color_current_text", skinclass="muted"),
            W("QLineEdit", "color_edit_hex", tip="color_hex_tip", fixed=(110, 30), props={"maxLength": 7}),
            Stretch(),
        ]),
        Stretch(),
    ])
    seven = W("QWidget", "7color_layout", layout="H", spacing=10, children=[
        W("QPushButton", "7color_collect", tip="color_seven_tip", fixed=(24, 24), skinclass="colorswatch",
          icon=f"{up(d)}common/base1.svg", iconsize=(20, 20), props={"autoDefault": False}),
        W("QCheckBox", "7color", text="color_seven_text", tip="color_seven_tip"),
        Stretch(),
    ])
    presets = W("QWidget", "color_option_grid", layout="G", spacing=6, children=[
        swatch(f"color_option_{i}", "color_option_tip", cell=(i // SWATCHES_PER_ROW, i % SWATCHES_PER_ROW),
               props={"autoDefault": False})
        for i in range(PRESET_SWATCHES)])
    collected_head = W("QWidget", "collect_color_head", layout="H", spacing=6, children=[
        label("collect_color_label", "color_collected_text", skinclass="section"),
        Stretch(),
        icon_button("collect_add_btn", "add", "color_collect_add_tip", d, size=(26, 24),
                    props={"focusPolicy": ("enum", "Qt::StrongFocus"), "autoDefault": False}),
        icon_button("collect_remove_btn", "delete", "color_collect_remove_tip", d, size=(26, 24),
                    props={"focusPolicy": ("enum", "Qt::StrongFocus"), "autoDefault": False}),
    ])
    collected = W("QWidget", "collect_color_grid", layout="G", spacing=6, children=[
        swatch(f"collect_color_option_{i}", "color_collected_tip",
               cell=(i // SWATCHES_PER_ROW, i % SWATCHES_PER_ROW), props={"autoDefault": False})
        for i in range(COLLECTED_SWATCHES)])
    right = W("QWidget", "color_side", layout="V", spacing=10, fixed=None, minsize=(300, 0),
              maxsize=(300, 16777215), children=[
                  preview,
                  W("QWidget", "color_fields", layout="H", spacing=6, children=[*fields, Stretch()]),
                  seven,
                  W("QFrame", "color_separator", minsize=(0, 1), maxsize=(16777215, 1), skinclass="separator"),
                  label("color_presets_label", "color_presets_text", skinclass="section"),
                  presets,
                  collected_head,
                  collected,
                  Stretch(),
              ])
    left = W("QWidget", "color_palette_side", layout="V", spacing=10, children=[
        label("color_palette_label", "color_palette_text", skinclass="section"),
        W("ColorPalette", "Pallet", minsize=(360, 300), props={"sizePolicy": EXPANDING}),
    ], stretches=[0, 1])
    body = W("QWidget", "color_body", layout="H", margins=(24, 18, 24, 8), spacing=28, children=[left, right],
             stretches=[1, 0])
    buttons = W("QWidget", "color_buttons", layout="H", margins=(24, 10, 24, 20), spacing=10, children=[
        Stretch(),
        W("QPushButton", "laterbtn", text="cancel_text", minsize=(96, 32), props={"autoDefault": False}),
        W("QPushButton", "okbtn", text="confirm_text", minsize=(96, 32), skinclass="accentbtn",
          props={"default": True}),
    ])
    root = W("QWidget", "palletdialog_root", layout="V", geo=(0, 0, MAIN_W, MAIN_H), skinclass="dialogroot",
             children=[window_title(d, "color_select_title_text", "pallet"), body, buttons], stretches=[0, 1, 0])
    return document("PalletDialog", root, "The colour picker.")


BACKGROUNDS = art.BACKGROUNDS
SWATCHES = ["#FF14161C", "#FF1B2030", "#FF221B2E", "#FF162824", "#FF2A1A1E", "#FF262626",
            "#FF0E2A3A", "#FF2E2410", "#FF301028", "#FF10302A", "#FF3A3A44", "#FF000000"]


def skin_frame():
    d = 1
    images = []
    for index, (name, _colours) in enumerate(BACKGROUNDS):
        images.append(W("QPushButton", "skin_image_btn", tip="skin_image_tip", fixed=(84, 52),
                        icon=f"{up(d)}common/skin/{name}_thumb.png", iconsize=(80, 48), skinclass="thumbbtn",
                        cell=(index // 3, index % 3), dyn={"userdata": f"common/skin/{name}.png"},
                        props={"focusPolicy": ("enum", "Qt::TabFocus")}))
    images.append(W("QPushButton", "skin_Custom", text="skin_Custom_text", minsize=(0, 28),
                    cell=(2, 0, 1, 3), icon=f"{up(d)}common/icons/import.svg", iconsize=(14, 14)))
    colours = []
    for index, colour in enumerate(SWATCHES):
        rgb = "#" + colour[3:]
        colours.append(W("QPushButton", "skin_color_btn", tip="skin_color_tip", fixed=(36, 36),
                         skinclass="swatch", cell=(index // 6, index % 6),
                         dyn={"bkcolor": colour},
                         props={"styleSheet": f"background-color: {rgb};",
                                "focusPolicy": ("enum", "Qt::TabFocus")}))
    root = W("QWidget", "skinframe_root", layout="V", geo=(0, 0, 300, 230), fixed=(300, 230),
             margins=(12, 10, 12, 12), spacing=10, skinclass="popup", children=[
                 W("QWidget", "skin_header", layout="H", spacing=6, children=[
                     W("QPushButton", "skin_image", text="skin_image_text", checkable=True, checked=True,
                       skinclass="segment", props={"autoExclusive": True}, minsize=(72, 26)),
                     W("QPushButton", "skin_color", text="skin_color_text", checkable=True,
                       skinclass="segment", props={"autoExclusive": True}, minsize=(72, 26)),
                     Stretch(),
                     W("QPushButton", "skin_reset", text="skin_reset_text", minsize=(0, 26),
                       icon=f"{up(d)}common/icons/reset.svg", iconsize=(14, 14)),
                 ]),
                 W("QStackedWidget", "skin_tab", children=[
                     W("QWidget", "skin_image_page", layout="G", spacing=6, children=images),
                     W("QWidget", "skin_color_page", layout="V", children=[
                         W("QWidget", "skin_color_grid", layout="G", spacing=8, children=colours),
                         Stretch(),
                     ]),
                 ]),
             ])
    return document("SkinFrame", root, "The background picker under the skin button.")


# --------------------------------------------------------------------------
# Controls built from layouts
# --------------------------------------------------------------------------

def device_option():
    d = 2
    root = W("DeviceOption", "device_option", layout="H", geo=(0, 0, 150, 56), fixed=(150, 56),
             margins=(4, 4, 6, 4), spacing=6, skinclass="deviceoption", children=[
                 W("QPushButton", "device_select", checkable=True, fixed=(48, 48), iconsize=(44, 44),
                   skinclass="deviceselect", props={"focusPolicy": ("enum", "Qt::TabFocus")}),
                 W("QWidget", "device_option_texts", layout="V", spacing=2, children=[
                     Stretch(),
                     label("device_select_name", skinclass="devicename"),
                     W("QCheckBox", "synchro_device_select", tip="synchro_device_tip", visible=False,
                       skinclass="synchro"),
                     Stretch(),
                 ]),
             ])
    return document("DeviceOption", root, "A device selector item of the device bar.")


def device_power():
    d = 2
    battery = W("QWidget", "device_battery", layout="G", fixed=(40, 20), children=[
        W("QLabel", "device_power_status", cell=(0, 0), fixed=(40, 20), props={"scaledContents": True}),
        W("QProgressBar", "device_Power_progress", cell=(0, 0), fixed=(40, 20), skinclass="batterymask",
          props={"textVisible": False, "value": 0, "invertedAppearance": True}),
    ])
    root = W("MpDevicePower", "device_power", layout="H", geo=(0, 0, 170, 48), fixed=(170, 48),
             children=[
                 Stretch(),
                 W("QWidget", "device_power_Layout", layout="H", spacing=6, tip="device_power_tip", children=[
                     W("QLabel", "device_wuxian_logo", fixed=(18, 18), tip="device_wuxian_tip", visible=False,
                       props={"pixmap": ("pixmap", f"{up(d)}common/icons/wireless.svg"), "scaledContents": True}),
                     W("QLabel", "device_phone_type", fixed=(20, 20), props={"scaledContents": True}),
                     battery,
                     label("device_power_value", skinclass="powervalue", minsize=(40, 0)),
                 ]),
             ])
    return document("MpDevicePower", root, "The power and battery indicator of a wireless product.")


def combo_edit_item():
    root = W("QWidget", "combo_edit_item", layout="H", geo=(0, 0, 300, 28), margins=(8, 0, 8, 0), spacing=8,
             children=[
                 label("text1", minsize=(80, 0)),
                 label("text2", minsize=(80, 0), skinclass="accenttext"),
                 Stretch(),
                 W("QLineEdit", "delay_edit", fixed=(70, 24), props={"alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")}),
             ])
    return document("ComboEditElementItem", root, "The children of an editable list row.")


FEATURE_TABS = [
    ("deng_Op_tab", "deng_Op_text", "light", True),
    ("key_Op_tab", "key_Op_text", "keys", True),
    ("macro_Op_tab", "macro_Op_text", "macro", True),
    ("system_Op_tab", "system_Op_text", "settings", True),
    ("cursor_Op_tab", "cursor_Op_text", "crosshair", True),
    ("6533_voice_Op_tab", "6533_voice_Op_text", "equalizer", False),
    ("magic_Op_tab", "magic_Op_text", "voice", False),
    ("Virtual7.1_Op_tab", "Virtual71_Op_text", "surround", False),
]


def device_profile():
    d = 2
    actions = [("device_add_btn", "add", "device_add_tip"), ("device_sub_btn", "delete", "device_sub_tip"),
               ("device_copy_btn", "copy", "device_copy_tip"), ("device_import_btn", "import", "device_import_tip"),
               ("device_export_btn", "export", "device_export_tip"), ("device_reset_btn", "reset", "device_reset_tip")]
    action_buttons = [icon_button(n, i, t, d, size=(38, 28), cell=(k // 3, k % 3)) for k, (n, i, t) in enumerate(actions)]
    menu = W("QWidget", "profile_menu_layout", layout="V", spacing=6, visible=False, skinclass="profilemenu",
             margins=(0, 2, 0, 6), children=[
                 W("QWidget", "profile_actions", layout="G", spacing=4, children=action_buttons),
                 W("QWidget", "profile_rename", layout="H", spacing=4, children=[
                     W("QLineEdit", "device_profile_name_edit", tip="profile_name_tip", minsize=(0, 28)),
                     icon_button("device_profile_edit_save_btn", "check", "profile_save_tip", d, size=(28, 28)),
                 ]),
             ])
    tabs = [W("QPushButton", name, text=text, checkable=True, checked=(index == 0), visible=shown,
              minsize=(0, 36), skinclass="featuretab", icon=f"{up(d)}common/icons/{icon}.svg", iconsize=(16, 16),
              props={"autoExclusive": True, "focusPolicy": ("enum", "Qt::TabFocus")})
            for index, (name, text, icon, shown) in enumerate(FEATURE_TABS)]
    root = W("QWidget", "device_profile", layout="V", geo=(0, 0, 136, 420), spacing=6, margins=(0, 0, 0, 0),
             skinclass="profilebar", children=[
                 W("QWidget", "profile_select_row", layout="H", spacing=4, children=[
                     W("QComboBox", "device_profile_combo", tip="profile_combo_tip", minsize=(0, 30),
                       props={"sizePolicy": EXPANDING_H}),
                     icon_button("profile_fun_spread_btn", "tools", "profile_fun_spread_tip", d, size=(28, 30)),
                 ]),
                 menu,
                 W("QFrame", "profile_separator", minsize=(0, 1), maxsize=(16777215, 1), skinclass="separator"),
                 W("QWidget", "feature_tabs", layout="V", spacing=4, children=tabs),
                 Stretch(),
             ])
    return document("DeviceProfile", root, "The profile bar of a device page with its feature tabs.")


# --------------------------------------------------------------------------
# Device pages
# --------------------------------------------------------------------------

def picture_panel(name, picture, size, lights, keys, extra=()):
    """A selection panel holding the product picture with its light buttons
    under its key buttons, all placed absolutely."""
    w, h = size
    children = [W("QLabel", f"{name}_picture", geo=(0, 0, w, h),
                  props={"pixmap": ("pixmap", f"../../common/device/{picture}.png"), "scaledContents": True})]
    for lname, rect, image in lights:
        children.append(W("DeviceKeyButton", lname, geo=rect, skinclass="lightbtn",
                          dyn={"lightimage": f"common/device/{image}.png"},
                          props={"focusPolicy": ("enum", "Qt::NoFocus")}))
    for kname, rect, tip in keys:
        props = {"focusPolicy": ("enum", "Qt::TabFocus")}
        children.append(W("DeviceKeyButton", kname, geo=rect, skinclass="keybtn", tip=tip,
                          dyn={"keysetimage": "common/device/key_changed.png"}, props=props))
    children.extend(extra)
    return W("SelectPanel", name, geo=(0, 0, w, h), fixed=size, children=children)


# A key info row is 200 px of key name and 180 px of function; the list adds
# its frame and scroll bar.
KEY_INFO_W = 200 + 180 + 20


def key_info_list():
    return [
        label("key_info_title", "key_info_title_text", skinclass="section"),
        W("QListWidget", "device_setkeyinfo_list", minsize=(0, 120),
          props={"horizontalScrollBarPolicy": ("enum", "Qt::ScrollBarAlwaysOff"),
                 "selectionMode": ("enum", "QAbstractItemView::NoSelection")}),
    ]


def key_function_switch(pages):
    return W("QStackedWidget", "device_key_function_switch", children=pages)


def profile_item():
    return W("DeviceProfileUI", "DeviceProfileItem", fixed=None, minsize=(136, 0), maxsize=(136, 16777215))


def page_root(name, body, comment):
    root = W("QWidget", name, layout="H", geo=(0, 0, MAIN_W, 438), margins=(8, 8, 8, 8), spacing=10,
             skinclass="devicepage", children=[profile_item(), body], stretches=[0, 1])
    return document("DevicePage", root, comment)


def mouse_page():
    p = art.MOUSE
    panel = picture_panel("mouse_device_key_light", "mouse", p["size"], p["lights"], p["keys"],
                          extra=[W("DeviceKeyButton", "mouse_logo_btn", geo=p["logo"], skinclass="lightbtn",
                                   props={"toolTip": "logo", "focusPolicy": ("enum", "Qt::NoFocus")},
                                   dyn={"lightimage": "common/device/logo_glow.png"})])
    options = W("QWidget", "mouse_option_layout", layout="H", spacing=4, children=[
        W("QPushButton", f"mouse_device_seting_option_{i}", text=t, checkable=True, checked=(i == 0),
          minsize=(0, 26), skinclass="segment", props={"autoExclusive": True, "focusPolicy": ("enum", "Qt::TabFocus")})
        for i, t in enumerate(["mouse_keys_text", "mouse_dpi_text", "mouse_polling_text"])])
    left = W("QWidget", "mouse_picture_side", layout="V", spacing=6, fixed=None, minsize=(p["size"][0], 0),
             maxsize=(p["size"][0], 16777215), children=[
                 options,
                 W("QStackedWidget", "mouse_device_seting_layout", children=[
                     W("QWidget", "mouse_keys_page", layout="V", children=[panel, Stretch()]),
                     layout_pointer.dpi_page(),
                     layout_pointer.polling_page(),
                 ]),
             ], stretches=[0, 1])
    function = W("QStackedWidget", "device_function_switch", children=[
        W("QWidget", "mouse_keylight_page", layout="V", spacing=6, children=[
            key_function_switch([
                W("LightSetControlUI", "LightControlItem"),
                W("KeySetControlUI", "KeySetControlItem", visible=False),
                placeholder("mouse_key_function_blank"),
            ]),
            *key_info_list(),
        ], stretches=[0, 0, 1]),
        W("MacroSetControlUI", "MacroControlItem"),
        W("ShootKeySetControlUI", "ShootControlItem"),
        layout_pointer.mouse_system_page(),
    ])
    tip = W("QStackedWidget", "device_tishi_info", minsize=(0, 26), maxsize=(16777215, 26), children=[
        W("QWidget", "mouse_tip_keys", layout="H", children=[label("mouse_tip_keys_label", "device_tip_text", skinclass="tip")]),
        W("QWidget", "mouse_tip_light", layout="H", children=[label("mouse_tip_light_label", "device_light_tip_text", skinclass="tip")]),
    ])
    right = W("QWidget", "mouse_function_side", layout="V", spacing=6, children=[function, tip], stretches=[1, 0])
    body = W("QWidget", "mouse_body", layout="H", spacing=10, children=[left, right], stretches=[0, 1])
    return page_root("mouse_device_page", body, "The mouse page: picture with its buttons and LEDs, function pages.")


def keyboard_page():
    rects = kb.cap_rects()
    lights, keys = [], []
    for key in range(kb.KEY_COUNT):
        if key in rects:
            x, y, w, h = rects[key]
            lights.append((f"light_{key}", (x - 2, y - 2, w + 4, h + 4), "key_glow"))
            keys.append((f"key_{key}", (x, y, w, h), None))
    panel = picture_panel("keyboard_device_key_light", "keyboard", (kb.WIDTH, kb.HEIGHT), lights, keys)
    # Logical keys the board has no cap for have no buttons: nobody could see or reach them.
    polling = W("QWidget", "polling_rate_options", layout="H", spacing=4, children=[
        W("QPushButton", f"polling_rate_option_{i}", text=t, checkable=True, checked=(i == 3), minsize=(0, 26),
          skinclass="segment", props={"autoExclusive": True, "focusPolicy": ("enum", "Qt::TabFocus")})
        for i, t in enumerate(["polling_125_text", "polling_250_text", "polling_500_text", "polling_1000_text"])])
    delays = W("QWidget", "repeat_delay_options", layout="H", spacing=4, children=[
        W("QPushButton", f"repeat_delay_check_{i}", text=f"repeat_delay_{i}_text", checkable=True, checked=(i == 1),
          minsize=(0, 26), skinclass="segment", props={"autoExclusive": True, "focusPolicy": ("enum", "Qt::TabFocus")})
        for i in range(4)])
    system = W("QWidget", "kb_system_page", layout="H", spacing=24, margins=(4, 4, 4, 4), children=[
        W("QWidget", "kb_system_left", layout="V", spacing=6, children=[
            label("kb_polling_label", "kb_polling_text", skinclass="section"),
            polling,
            label("kb_function_label", "kb_function_text", skinclass="section"),
            W("QCheckBox", "winlockflag_option", text="winlockflag_text"),
            W("QCheckBox", "wflag_option", text="wflag_text"),
            W("QCheckBox", "6flag_option", text="6flag_text"),
            Stretch(),
            W("QPushButton", "default_btn", text="default_btn_text", minsize=(130, 28), align="Qt::AlignLeft",
              icon="../../common/icons/reset.svg", iconsize=(14, 14)),
        ]),
        W("QWidget", "kb_system_right", layout="V", spacing=6, children=[
            W("QWidget", "repeat_rate_head", layout="H", children=[
                label("repeat_rate_label", "repeat_rate_text", skinclass="section"),
                Stretch(),
                label("repeat_rate_value", skinclass="accenttext"),
            ]),
            W("QSlider", "repeat_rate_slider", props={"orientation": ("enum", "Qt::Horizontal"),
                                                      "minimum": 0, "maximum": 100, "value": 50},
              dyn={"resourcename": "repeat_rate_text"}),
            label("repeat_delay_time_label1", "repeat_delay_text", skinclass="section"),
            delays,
            W("QWidget", "repeat_test_row", layout="H", spacing=6, children=[
                W("QPlainTextEdit", "repeat_input_richedit", minsize=(0, 30), maxsize=(16777215, 52),
                  props={"placeholderText": ""}, dyn={"resourcetooltip": "Repeat_input_text"}),
                W("QPushButton", "reset_repeat_btn", text="reset_repeat_text", minsize=(64, 28)),
            ]),
            label("repeat_hint", skinclass="muted", visible=False, props={"wordWrap": True}),
            Stretch(),
        ]),
    ])
    function = W("QStackedWidget", "device_function_switch", children=[
        W("QWidget", "kb_keylight_page", layout="H", spacing=10, children=[
            key_function_switch([
                W("LightSetControlUI", "LightControlItem"),
                W("KeySetControlUI", "KeySetControlItem", visible=False),
                placeholder("kb_key_function_blank"),
            ]),
            W("QWidget", "kb_key_info", layout="V", spacing=4, minsize=(KEY_INFO_W, 0), maxsize=(KEY_INFO_W, 16777215),
              children=key_info_list()),
        ], stretches=[1, 0]),
        W("MacroSetControlUI", "MacroControlItem"),
        placeholder("kb_cursor_blank"),
        system,
    ])
    # The picture stands centred over the function pages on a wide window.
    panel.align = "Qt::AlignHCenter"
    body = W("QWidget", "keyboard_body", layout="V", spacing=8, children=[panel, function], stretches=[0, 1])
    return page_root("keyboard_device_page", body,
                     "The keyboard page; the picture's key and light buttons come from scripts/skin/keyboard.py.")


def mousepad_page():
    p = art.MOUSEPAD
    panel = picture_panel("mousepad_device_key_light", "mousepad", p["size"], p["lights"], [])
    function = W("QStackedWidget", "device_function_switch", children=[
        key_function_switch([
            W("LightSetControlUI", "LightControlItem"),
            placeholder("mp_key_function_blank"),
            placeholder("mp_key_function_blank2"),
        ]),
        placeholder("mp_function_blank1"),
        placeholder("mp_function_blank2"),
        placeholder("mp_function_blank3"),
    ])
    panel.align = "Qt::AlignHCenter"
    body = W("QWidget", "mousepad_body", layout="V", spacing=8, children=[panel, function], stretches=[0, 1])
    return page_root("mousepad_device_page", body, "The mouse pad page: its picture with the 15 LEDs.")


def headset_page():
    p = art.HEADSET
    panel = picture_panel("hs6533_device_key_light", "headset", p["size"], p["lights"], [])
    function = W("QStackedWidget", "device_function_switch", children=[
        key_function_switch([
            W("LightSetControlUI", "LightControlItem"),
            W("Voice6533SetControlUI", "Voice6533ControlItem"),
            W("MagicSetControlUI", "MagicControlItem"),
        ]),
        W("VirtualSetControlUI", "VirtualSetControlItem"),
        placeholder("hs_function_blank2"),
        placeholder("hs_function_blank3"),
    ])
    left = W("QWidget", "headset_picture_side", layout="V", children=[panel, Stretch()])
    body = W("QWidget", "headset_body", layout="H", spacing=10, children=[left, function], stretches=[0, 1])
    return page_root("hs6533_device_page", body, "The headset page: its picture with the 13 LEDs of both ear cups.")


EDITORS = ["LightControl", "Voice6533Control", "MagicControl", "KeySetControl", "MacroControl", "ShootControl",
           "VirtualSet"]


def editor_placeholder(name):
    root = W("QWidget", f"{name}_root", layout="V", geo=(0, 0, 400, 240), dyn={"placeholder": "true"})
    return document(name, root, "Editor layout; its controls come with the editor.")


# --------------------------------------------------------------------------

RESOURCES = [
    ("XML_MAIN", "XML/MainWnd.xml"),
    ("XML_MSG", "XML/MsgWnd.xml"),
    ("XML_SET", "XML/setwnd.xml"),
    ("XML_ABOUT", "XML/AboutWnd.xml"),
    ("XML_SKIN", "XML/skin.xml"),
    ("XML_MENU", "XML/menu.xml"),
    ("XML_MOUSE", "XML/DeviceXml/mousedevice.xml"),
    ("XML_KEYBOARD", "XML/DeviceXml/keyboarddevice.xml"),
    ("XML_MOUSEPAD", "XML/DeviceXml/mousepaddevice.xml"),
    ("XML_HEADSET", "XML/DeviceXml/hs6533device.xml"),
    ("XML_DEVICE_OPTION", "XML/CustomControlXML/DeviceOption.xml"),
    ("XML_DEVICE_POWER", "XML/CustomControlXML/MpDevicePower.xml"),
    ("XML_DEVICE_PROFILE", "XML/CustomControlXML/DeviceProfile.xml"),
    ("XML_COMBO_EDIT_ITEM", "XML/CustomControlXML/ComboEditElementItem.xml"),
    ("XML_UPDATE_ITEM", "XML/CustomControlXML/device_Update_list_item.xml"),
    ("THEME", "theme.qss"),
]


def layouts():
    files = {
        "XML/MainWnd.xml": main_window(),
        "XML/MsgWnd.xml": message_window(),
        "XML/setwnd.xml": settings_window(),
        "XML/AboutWnd.xml": about_window(),
        "XML/PalletDialog.xml": colour_picker(),
        "XML/skin.xml": skin_frame(),
        "XML/menu.xml": tray_menu(),
        "XML/DeviceXml/mousedevice.xml": mouse_page(),
        "XML/DeviceXml/keyboarddevice.xml": keyboard_page(),
        "XML/DeviceXml/mousepaddevice.xml": mousepad_page(),
        "XML/DeviceXml/hs6533device.xml": headset_page(),
        "XML/CustomControlXML/DeviceOption.xml": device_option(),
        "XML/CustomControlXML/MpDevicePower.xml": device_power(),
        "XML/CustomControlXML/DeviceProfile.xml": device_profile(),
        "XML/CustomControlXML/ComboEditElementItem.xml": combo_edit_item(),
        "XML/CustomControlXML/device_Update_list_item.xml": update_row(),
    }
    for name in EDITORS:
        files[f"XML/CustomControlXML/{name}.xml"] = editor_placeholder(name)
    files.update(layout_keys.layouts())
    files.update(layout_lighting.layouts(window_title))
    files.update(layout_pointer.layouts())
    return files


def resource_index():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- The skin's named resources. -->", "<Resources>"]
    lines += [f'  <Resource name="{n}" file="{f}"/>' for n, f in RESOURCES]
    lines.append("</Resources>")
    return "\n".join(lines) + "\n"


def language_table(column, comment):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f"<!-- {comment} -->", "<Language>"]
    for entry in TEXTS:
        key = escape(entry[0], {'"': "&quot;"})
        lines.append(f'  <Text key="{key}">{escape(entry[column])}</Text>')
    lines.append("</Language>")
    return "\n".join(lines) + "\n"


def write(folder, relative, text):
    path = os.path.join(folder, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    skin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "skin")
    for relative, text in layouts().items():
        write(skin, relative, text)
    write(skin, "res.xml", resource_index())
    write(skin, "lan_en.xml", language_table(1, "English texts of the skin and the program."))
    write(skin, "lan_cn.xml", language_table(2, "Simplified Chinese texts of the skin and the program."))
    with open(os.path.join(here, "..", "..", "packaging", "icons", "gaming-device.svg"), encoding="utf-8") as src:
        app_icon = src.read()
    for relative, text in art.pictures(kb, app_icon).items():
        write(skin, relative, text)
    write(os.path.join(here, "..", "..", "tools", "skinrender"), "render.list", art.render_list(kb))


if __name__ == "__main__":
    main()
