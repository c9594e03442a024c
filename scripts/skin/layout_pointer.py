"""Layouts of the mouse page's DPI, Polling and Pointer tabs, the recoil
editor and the headset's audio, voice and surround editors (make_skin.py
places them)."""
from uixml import Stretch, W, document

# Taken by Tab only: a click leaves the focus where it was.
TAB_FOCUS = {"focusPolicy": ("enum", "Qt::TabFocus")}
H_SLIDER = ("enum", "Qt::Horizontal")
V_SLIDER = ("enum", "Qt::Vertical")
RIGHT = ("set", "Qt::AlignRight|Qt::AlignVCenter")
CENTER = ("set", "Qt::AlignCenter")
# A check box as wide as its text: the click lands where the text is, not in blank space.
LEFT = "Qt::AlignLeft"
EXPANDING_H = ("sizepolicy", "Expanding", "Preferred")

DPI_STAGES = 6
POLLING = ["polling_125_text", "polling_250_text", "polling_500_text", "polling_1000_text", "polling_2000_text"]
BAND_LABELS = ["31", "62", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"]


def label(name, text=None, skinclass=None, **kw):
    return W("QLabel", name, text=text, skinclass=skinclass, **kw)


def segment(name, text, checked=False, exclusive=True, focus=False, **kw):
    """A checkable button of a row of choices; focus=True gives it a Tab stop."""
    return W("QPushButton", name, text=text, checkable=True, checked=checked, minsize=(0, 26), skinclass="segment",
             props={"autoExclusive": exclusive, **({} if focus else TAB_FOCUS)}, **kw)


# --------------------------------------------------------------------------
# Mouse page tabs
# --------------------------------------------------------------------------

def dpi_page():
    rows = []
    for n in range(DPI_STAGES):
        rows.append(W("QWidget", f"DPI_layout_{n}", layout="H", spacing=4, minsize=(0, 30), children=[
            W("QCheckBox", f"DPI_enable_check_{n}", tip="dpi_enable_tip", fixed=(18, 24), checked=True,
              checkable=True),
            W("QRadioButton", f"DPI_select_check_{n}", tip="dpi_select_tip", fixed=(18, 24),
              props={"autoExclusive": False}),
            W("QSlider", f"DPI_slider_{n}", tip="dpi_slider_tip",
              props={"orientation": H_SLIDER, "minimum": 0, "maximum": 48, "sizePolicy": EXPANDING_H},
              dyn={"skinclass": "dpislider"}),
            W("QLineEdit", f"DPI_edit_{n}", tip="dpi_edit_tip", fixed=(52, 24),
              props={"maxLength": 6, "alignment": RIGHT}),
            W("QPushButton", f"DPI_color_option_{n}", tip="dpi_color_tip", fixed=(20, 20), skinclass="colorswatch",
              props={"autoDefault": False}),
        ]))
    return W("QWidget", "mouse_dpi_page", layout="V", spacing=2, margins=(0, 4, 0, 0), children=[
        label("dpi_title", "dpi_title_text", skinclass="section"),
        label("dpi_hint", "dpi_hint_text", skinclass="muted", props={"wordWrap": True}),
        *rows,
        label("dpi_scale_hint", skinclass="muted", props={"wordWrap": True}),
        Stretch(),
    ])


def polling_page():
    options = [segment(f"polling_rate_option_{i}", t, checked=(i == 0)) for i, t in enumerate(POLLING)]
    return W("QWidget", "mouse_polling_page", layout="V", spacing=6, margins=(0, 4, 0, 0), children=[
        label("polling_title", "mouse_polling_title_text", skinclass="section"),
        label("polling_hint", "mouse_polling_hint_text", skinclass="muted", props={"wordWrap": True}),
        W("QWidget", "polling_rate_column", layout="V", spacing=4, children=options),
        Stretch(),
    ])


def pointer_slider(name, value_name, title, maximum, tip):
    return [
        W("QWidget", f"{name}_head", layout="H", children=[
            label(f"{name}_title", title, skinclass="section"),
            Stretch(),
            label(value_name, skinclass="accenttext"),
        ]),
        W("QSlider", name, tip=tip, props={"orientation": H_SLIDER, "minimum": 0, "maximum": maximum,
                                           "pageStep": 1}),
    ]


def mouse_system_page():
    """The mouse's System page: the pointer values of the system kept in the
    profile, and the profile's factory settings."""
    left = W("QWidget", "mouse_system_left", layout="V", spacing=5, children=[
        *pointer_slider("pointer_speed_slider", "pointer_speed_value", "pointer_speed_text", 9, "pointer_speed_tip"),
        W("QCheckBox", "pointer_precision_check", text="pointer_precision_text", align=LEFT),
        *pointer_slider("scroll_speed_slider", "scroll_speed_value", "scroll_speed_text", 19, "scroll_speed_tip"),
        W("QCheckBox", "scrolls_page_check", text="scrolls_page_text", align=LEFT),
        *pointer_slider("double_click_slider", "double_click_value", "double_click_text", 10, "double_click_tip"),
        Stretch(),
    ])
    right = W("QWidget", "mouse_system_right", layout="V", spacing=8, children=[
        label("pointer_hint", "pointer_hint_plain_text", skinclass="muted", props={"wordWrap": True}),
        Stretch(),
        label("factory_hint", "mouse_factory_hint_text", skinclass="muted", props={"wordWrap": True}),
        W("QPushButton", "default_btn", text="default_btn_text", minsize=(130, 30), align="Qt::AlignLeft",
          icon="../../common/icons/reset.svg", iconsize=(14, 14)),
    ])
    return W("QWidget", "mouse_system_page", layout="H", spacing=24, margins=(4, 4, 4, 4), children=[left, right],
             stretches=[3, 2])


# --------------------------------------------------------------------------
# Recoil editor
# --------------------------------------------------------------------------

BULLETS = 30
BULLETS_PER_ROW = 10


def shoot_control():
    guns = W("QWidget", "shoot_gun_row", layout="H", spacing=4, children=[
        segment(f"shoot_gun_op_{g}", f"shoot_gun_{g}_text", checked=(g == 0)) for g in range(4)])
    pictures = W("QStackedWidget", "shoot_image_display_switch", fixed=(96, 96), children=[
        W("QWidget", f"shoot_image_page_{g}", layout="V", children=[
            W("QLabel", f"shoot_image_{g}", fixed=(96, 96), skinclass="gunpicture",
              props={"pixmap": ("pixmap", "../../common/icons/crosshair.svg"), "scaledContents": True}),
        ]) for g in range(4)])
    bullets = W("QWidget", "bullet_grid", layout="G", spacing=4, children=[
        W("QPushButton", f"bullet_op_{b}", text=None, checkable=True, checked=(b == 0), fixed=(30, 26),
          skinclass="segment", cell=(b // BULLETS_PER_ROW, b % BULLETS_PER_ROW),
          props={"autoExclusive": True, "text": str(b + 1), **TAB_FOCUS}, tip="bullet_op_tip")
        for b in range(BULLETS)])
    field = {"fixed": (64, 26), "props": {"maxLength": 6, "alignment": RIGHT}}
    edit = W("QWidget", "bullet_edit_layout", layout="G", spacing=6, children=[
        W("QWidget", "bullet_nav", layout="H", spacing=6, cell=(0, 0, 1, 4), children=[
            W("QPushButton", "bullet_selected_prev", tip="bullet_prev_tip", fixed=(28, 26),
              icon="../../common/icons/prev.svg", iconsize=(14, 14), props=TAB_FOCUS),
            label("bullet_title", "bullet_title_text", skinclass="section"),
            label("bullet_select_index", skinclass="accenttext", minsize=(24, 0)),
            W("QPushButton", "bullet_selected_next", tip="bullet_next_tip", fixed=(28, 26),
              icon="../../common/icons/next.svg", iconsize=(14, 14), props=TAB_FOCUS),
            Stretch(),
        ]),
        label("bullet_x_label", "bullet_x_text", cell=(1, 0), props={"buddy": ("cstring", "bullet_x_eidt")}),
        W("QPushButton", "bullet_x_check", text="mouse_move_to_right_text", checkable=True, minsize=(110, 26),
          cell=(1, 1), skinclass="segment", props=TAB_FOCUS),
        W("QLineEdit", "bullet_x_eidt", tip="bullet_distance_tip", cell=(1, 2), **field),
        label("bullet_x_unit", "bullet_pixels_text", skinclass="muted", cell=(1, 3)),
        label("bullet_y_label", "bullet_y_text", cell=(2, 0), props={"buddy": ("cstring", "bullet_y_eidt")}),
        W("QPushButton", "bullet_y_check", text="mouse_move_to_down_text", checkable=True, minsize=(110, 26),
          cell=(2, 1), skinclass="segment", props=TAB_FOCUS),
        W("QLineEdit", "bullet_y_eidt", tip="bullet_distance_tip", cell=(2, 2), **field),
        label("bullet_y_unit", "bullet_pixels_text", skinclass="muted", cell=(2, 3)),
        label("bullet_delay_label", "bullet_delay_text", cell=(3, 0), props={"buddy": ("cstring", "bullet_delay_eidt")}),
        W("QLineEdit", "bullet_delay_eidt", tip="bullet_delay_tip", cell=(3, 2), **field),
        label("bullet_delay_unit", "bullet_ms_text", skinclass="muted", cell=(3, 3)),
    ])
    buttons = W("QWidget", "shoot_buttons", layout="H", spacing=6, children=[
        W("QPushButton", "shootdate_import_btn", text="shoot_import_text", minsize=(0, 28),
          icon="../../common/icons/import.svg", iconsize=(14, 14)),
        W("QPushButton", "shootdate_export_btn", text="shoot_export_text", minsize=(0, 28),
          icon="../../common/icons/export.svg", iconsize=(14, 14)),
        W("QPushButton", "shootdate_reset_btn", text="shoot_reset_text", tip="shoot_reset_tip", minsize=(0, 28),
          icon="../../common/icons/reset.svg", iconsize=(14, 14)),
        Stretch(),
        W("QPushButton", "shootdate_save_btn", text="shoot_save_text", minsize=(120, 28), skinclass="accentbtn"),
    ])
    top = W("QWidget", "shoot_top", layout="H", spacing=12, children=[
        pictures,
        W("QWidget", "shoot_top_right", layout="V", spacing=6, children=[
            label("shoot_title", "shoot_title_text", skinclass="section"),
            guns,
            label("shoot_hint", "shoot_hint_text", skinclass="muted", props={"wordWrap": True}),
            Stretch(),
        ]),
    ], stretches=[0, 1])
    root = W("QWidget", "ShootControl_root", layout="V", geo=(0, 0, 520, 400), spacing=8, margins=(4, 4, 4, 4),
             children=[top, bullets, edit, Stretch(),
                       label("shoot_result_label", skinclass="muted", props={"alignment": RIGHT}), buttons])
    return document("ShootControl", root, "The recoil editor: four guns of 30 bullets.")


# --------------------------------------------------------------------------
# Headset editors
# --------------------------------------------------------------------------

def level_row(option, slider, value, text):
    return W("QWidget", f"{option}_row", layout="H", spacing=8, children=[
        W("QCheckBox", option, text=text, minsize=(130, 0)),
        W("QSlider", slider, props={"orientation": H_SLIDER, "minimum": 0, "maximum": 100,
                                    "sizePolicy": EXPANDING_H}, dyn={"resourcename": text}),
        label(value, skinclass="accenttext", minsize=(64, 0), props={"alignment": RIGHT}),
    ])


def voice_control():
    presets = W("QWidget", "eq_option_grid", layout="G", spacing=4, children=[
        segment(f"6533_eq_option_{n}", f"eq_preset_{n}_text", cell=((n - 1) // 7, (n - 1) % 7))
        for n in range(1, 14)])
    bands = []
    for k in range(10):
        bands.append(W("QWidget", f"eq_band_{k}", layout="V", spacing=2, children=[
            label(f"eq_band_value_{k}", skinclass="accenttext", props={"alignment": CENTER}),
            W("QSlider", f"6533_eq_hz_slider_{k}", minsize=(0, 110), align="Qt::AlignHCenter",
              props={"orientation": V_SLIDER, "minimum": -20, "maximum": 20, "value": 0, "pageStep": 1}),
            # The band's frequency names its slider for a screen reader.
            label(f"eq_band_hz_{k}", skinclass="muted",
                  props={"alignment": CENTER, "text": BAND_LABELS[k], "buddy": ("cstring", f"6533_eq_hz_slider_{k}")}),
        ]))
    custom = W("QWidget", "custom_eq_option_layout", layout="H", spacing=6, children=[
        W("QComboBox", "custom_eq_name_combo", tip="custom_eq_combo_tip", minsize=(140, 28)),
        W("QLineEdit", "custom_eq_name_edit", tip="custom_eq_name_tip", minsize=(120, 28),
          props={"maxLength": 32}),
        W("QPushButton", "hs_EQ_btn_save", text="eq_save_text", minsize=(0, 28)),
        W("QPushButton", "hs_EQ_btn_rename", text="eq_rename_text", minsize=(0, 28)),
        W("QPushButton", "hs_EQ_btn_delete", tip="eq_delete_tip", fixed=(32, 28),
          icon="../../common/icons/delete.svg", iconsize=(14, 14)),
        Stretch(),
    ])
    root = W("QWidget", "Voice6533Control_root", layout="V", geo=(0, 0, 560, 420), spacing=6, margins=(4, 4, 4, 4),
             children=[
                 label("eq_title", "eq_title_text", skinclass="section"),
                 presets,
                 W("QWidget", "eq_bands", layout="H", spacing=2, children=bands),
                 custom,
                 label("eq_status_label", "eq_kept_only_text", skinclass="muted", props={"wordWrap": True}),
                 W("QFrame", "eq_separator", minsize=(0, 1), maxsize=(16777215, 1), skinclass="separator"),
                 label("mic_title", "mic_title_text", skinclass="section"),
                 level_row("6533_MicIn_option", "6533_MicIn_slider", "6533_MicIn_value", "mic_in_text"),
                 level_row("6533_MicMoniter_option", "6533_MicMoniter_slider", "6533_MicMoniter_value",
                           "mic_monitor_text"),
                 label("mic_status_label", "mic_unavailable_text", skinclass="muted", props={"wordWrap": True}),
                 Stretch(),
             ])
    return document("Voice6533Control", root, "The headset's equaliser and microphone.")


def magic_control():
    voices = W("QWidget", "magic_option_layout", layout="H", spacing=6, children=[
        segment(f"magic_option_{n}", f"magic_voice_{n}_text", focus=True) for n in range(1, 5)])
    root = W("QWidget", "MagicControl_root", layout="V", geo=(0, 0, 400, 240), spacing=8, margins=(4, 4, 4, 4),
             children=[
                 label("magic_title", "magic_title_text", skinclass="section"),
                 W("QCheckBox", "magic_enable_option", text="magic_enable_text", align=LEFT),
                 voices,
                 label("magic_status_label", "magic_kept_only_text", skinclass="muted", props={"wordWrap": True}),
                 Stretch(),
             ])
    return document("MagicControl", root, "The headset's voice changer.")


def virtual_set():
    root = W("QWidget", "VirtualSet_root", layout="V", geo=(0, 0, 400, 240), spacing=8, margins=(4, 4, 4, 4),
             children=[
                 label("virtual_title", "virtual_title_text", skinclass="section"),
                 W("QCheckBox", "virtual71_enable_option", text="virtual71_enable_text", align=LEFT),
                 label("virtual_hint", "virtual71_hint_text", skinclass="muted", props={"wordWrap": True}),
                 label("virtual_status_label", "virtual71_kept_only_text", skinclass="muted",
                       props={"wordWrap": True}),
                 Stretch(),
             ])
    return document("VirtualSet", root, "The headset's virtual 7.1 surround.")


def layouts():
    return {
        "XML/CustomControlXML/ShootControl.xml": shoot_control(),
        "XML/CustomControlXML/Voice6533Control.xml": voice_control(),
        "XML/CustomControlXML/MagicControl.xml": magic_control(),
        "XML/CustomControlXML/VirtualSet.xml": virtual_set(),
    }
