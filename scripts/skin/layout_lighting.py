"""Layouts of the lighting editor (LightControl.xml, one for every kind: the
keyboard's own panels start hidden) and of the music settings window
(music.xml). make_skin.py adds them to the layouts it writes."""
from uixml import Stretch, W, document

# The preset colours under the palettes, with the name a screen reader says
# (texts_lighting.py's "light_colour_<name>_text").
SWATCH_COLOURS = [("#FF0000", "red"), ("#FF8000", "orange"), ("#FFFF00", "yellow"), ("#00FF00", "green"),
                  ("#00FFFF", "cyan"), ("#0080FF", "sky"), ("#0000FF", "blue"), ("#8000FF", "violet"),
                  ("#FF00FF", "magenta"), ("#FF0080", "pink"), ("#FFFFFF", "white"), ("#80FF80", "light_green")]
SWATCH_COLUMNS = 6
LABEL_W = 84
ROW_H = 24
# Taken by Tab only: a click leaves the focus where it was.
TAB_FOCUS = {"focusPolicy": ("enum", "Qt::TabFocus")}
EXPANDING_H = ("sizepolicy", "Expanding", "Fixed")


def _label(name, text, width=LABEL_W, skinclass="fieldlabel", **kw):
    return W("QLabel", name, text=text, skinclass=skinclass, fixed=(width, ROW_H) if width else None, **kw)


def _row(name, children, visible=True, spacing=8, layout="H", **kw):
    return W("QWidget", name, layout=layout, spacing=spacing, visible=visible, children=children, **kw)


def _combo(name, tip=None, width=None):
    props = {"sizePolicy": EXPANDING_H} if width is None else {}
    return W("QComboBox", name, tip=tip, minsize=(width or 120, ROW_H), maxsize=(width or 16777215, ROW_H),
             props=props)


def _slider(name):
    return W("QSlider", name, minsize=(60, ROW_H), maxsize=(16777215, ROW_H),
             props={"orientation": ("enum", "Qt::Horizontal"), "minimum": 0, "maximum": 4, "pageStep": 1,
                    "tickPosition": ("enum", "QSlider::TicksBelow"), "tickInterval": 1})


def _fields(prefix, swatch_button):
    children = [W("QPushButton", swatch_button, tip="light_colour_button_tip", fixed=(ROW_H, ROW_H),
                  skinclass="colorswatch", props={"autoDefault": False})]
    for channel in "RGB":
        children.append(W("QLineEdit", f"{prefix}{channel}", tip=f"light_field_{channel.lower()}_tip",
                          fixed=(44, ROW_H),
                          props={"maxLength": 4, "alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")}))
    children.append(Stretch())
    return children


def _swatches(prefix, grid_name):
    return W("QWidget", grid_name, layout="G", spacing=4, children=[
        W("QPushButton", f"{prefix}{i}", tip="light_colour_swatch_tip", fixed=(19, 19), skinclass="colorswatch",
          cell=(i // SWATCH_COLUMNS, i % SWATCH_COLUMNS),
          dyn={"color": colour, "resourcename": f"light_colour_{name}_text"},
          props={"styleSheet": f"background-color: {colour};", **TAB_FOCUS})
        for i, (colour, name) in enumerate(SWATCH_COLOURS)])


def _palette(name):
    return W("ColorPalette", name, minsize=(150, 84), props={"sizePolicy": ("sizepolicy", "Expanding", "Expanding")})


def light_control():
    effect = _row("lighteffect_layout", [
        _label("light_effect_label", "light_effect_label_text", props={"buddy": ("cstring", "light_combo_modeSelect")}),
        _combo("light_combo_modeSelect"),
        W("QPushButton", "deng_same_mode", text="deng_same_mode_text", tip="deng_same_mode_tip", visible=False,
          minsize=(0, ROW_H), maxsize=(16777215, ROW_H), skinclass="accentbtn", icon="../../common/icons/light.svg", iconsize=(14, 14),
          props=TAB_FOCUS),
    ])
    zzcc = _row("light_combo_ZZCCmodeSelectLayout", [
        _label("light_zzcc_label", "light_zzcc_label_text", props={"buddy": ("cstring", "light_combo_ZZCCmodeSelect")}),
        _combo("light_combo_ZZCCmodeSelect"),
    ], visible=False)
    custom = _row("lightcustom_layout", [
        _label("light_custom_label", "light_custom_label_text", tip="light_custom_tip_text",
               props={"buddy": ("cstring", "light_combo_custommodeSelect")}),
        _combo("light_combo_custommodeSelect", tip="light_custom_tip_text", width=110),
        W("QPushButton", "custom_bright_color_btn", text="custom_bright_color_text", tip="custom_bright_color_tip",
          minsize=(0, ROW_H), maxsize=(16777215, ROW_H), props=TAB_FOCUS),
        W("QPushButton", "custom_off_color_btn", text="custom_off_color_text", tip="custom_off_color_tip",
          minsize=(0, ROW_H), maxsize=(16777215, ROW_H), props=TAB_FOCUS),
        Stretch(),
    ], visible=False, tip="light_custom_tip_text")
    audio = _row("light_combo_AudiomodeSelectLayout", [
        _row("light_audio_row", [
            _label("light_audio_label", "light_audio_label_text",
                   props={"buddy": ("cstring", "light_combo_audiomodeSelect")}),
            _combo("light_combo_audiomodeSelect"),
            W("QPushButton", "music_setting_btn", tip="music_setting_tip",
              minsize=(0, ROW_H), maxsize=(16777215, ROW_H), props=TAB_FOCUS),
        ]),
        W("QLabel", "music_status_label", skinclass="warning", visible=False, props={"wordWrap": True}),
    ], layout="V", spacing=2, visible=False)
    levels = _row("light_levels_row", [
        _row("deng_light_layout", [_label("light_brightness_label", "light_brightness_label_text",
                                          props={"buddy": ("cstring", "deng_light_slider")}),
                                   _slider("deng_light_slider")]),
        _row("deng_speed_layout", [_label("light_speed_label", "light_speed_label_text", width=52,
                                          props={"buddy": ("cstring", "deng_speed_slider")}),
                                   _slider("deng_speed_slider")]),
    ], spacing=14)
    direction = _row("deng_fx_layout", [
        _label("light_direction_label", "light_direction_label_text"),
        W("QRadioButton", "deng_FXL_check", text="light_set_right_to_left_text", props=TAB_FOCUS),
        W("QRadioButton", "deng_FXR_check", text="light_set_left_to_right_text", checked=True, props=TAB_FOCUS),
        Stretch(),
    ], spacing=14)
    colour_page = _row("light_color_page", [
        W("QWidget", "colorpallet_layout", layout="V", children=[_palette("deng_Color_Pallet")]),
        W("QWidget", "deng_color_layout", layout="V", spacing=4, children=[
            _row("deng_color_fields", _fields("deng_edit_", "deng_colordp_btn"), spacing=4),
            W("QCheckBox", "deng_7color_check", text="light_seven_colour_text", tip="light_seven_colour_tip",
              props=TAB_FOCUS),
            _swatches("color_option_", "deng_color_swatches"),
            Stretch(),
        ]),
    ], spacing=12, stretches=[1, 0])
    audio_page = _row("light_audio_page", [
        W("QWidget", "audiocolorpallet_layout", layout="V", children=[_palette("deng_audioColor_Pallet")]),
        W("QWidget", "light_audio_colours", layout="V", spacing=2, children=[
            _row("light_audio_types", [
                W("QRadioButton", "audio_BkColor_check", text="audio_BkColor_text", props=TAB_FOCUS),
                W("QRadioButton", "audio_FgColor_check", text="audio_FgColor_text", checked=True, props=TAB_FOCUS),
                Stretch(),
            ], spacing=12),
            W("QWidget", "light_audiocolor_layout", layout="V", spacing=2, children=[
                _row("deng_audiocolor_fields", _fields("deng_audioedit_", "deng_audiocolordp_btn"), spacing=4),
                _row("light_audio_options", [
                    W("QCheckBox", "deng_7audiocolor_check", text="light_seven_colour_text",
                      tip="light_seven_colour_tip", props=TAB_FOCUS),
                    Stretch(),
                    W("QPushButton", "Close_bkColor_btn", text="Close_bkColor_text", tip="Close_bkColor_tip",
                      minsize=(0, 22), maxsize=(16777215, 22), props=TAB_FOCUS),
                ]),
                _swatches("audiocolor_option_", "deng_audiocolor_swatches"),
            ]),
            Stretch(),
        ]),
    ], spacing=12, stretches=[1, 0])
    colours = W("QWidget", "light_color_layout", layout="V", children=[
        W("QStackedWidget", "light_color_tablayout", children=[colour_page, audio_page]),
    ])
    # Everything that edits: disabled while the lighting is left to another program.
    edit = W("QWidget", "light_edit_layout", layout="V", spacing=2, margins=(0, 0, 0, 0),
             children=[effect, zzcc, custom, audio, levels, direction, colours],
             stretches=[0, 0, 0, 0, 0, 0, 1])
    # Why the editor is disabled, or what an action did.
    note = W("QLabel", "light_note_label", skinclass="warning", visible=False, props={"wordWrap": True})
    root = W("QWidget", "LightControl_root", layout="V", geo=(0, 0, 420, 300), spacing=2, margins=(0, 0, 0, 0),
             children=[edit, note], stretches=[1, 0])
    return document("LightControl", root, "The lighting editor: effect, brightness, speed, direction and colours; "
                                          "the keyboard's zones, custom key colours and music panels start hidden.")


def music_window(title_bar):
    groups = _row("audio_group_row", [
        _label("music_group_label", "music_group_label_text", width=60, skinclass="section"),
        *[W("QPushButton", f"audio_select_tab{i}", checkable=True, checked=(i == 1), fixed=(44, 24), tip="music_group_tip",
            skinclass="segment", props={"autoExclusive": True, "text": str(i), **TAB_FOCUS}) for i in range(1, 5)],
        Stretch(),
    ], spacing=4)
    names = W("QWidget", "audio_name_grid", layout="G", spacing=4, children=[
        W("QLineEdit", f"audio_edit_name{i}", tip="music_name_tip", minsize=(0, 24), maxsize=(16777215, 24),
          cell=((i - 1) // 2, (i - 1) % 2), props={"maxLength": 32})
        for i in range(1, 5)])
    levels = []
    for channel, text, name in (("r", "music_red_text", "music_red_name"), ("g", "music_green_text", "music_green_name"),
                                ("b", "music_blue_text", "music_blue_name")):
        levels.append(_row(f"audio_{channel}_row", [
            W("QLabel", f"audio_{channel}_label", text=text, skinclass="fieldlabel", fixed=(28, 22)),
            W("QSlider", f"audio_{channel}_slider", minsize=(0, 22), maxsize=(16777215, 22), tip="music_levels_hint_text",
              props={"orientation": ("enum", "Qt::Horizontal"), "minimum": 0, "maximum": 9, "pageStep": 1},
              dyn={"resourcename": name}),
        ]))
    body = W("QWidget", "music_body", layout="V", margins=(16, 6, 16, 4), spacing=4, children=[
        groups, names, W("QLabel", "music_levels_label", skinclass="section"),
        *levels, Stretch()])
    buttons = _row("music_buttons", [
        Stretch(),
        W("QPushButton", "okbtn", text="confirm_text", minsize=(96, 28), maxsize=(16777215, 28),
          skinclass="accentbtn", props={"default": True}),
    ], margins=(16, 0, 16, 10))
    root = W("QWidget", "musicwnd_root", layout="V", geo=(0, 0, 369, 276), skinclass="dialogroot",
             children=[title_bar, body, buttons], stretches=[0, 1, 0])
    return document("MusicWnd", root, "The music lighting's settings: groups, their names and colour levels.")


def layouts(title_bar):
    """The files, by path under the skin folder; title_bar(depth, title_key, name) makes a window's title bar."""
    return {
        "XML/CustomControlXML/LightControl.xml": light_control(),
        "XML/music.xml": music_window(title_bar(1, "music_title_text", "music")),
    }
