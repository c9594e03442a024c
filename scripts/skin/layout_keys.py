"""The layouts of the key editor ("KeySetControl.xml"), the macro editor
("MacroControl.xml") and the menu of a macro's action rows, with the icons
only they use. make_skin.py adds layouts() to the files it writes."""
import art
from uixml import Action, Stretch, W, document

D = 2  # depth of XML/CustomControlXML below the skin folder
# Taken by Tab only: a click leaves the focus where it was (the key field catching keys).
TAB_FOCUS = {"focusPolicy": ("enum", "Qt::TabFocus")}

ICONS_KEYS = {
    "record": '<circle cx="12" cy="12" r="6.5"/>',
    "stop": '<rect x="6.5" y="6.5" width="11" height="11" rx="1.5"/>',
    "rename": '<path d="M4 20h4L19 9l-4-4L4 16z"/><path d="M13.5 6.5l4 4"/>',
    "up": '<path d="M12 19V5M6 11l6-6 6 6"/>',
    "down": '<path d="M12 5v14M6 13l6 6 6-6"/>',
    "top": '<path d="M5 4h14M12 20V9M6.5 14.5L12 9l5.5 5.5"/>',
    "bottom": '<path d="M5 20h14M12 4v11M6.5 9.5L12 15l5.5-5.5"/>',
    "clear": '<path d="M5 7h14M10 7V5h4v2M7 7l1 12h8l1-12M9.5 11.5l5 5M14.5 11.5l-5 5"/>',
    "arrow_left": '<path d="M19 12H5M11 6l-6 6 6 6"/>',
    "arrow_right": '<path d="M5 12h14M13 6l6 6-6 6"/>',
    "arrow_up": '<path d="M12 19V5M6 11l6-6 6 6"/>',
    "arrow_down": '<path d="M12 5v14M6 13l6 6 6-6"/>',
}


def icon(name):
    return f"{'../' * D}common/icons/{name}.svg"


def tool_button(name, icon_name, tip, size=(28, 28), skinclass="iconbtn", visible=True):
    return W("QPushButton", name, tip=tip, fixed=size, icon=icon(icon_name), iconsize=(16, 16),
             skinclass=skinclass, visible=visible, props=dict(TAB_FOCUS))


def label(name, text=None, skinclass=None, **kw):
    return W("QLabel", name, text=text, skinclass=skinclass, **kw)


def combo(name, minwidth=150):
    return W("QComboBox", name, minsize=(minwidth, 28),
             props={"sizeAdjustPolicy": ("enum", "QComboBox::AdjustToMinimumContentsLengthWithIcon"),
                    "minimumContentsLength": 10})


def form_row(name, caption, field):
    # The caption is the field's buddy: a screen reader names the field by it.
    caption_label = label(f"{name}_label", caption, skinclass="fieldlabel", minsize=(62, 0))
    caption_label.props["buddy"] = ("cstring", field.name)
    return W("QWidget", name, layout="H", spacing=8, children=[caption_label, field, Stretch()])


def edit(name):
    return W("QLineEdit", name, fixed=(64, 28), props={"maxLength": 5})


def page(name, rows):
    return W("QWidget", name, layout="V", spacing=6, margins=(0, 2, 0, 0), children=[*rows, Stretch()])


def repeat_page(name, prefix):
    return page(name, [
        form_row(f"{name}_dir", "keyset_direction_text", W("QComboBox", f"keyset_{prefix}_combo", minsize=(110, 28))),
        form_row(f"{name}_count", "keyset_count_text", edit(f"keyset_{prefix}_num_edit")),
        form_row(f"{name}_delay", "keyset_delay_text", edit(f"keyset_{prefix}_delay_edit")),
        form_row(f"{name}_speed", "keyset_speed_text", edit(f"keyset_{prefix}_speed_edit")),
    ])


def key_set_control():
    modifiers = W("QWidget", "keyset_modifier_options", layout="H", spacing=3, children=[
        W("QPushButton", f"key_ComBox_check_{i}", text=t, checkable=True, minsize=(0, 26), skinclass="segment",
          props=dict(TAB_FOCUS))
        for i, t in enumerate(["keyset_mod_none_text", "keyset_mod_ctrl_text", "keyset_mod_shift_text",
                               "keyset_mod_alt_text", "keyset_mod_win_text"])])
    cycle = W("QWidget", "keyset_macro_cycle_layout", layout="H", spacing=8, visible=False, children=[
        label("keyset_macro_cycle_label", "keyset_macro_cycle_text", skinclass="fieldlabel", minsize=(62, 0),
              props={"buddy": ("cstring", "keyset_macro_cycle_edit")}),
        edit("keyset_macro_cycle_edit"),
        Stretch(),
    ])
    pages = W("QStackedWidget", "function_switch_tablayout", children=[
        page("keyset_page_default", [
            label("keyset_default_label", "keyset_default_text", skinclass="fieldlabel"),
            label("keyset_default_value", skinclass="accenttext", props={"wordWrap": True}),
        ]),
        page("keyset_page_mouse", [form_row("keyset_mouse_row", "keyset_mouse_label_text", combo("keyset_mousekey_combo"))]),
        repeat_page("keyset_page_swing", "mouseswing"),
        repeat_page("keyset_page_wheel", "mousewheel"),
        page("keyset_page_dpi", [form_row("keyset_dpi_row", "keyset_dpi_label_text", combo("keyset_mousedpi_combo"))]),
        page("keyset_page_fire", [
            form_row("keyset_fire_interval", "keyset_interval_text", edit("keyset_mousefire_interval_edit")),
            form_row("keyset_fire_num", "keyset_shots_text", edit("keyset_mousefire_num_edit")),
        ]),
        page("keyset_page_keyboard", [
            form_row("keyset_key_row", "keyset_key_label_text",
                     W("QLineEdit", "keyset_keyboard_text_edit", minsize=(150, 28), skinclass="capturefield",
                       props={"readOnly": True})),
            form_row("keyset_modifier_row", "keyset_modifier_text", modifiers),
        ]),
        page("keyset_page_media", [form_row("keyset_media_row", "keyset_media_label_text", combo("keyset_media_combo"))]),
        page("keyset_page_system", [form_row("keyset_system_row", "keyset_system_label_text", combo("keyset_system_combo"))]),
        page("keyset_page_macro", [
            form_row("keyset_macro_row", "keyset_macro_label_text", combo("keyset_macro_combo")),
            form_row("keyset_macro_mode_row", "keyset_macro_mode_text", combo("keyset_macro_over_combo")),
            cycle,
            label("keyset_macro_none", "keyset_macro_none_text", skinclass="muted", visible=False),
        ]),
        page("keyset_page_gun", [form_row("keyset_gun_row", "keyset_gun_label_text", combo("keyset_gunkey_combo"))]),
        page("keyset_page_combokey", [form_row("keyset_combokey_row", "keyset_combokey_label_text", combo("keyset_combokey_combo"))]),
    ])
    buttons = W("QWidget", "keyset_buttons", layout="H", spacing=5, children=[
        W("QPushButton", "key_butt_keydefalut", tip="key_butt_keydefalut_tip", fixed=(30, 28), icon=icon("reset"),
          iconsize=(15, 15), skinclass="iconbtn", props=dict(TAB_FOCUS)),
        Stretch(),
        W("QPushButton", "key_butt_keycancel", text="key_butt_keycancel_text", tip="key_butt_keycancel_tip",
          minsize=(0, 28), props={"enabled": False, **TAB_FOCUS}),
        W("QPushButton", "key_butt_keysave", text="key_butt_keysave_text", tip="key_butt_keysave_tip",
          minsize=(0, 28), props={"enabled": False, **TAB_FOCUS}),
        W("QPushButton", "key_butt_prosave", text="key_butt_prosave_text", tip="key_butt_prosave_tip",
          minsize=(0, 28), skinclass="accentbtn", props={"enabled": False, **TAB_FOCUS}),
    ])
    header = W("QWidget", "keyset_header", layout="H", spacing=8, children=[
        W("QLabel", "keyset_icon", fixed=(18, 18), tip="keyset_title_text",
          props={"pixmap": ("pixmap", icon("keys")), "scaledContents": True}),
        # The key's name labels its function: "F1, combo box, Media".
        label("keyset_key_name", skinclass="keyname", props={"buddy": ("cstring", "keyset_function_combo")}),
        Stretch(),
        W("QComboBox", "keyset_function_combo", tip="keyset_function_tip", minsize=(136, 28)),
    ])
    # What the last "Write to device" did, until the next change.
    result = label("keyset_write_result", skinclass="muted", props={"wordWrap": True})
    panel = W("QFrame", "keyset_layout", layout="V", spacing=8, margins=(12, 10, 12, 10), skinclass="editorpanel",
              visible=False, children=[header, pages, buttons, result], stretches=[0, 1, 0, 0])
    root = W("QWidget", "KeySetControl_root", layout="V", geo=(0, 0, 300, 220), children=[
        panel, label("text_test", visible=False)])
    return document("KeySetControl", root, "The key assignment editor: what the selected key does, page by page.")


def macro_control():
    rename = tool_button("macro_btn_name_edit", "rename", "macro_btn_name_edit_tip", size=(26, 26))
    rename.cell = (1, 1)
    names = W("QWidget", "macro_name_tab", layout="V", spacing=6, fixed=None, minsize=(120, 0), maxsize=(150, 16777215),
              children=[
                  W("QWidget", "macro_list_header", layout="H", spacing=4, children=[
                      label("macro_list_title", "macro_list_title_text", skinclass="section"),
                      Stretch(),
                      tool_button("macro_btn_name_add", "add", "macro_btn_name_add_tip", size=(24, 24)),
                      tool_button("macro_btn_name_sub", "delete", "macro_btn_name_sub_tip", size=(24, 24)),
                  ]),
                  W("QListWidget", "macro_name_list",
                    props={"horizontalScrollBarPolicy": ("enum", "Qt::ScrollBarAlwaysOff")}),
                  # The rename field under its caption, its buddy: a screen reader
                  # finds the caption among the field's siblings.
                  W("QWidget", "macro_rename_row", layout="G", spacing=4, children=[
                      label("macro_rename_label", "macro_rename_label_text", skinclass="fieldlabel", cell=(0, 0, 1, 2),
                            props={"buddy": ("cstring", "macro_edit_macroname")}),
                      W("QLineEdit", "macro_edit_macroname", tip="macro_edit_macroname_tip", minsize=(0, 26),
                        cell=(1, 0), props={"maxLength": 64}),
                      rename,
                  ]),
                  W("QWidget", "macro_file_row", layout="H", spacing=4, children=[
                      W("QPushButton", "macro_btn_import", tip="macro_btn_import_tip", minsize=(0, 26),
                        icon=icon("import"), iconsize=(14, 14), props=dict(TAB_FOCUS)),
                      W("QPushButton", "macro_btn_export", tip="macro_btn_export_tip", minsize=(0, 26),
                        icon=icon("export"), iconsize=(14, 14), props=dict(TAB_FOCUS)),
                  ]),
              ], stretches=[0, 1, 0, 0])
    record = W("QWidget", "macro_record_row", layout="H", spacing=8, children=[
        W("QPushButton", "macro_btn_starredio", text="macro_start_text", tip="macro_start_tip", minsize=(0, 28),
          skinclass="recordbtn",
          icon=icon("record"), iconsize=(14, 14), props=dict(TAB_FOCUS)),
        # While recording, keys are recorded, not taken by this button: Pause (never recorded) ends it.
        W("QPushButton", "macro_btn_stopredio", text="macro_stop_text", tip="macro_stop_tip", minsize=(0, 28),
          skinclass="stopbtn", icon=icon("stop"), iconsize=(14, 14), visible=False, props=dict(TAB_FOCUS)),
        # Its width follows the row, not its text: the recording's longer text
        # wraps in room kept for two lines instead of widening the page.
        label("star_stop_text", "star_text", skinclass="muted", minsize=(0, 34),
              props={"wordWrap": True, "sizePolicy": ("sizepolicy", "Ignored", "Preferred")}),
    ], stretches=[0, 0, 1])
    delay = W("QWidget", "macro_tab_macrodelay_edit", layout="H", spacing=6, children=[
        W("QCheckBox", "macro_check_time", text="macro_check_time_text"),
        W("QLineEdit", "macro_fixed_time_edit", tip="macro_fixed_time_tip", fixed=(58, 26),
          props={"text": "50", "maxLength": 6, "alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")}),
        label("macro_fixed_time_unit", "macro_ms_text", skinclass="muted"),
    ])
    # Rows of two groups, one over the other; the program sets them side by
    # side where the page is wide enough.
    top = W("QWidget", "macro_top_row", layout="V", spacing=6, children=[record, delay], stretches=[1, 0])
    table = W("QTableView", "macro_action_list", minsize=(0, 90), tip="macro_list_hint_text", props={
        "selectionMode": ("enum", "QAbstractItemView::SingleSelection"),
        "selectionBehavior": ("enum", "QAbstractItemView::SelectRows"),
        "contextMenuPolicy": ("enum", "Qt::CustomContextMenu"),
        "horizontalScrollBarPolicy": ("enum", "Qt::ScrollBarAlwaysOff"),
        "showGrid": False, "alternatingRowColors": True, "wordWrap": False,
        # Tab leaves the table; the arrows move within it and F2 edits a delay.
        "tabKeyNavigation": False})
    edits = W("QWidget", "macro_tab_macroaction_edit", layout="H", spacing=3, children=[
        tool_button("macro_btn_up", "up", "macro_btn_up_tip", size=(24, 26)),
        tool_button("macro_btn_down", "down", "macro_btn_down_tip", size=(24, 26)),
        tool_button("macro_btn_uptop", "top", "macro_btn_uptop_tip", size=(24, 26)),
        tool_button("macro_btn_downbottom", "bottom", "macro_btn_downbottom_tip", size=(24, 26)),
        tool_button("macro_btn_delete", "delete", "macro_btn_delete_tip", size=(24, 26)),
        tool_button("macro_btn_deleteall", "clear", "macro_btn_deleteall_tip", size=(24, 26)),
        Stretch(),
        W("QPushButton", "macro_btn_cancel", text="macro_btn_cancel_text", minsize=(0, 26), props=dict(TAB_FOCUS)),
        W("QPushButton", "macro_btn_save", text="macro_btn_save_text", minsize=(0, 26), skinclass="accentbtn",
          props=dict(TAB_FOCUS)),
    ])
    moves = []
    for direction, edit, button in (("left", "mouse_x_left_edit", "macro_inset_moveleftkey_btn"),
                                    ("right", "mouse_x_right_edit", "macro_inset_moverightkey_btn"),
                                    ("up", "mouse_y_up_edit", "macro_inset_moveupkey_btn"),
                                    ("down", "mouse_y_down_edit", "macro_inset_movedownkey_btn")):
        moves.append(W("QLineEdit", edit, tip=f"macro_move_{direction}_tip", fixed=(36, 26),
                       props={"text": "10", "maxLength": 3, "alignment": ("set", "Qt::AlignRight|Qt::AlignVCenter")}))
        moves.append(tool_button(button, f"arrow_{direction}", f"macro_move_{direction}_tip", size=(26, 26)))
    move_row = W("QWidget", "mouse_move_layout", layout="H", spacing=3, children=[Stretch(), *moves])
    bottom = W("QWidget", "macro_bottom_row", layout="V", spacing=6, children=[edits, move_row])
    actions = W("QWidget", "macro_action_layout", layout="V", spacing=6, children=[top, table, bottom],
                stretches=[0, 1, 0])
    root = W("QWidget", "MacroControl_root", layout="H", geo=(0, 0, 600, 300), spacing=10, margins=(0, 0, 0, 0),
             children=[names, actions], stretches=[0, 1])
    return document("MacroControl", root, "The macro editor: the macro list, the recorder and the action rows.")


class Menu(W):
    """A QMenu whose entries (actions and sub-menus) are added in their order."""

    def write(self, out, depth):
        pad = " " * depth
        out.append(f'{pad}<widget class="QMenu" name="{self.name}">')
        self._props(out, depth + 1)
        for child in self.children:
            if isinstance(child, W):
                child.write(out, depth + 1)
            else:
                child.write_action(out, depth + 1)
        for child in self.children:
            out.append(f'{pad} <addaction name="{child.name}"/>')
        out.append(f"{pad}</widget>")


def macro_action_menu():
    def sub(name, title, items):
        # The program translates the title ("resourcetitle").
        return Menu("QMenu", name, children=[Action(item, f"{item}_text") for item in items],
                    dyn={"resourcetitle": title})

    before = sub("macro_menu_before", "macro_menu_before_text",
                 ["redio_previous_record_time", "redio_previous_constant_time", "redio_previous_ignore_time"])
    after = sub("macro_menu_after", "macro_menu_after_text",
                ["redio_later_record_time", "redio_later_constant_time", "redio_later_ignore_time"])
    mouse = sub("macro_menu_mouse", "macro_menu_mouse_text",
                ["left_click", "right_click", "middle_click", "forward_click", "back_click",
                 "left_down", "left_up", "right_down", "right_up", "middle_down", "middle_up",
                 "forward_down", "forward_up", "back_down", "back_up"])
    root = Menu("QMenu", "macro_action_menu",
                children=[before, after, Action("macro_action_edit", "macro_action_edit_text"), mouse])
    return document("MacroActionMenu", root, "The menu of a macro's action row.")


def layouts():
    files = {
        "XML/CustomControlXML/KeySetControl.xml": key_set_control(),
        "XML/CustomControlXML/MacroControl.xml": macro_control(),
        "XML/Menus/macro_action_menu.xml": macro_action_menu(),
    }
    files.update({f"common/icons/{name}.svg": art.icon(body) for name, body in ICONS_KEYS.items()})
    return files
