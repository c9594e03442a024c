"""A small writer of Qt Designer .ui files for the skin's layouts.

A widget is W(cls, name, ...); its children go into a layout ("V", "H",
"G" for a grid, or None for absolute placement with geometry) or, for a
QStackedWidget, are its pages in order.
"""
from xml.sax.saxutils import escape


def _attr(value):
    return escape(str(value), {'"': "&quot;"})


class Stretch:
    """A spacer item in a box layout."""

    def __init__(self, vertical=False, size=0):
        self.vertical = vertical
        self.size = size


class W:
    def __init__(self, cls, name, children=(), layout=None, text=None, tip=None,
                 geo=None, fixed=None, minsize=None, maxsize=None, visible=True,
                 checkable=None, checked=None, props=None, dyn=None, icon=None,
                 iconsize=None, margins=(0, 0, 0, 0), spacing=0, skinclass=None,
                 cell=None, align=None, stretches=None):
        self.cls = cls
        self.name = name
        self.children = list(children)
        self.layout = layout
        self.props = dict(props or {})
        self.dyn = dict(dyn or {})
        if text is not None:
            self.dyn["resourcetext"] = text
        if tip is not None:
            self.dyn["resourcetooltip"] = tip
        if skinclass is not None:
            self.dyn["skinclass"] = skinclass
        self.geo = geo
        self.fixed = fixed
        self.minsize = minsize
        self.maxsize = maxsize
        self.visible = visible
        self.checkable = checkable
        self.checked = checked
        self.icon = icon
        self.iconsize = iconsize
        self.margins = margins
        self.spacing = spacing
        self.cell = cell  # (row, column[, rowspan, colspan]) inside a grid
        self.align = align
        self.stretches = stretches  # per-item stretch factors of a box layout

    # -- writing ---------------------------------------------------------
    def write(self, out, depth):
        pad = " " * depth
        out.append(f'{pad}<widget class="{self.cls}" name="{_attr(self.name)}">')
        self._props(out, depth + 1)
        if self.layout is None:
            for child in self.children:
                if isinstance(child, W):
                    child.write(out, depth + 1)
                elif hasattr(child, "write_action"):
                    child.write_action(out, depth + 1)
            for child in self.children:
                if hasattr(child, "write_action"):
                    out.append(f'{pad} <addaction name="{_attr(child.name)}"/>')
        else:
            self._layout(out, depth + 1)
        out.append(f"{pad}</widget>")

    def _props(self, out, depth):
        pad = " " * depth
        if self.geo is not None:
            x, y, w, h = self.geo
            out.append(f'{pad}<property name="geometry"><rect><x>{x}</x><y>{y}</y>'
                       f'<width>{w}</width><height>{h}</height></rect></property>')
        sizes = []
        if self.fixed is not None:
            sizes += [("minimumSize", self.fixed), ("maximumSize", self.fixed)]
        if self.minsize is not None:
            sizes.append(("minimumSize", self.minsize))
        if self.maxsize is not None:
            sizes.append(("maximumSize", self.maxsize))
        for prop, (w, h) in sizes:
            out.append(f'{pad}<property name="{prop}"><size><width>{w}</width>'
                       f'<height>{h}</height></size></property>')
        if not self.visible:
            out.append(f'{pad}<property name="visible"><bool>false</bool></property>')
        if self.checkable is not None:
            out.append(f'{pad}<property name="checkable"><bool>{str(self.checkable).lower()}</bool></property>')
        if self.checked is not None:
            out.append(f'{pad}<property name="checked"><bool>{str(self.checked).lower()}</bool></property>')
        if self.icon is not None:
            out.append(f'{pad}<property name="icon"><iconset><normaloff>{_attr(self.icon)}</normaloff>'
                       f'</iconset></property>')
        if self.iconsize is not None:
            w, h = self.iconsize
            out.append(f'{pad}<property name="iconSize"><size><width>{w}</width>'
                       f'<height>{h}</height></size></property>')
        for key, value in self.props.items():
            out.append(f'{pad}<property name="{key}">{_value(value)}</property>')
        for key, value in self.dyn.items():
            out.append(f'{pad}<property name="{key}" stdset="0"><string>{_attr(value)}</string></property>')

    def _layout(self, out, depth):
        pad = " " * depth
        kind = {"V": "QVBoxLayout", "H": "QHBoxLayout", "G": "QGridLayout"}[self.layout]
        lname = f"{self.name}_layout"
        stretch = ""
        if self.stretches:
            stretch = f' stretch="{",".join(str(s) for s in self.stretches)}"'
        out.append(f'{pad}<layout class="{kind}" name="{_attr(lname)}"{stretch}>')
        out.append(f'{pad} <property name="spacing"><number>{self.spacing}</number></property>')
        for side, value in zip(("leftMargin", "topMargin", "rightMargin", "bottomMargin"), self.margins):
            out.append(f'{pad} <property name="{side}"><number>{value}</number></property>')
        for index, child in enumerate(self.children):
            if isinstance(child, Stretch):
                orient = "Qt::Vertical" if (self.layout == "V" or child.vertical) else "Qt::Horizontal"
                w, h = (0, child.size) if orient == "Qt::Vertical" else (child.size, 0)
                policy = "QSizePolicy::Fixed" if child.size else "QSizePolicy::Expanding"
                out.append(f'{pad} <item><spacer name="{_attr(self.name)}_spacer_{index}">'
                           f'<property name="orientation"><enum>{orient}</enum></property>'
                           f'<property name="sizeType"><enum>{policy}</enum></property>'
                           f'<property name="sizeHint" stdset="0"><size><width>{w}</width>'
                           f'<height>{h}</height></size></property></spacer></item>')
                continue
            attrs = ""
            if self.layout == "G":
                row, col, *span = child.cell or (0, 0)
                attrs = f' row="{row}" column="{col}"'
                if span:
                    attrs += f' rowspan="{span[0]}" colspan="{span[1]}"'
            if child.align:
                attrs += f' alignment="{child.align}"'
            out.append(f"{pad} <item{attrs}>")
            child.write(out, depth + 2)
            out.append(f"{pad} </item>")
        out.append(f"{pad}</layout>")


class Action:
    """A menu entry (QAction) of a QMenu root."""

    def __init__(self, name, text):
        self.name = name
        self.text = text

    def write_action(self, out, depth):
        pad = " " * depth
        out.append(f'{pad}<action name="{_attr(self.name)}">'
                   f'<property name="resourcetext" stdset="0"><string>{_attr(self.text)}</string></property>'
                   f'</action>')


def _value(value):
    if isinstance(value, bool):
        return f"<bool>{str(value).lower()}</bool>"
    if isinstance(value, int):
        return f"<number>{value}</number>"
    if isinstance(value, tuple) and value[0] == "enum":
        return f"<enum>{_attr(value[1])}</enum>"
    if isinstance(value, tuple) and value[0] == "set":
        return f"<set>{_attr(value[1])}</set>"
    if isinstance(value, tuple) and value[0] == "sizepolicy":
        return (f'<sizepolicy hsizetype="{value[1]}" vsizetype="{value[2]}">'
                "<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>")
    if isinstance(value, tuple) and value[0] == "cstring":
        return f"<cstring>{_attr(value[1])}</cstring>"
    if isinstance(value, tuple) and value[0] == "pixmap":
        return f"<pixmap>{_attr(value[1])}</pixmap>"
    return f"<string>{_attr(value)}</string>"


def document(form_class, root, comment):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f"<!-- {comment} -->",
           '<ui version="4.0">',
           f" <class>{form_class}</class>"]
    root.write(out, 1)
    out.append("</ui>")
    return "\n".join(out) + "\n"
