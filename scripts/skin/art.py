"""The product pictures: where each key and LED sits on them (the layouts
place their buttons there) and the SVG drawings themselves."""
import math

# -- mouse, seen from above ---------------------------------------------------
MOUSE = {
    "size": (250, 360),
    "keys": [
        ("key_0", (56, 30, 62, 112), None),    # left button
        ("key_1", (132, 30, 62, 112), None),   # right button
        ("key_2", (117, 50, 16, 40), None),    # wheel
        ("key_3", (33, 128, 14, 34), None),    # forward (side)
        ("key_4", (33, 168, 14, 34), None),    # back (side)
        ("key_5", (116, 100, 18, 13), None),   # DPI up
        ("key_6", (116, 117, 18, 13), None),   # DPI down
        ("key_7", (64, 152, 22, 12), None),    # left of the palm
        ("key_8", (164, 152, 22, 12), None),   # right of the palm
        ("key_9", (37, 80, 12, 34), None),     # fire button (side, front)
        ("key_10", (203, 136, 12, 40), None),  # right side
    ],
    "lights": [
        ("light_0_0", (108, 40, 34, 60), "led_glow"),   # wheel
        ("light_0_1", (78, 322, 94, 16), "bar_glow"),   # rear light bar
    ],
    "logo": (101, 216, 48, 48),
}

# -- mouse pad, seen from above: LED 0 the logo, 1..7 along the far edge,
#    14..8 along the near edge (pairs 1/14 ... 7/8 stand in one column) -------
# Low enough that the lighting editor fits under the pad on the window's page.
PAD_H = 206


def _pad_lights():
    lights = [("light_0", (44, PAD_H - 71, 36, 36), "logo_glow")]  # over the hexagon logo
    for column in range(1, 8):
        x = 38 + (column - 1) * 80
        lights.append((f"light_{column}", (x, 4, 64, 12), "bar_glow"))
        lights.append((f"light_{15 - column}", (x, PAD_H - 16, 64, 12), "bar_glow"))
    lights.sort(key=lambda entry: int(entry[0].split("_")[1]))
    return lights


MOUSEPAD = {"size": (620, PAD_H), "lights": _pad_lights()}

# -- headset, seen from the front: LEDs 0..6 on the left ear cup's ring,
#    7..12 on the right one -------------------------------------------------
HEADSET_CUPS = ((66, 226), (184, 226))
HEADSET_RING = 40


def _cup_lights(first, count, centre):
    lights = []
    cx, cy = centre
    for i in range(count):
        angle = math.radians(-90 + i * 360 / count)
        x = round(cx + HEADSET_RING * math.cos(angle)) - 8
        y = round(cy + HEADSET_RING * math.sin(angle)) - 8
        lights.append((f"light_{first + i}", (x, y, 16, 16), "led_glow"))
    return lights


HEADSET = {
    "size": (250, 330),
    "lights": _cup_lights(0, 7, HEADSET_CUPS[0]) + _cup_lights(7, 6, HEADSET_CUPS[1]),
}

# Built-in backgrounds of the skin picker: name and two colours of the gradient.
BACKGROUNDS = [
    ("bg_midnight", ("#1b2233", "#0c0e14")),
    ("bg_nebula", ("#2a1840", "#0d0b16")),
    ("bg_ember", ("#3a1616", "#110b0b")),
    ("bg_abyss", ("#0f2a36", "#080d12")),
    ("bg_forest", ("#14301f", "#0a100c")),
    ("bg_carbon", ("#2a2c31", "#111214")),
]


def pictures():
    """relative skin path -> SVG text of every drawing made here."""
    return {}


# -- drawing -------------------------------------------------------------------
ACCENT = "#19d3ff"
ACCENT2 = "#7b5cff"
ICON_GREY = "#c3cad8"
FONT = "DejaVu Sans, Noto Sans, sans-serif"


def svg(width, height, body, comment, view=None):
    view = view or f"0 0 {width} {height}"
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<!-- {comment} -->\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{view}">\n'
            f"{body}\n</svg>\n")


# Line icons on a 24 x 24 grid, stroked in the icon grey.
ICONS = {
    "menu": '<path d="M4 7h16M4 12h16M4 17h16"/>',
    "minimize": '<path d="M6 12h12"/>',
    "maximize": '<rect x="6" y="6" width="12" height="12" rx="1"/>',
    "restore": '<rect x="5" y="9" width="10" height="10" rx="1"/><path d="M9 9V5h10v10h-4"/>',
    "close": '<path d="M6.5 6.5l11 11M17.5 6.5l-11 11"/>',
    "tools": '<circle cx="6" cy="12" r="1.6"/><circle cx="12" cy="12" r="1.6"/><circle cx="18" cy="12" r="1.6"/>',
    "add": '<path d="M12 5v14M5 12h14"/>',
    "delete": '<path d="M5 7h14M10 7V5h4v2M7 7l1 12h8l1-12M10.5 10.5v6M13.5 10.5v6"/>',
    "copy": '<rect x="8" y="8" width="11" height="12" rx="1.5"/><path d="M5 16V5.5A1.5 1.5 0 0 1 6.5 4H15"/>',
    "import": '<path d="M12 4v11M7.5 10.5L12 15l4.5-4.5M5 19h14"/>',
    "export": '<path d="M12 15V4M7.5 8.5L12 4l4.5 4.5M5 19h14"/>',
    "reset": '<path d="M5 12a7 7 0 1 0 2.1-5"/><path d="M5 4v4h4"/>',
    "check": '<path d="M5 12.5l4.5 4.5L19 7.5"/>',
    "light": '<path d="M9 18h6M10 21h4M12 3a6 6 0 0 0-3.5 10.9c.8.6 1.5 1.6 1.5 2.6h4c0-1 .7-2 1.5-2.6A6 6 0 0 0 12 3z"/>',
    "keys": '<rect x="3" y="6" width="18" height="12" rx="2"/><path d="M7 10h.01M11 10h.01M15 10h.01M8 14h8"/>',
    "macro": '<path d="M4 17l5-5-5-5M11 18h9"/>',
    "settings": '<circle cx="12" cy="12" r="3"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/>',
    "crosshair": '<circle cx="12" cy="12" r="7"/><path d="M12 2v5M12 17v5M2 12h5M17 12h5"/>',
    "equalizer": '<path d="M6 20v-6M6 10V4M12 20v-9M12 7V4M18 20v-3M18 13V4M4 14h4M10 7h4M16 17h4"/>',
    "voice": '<rect x="9" y="3" width="6" height="11" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>',
    "surround": '<circle cx="12" cy="12" r="2"/><path d="M7.8 7.8a6 6 0 0 0 0 8.4M16.2 7.8a6 6 0 0 1 0 8.4M4.9 4.9a10 10 0 0 0 0 14.2M19.1 4.9a10 10 0 0 1 0 14.2"/>',
    "skin": '<path d="M12 3a9 9 0 1 0 0 18c1.2 0 1.8-.9 1.4-1.9-.5-1.2.3-2.1 1.5-2.1H17a4 4 0 0 0 4-4c0-5.5-4-10-9-10z"/><circle cx="7.5" cy="11" r="1"/><circle cx="10" cy="7" r="1"/><circle cx="15" cy="7.5" r="1"/>',
    "gamemode": '<path d="M7 9v4M5 11h4M15 10h.01M17.5 12h.01"/><path d="M7 6h10a5 5 0 0 1 4.9 6l-.7 3.6a2.5 2.5 0 0 1-4.3 1.2L15 15H9l-1.9 1.8a2.5 2.5 0 0 1-4.3-1.2L2.1 12A5 5 0 0 1 7 6z"/>',
    "cloud": '<path d="M7 18a4 4 0 0 1-.5-8A6 6 0 0 1 18 9a4.5 4.5 0 0 1-.5 9z"/>',
    "eye": '<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>',
    "prev": '<path d="M15 5l-7 7 7 7"/>',
    "next": '<path d="M9 5l7 7-7 7"/>',
    "mouse": '<rect x="6" y="3" width="12" height="18" rx="6"/><path d="M12 7v3"/>',
    "keyboard": '<rect x="2.5" y="6" width="19" height="12" rx="2"/><path d="M6 10h.01M9 10h.01M12 10h.01M15 10h.01M18 10h.01M7 14h10"/>',
    "wireless": '<path d="M12 19h.01M8.5 15.5a5 5 0 0 1 7 0M5.5 12.5a9 9 0 0 1 13 0M2.5 9.5a13 13 0 0 1 19 0"/>',
    "chevron": '<path d="M6 9l6 6 6-6"/>',
    "tick": '<path d="M5 12.5l4.5 4.5L19 7.5"/>',
    "update": '<path d="M20 12a8 8 0 1 1-2.3-5.7"/><path d="M20 4v5h-5"/>',
}


def icon(body, colour=ICON_GREY):
    return svg(24, 24, f'<g fill="none" stroke="{colour}" stroke-width="1.8" stroke-linecap="round" '
                       f'stroke-linejoin="round">{body}</g>', "A line icon of the skin.")


def mouse_picture():
    w, h = MOUSE["size"]
    parts = [
        '<defs>',
        '<linearGradient id="shell" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#343a47"/>'
        '<stop offset="0.55" stop-color="#1f232b"/><stop offset="1" stop-color="#14171c"/></linearGradient>',
        '<linearGradient id="btn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3c4352"/>'
        '<stop offset="1" stop-color="#252a33"/></linearGradient>',
        f'<linearGradient id="trim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{ACCENT2}"/>'
        f'<stop offset="1" stop-color="{ACCENT}"/></linearGradient>',
        '<radialGradient id="floor" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#000" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>',
        '</defs>',
        '<ellipse cx="125" cy="196" rx="104" ry="170" fill="url(#floor)"/>',
        # shell
        '<path d="M125 14C80 14 52 40 50 100L46 222C44 302 80 348 125 348S206 302 204 222L200 100C198 40 170 14 125 14Z"'
        ' fill="url(#shell)" stroke="#4a5262" stroke-width="1.5"/>',
        # the two main buttons
        '<path d="M123 18C86 19 59 40 56 98L55 139Q88 150 123 150Z" fill="url(#btn)" stroke="#0f1115" stroke-width="1.5"/>',
        '<path d="M127 18C164 19 191 40 194 98L195 139Q162 150 127 150Z" fill="url(#btn)" stroke="#0f1115" stroke-width="1.5"/>',
        # accent trims along the sides
        '<path d="M54 160C50 210 54 270 78 312" fill="none" stroke="url(#trim)" stroke-width="3" stroke-linecap="round" opacity="0.85"/>',
        '<path d="M196 160C200 210 196 270 172 312" fill="none" stroke="url(#trim)" stroke-width="3" stroke-linecap="round" opacity="0.85"/>',
        # wheel well, wheel and its ridges
        '<rect x="110" y="42" width="30" height="56" rx="12" fill="#0d0f13" stroke="#2c313b"/>',
        '<rect x="117" y="50" width="16" height="40" rx="7" fill="#2a2f38" stroke="#545c6c"/>',
        *[f'<path d="M119 {y}h12" stroke="#11141a" stroke-width="1.4"/>' for y in range(55, 88, 5)],
        # DPI buttons
        '<rect x="116" y="100" width="18" height="13" rx="4" fill="#2d333e" stroke="#59616f"/>',
        '<path d="M121 108l4-4 4 4" fill="none" stroke="#aeb6c5" stroke-width="1.4"/>',
        '<rect x="116" y="117" width="18" height="13" rx="4" fill="#2d333e" stroke="#59616f"/>',
        '<path d="M121 121l4 4 4-4" fill="none" stroke="#aeb6c5" stroke-width="1.4"/>',
        # small top buttons beside the palm
        '<rect x="64" y="152" width="22" height="12" rx="6" fill="#2d333e" stroke="#59616f"/>',
        '<rect x="164" y="152" width="22" height="12" rx="6" fill="#2d333e" stroke="#59616f"/>',
        # side buttons (left: fire, forward, back; right: one)
        '<rect x="37" y="80" width="12" height="34" rx="5" fill="#c0304a" stroke="#ff5f7a"/>',
        '<rect x="33" y="128" width="14" height="34" rx="5" fill="#2d333e" stroke="#6a7282"/>',
        '<rect x="33" y="168" width="14" height="34" rx="5" fill="#2d333e" stroke="#6a7282"/>',
        '<rect x="203" y="136" width="12" height="40" rx="5" fill="#2d333e" stroke="#6a7282"/>',
        # logo emblem on the palm
        '<path d="M125 220L147 232V252L125 264L103 252V232Z" fill="#262b34" stroke="#5d6575" stroke-width="1.5"/>',
        '<path d="M113 238L125 246L137 238M125 246V258" fill="none" stroke="#8b93a3" stroke-width="2.2" stroke-linecap="round"/>',
        # rear light bar
        '<rect x="80" y="324" width="90" height="12" rx="6" fill="#191c22" stroke="#3b4250"/>',
    ]
    return svg(w, h, "\n".join(parts), "The mouse seen from above; its buttons and LEDs match the mouse page's buttons.")


def keyboard_picture(kb):
    rects = kb.cap_rects()
    parts = [
        '<defs>',
        '<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#272b33"/>'
        '<stop offset="1" stop-color="#15171c"/></linearGradient>',
        '<linearGradient id="cap" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a404c"/>'
        '<stop offset="1" stop-color="#23272f"/></linearGradient>',
        '<linearGradient id="gcap" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#34304d"/>'
        '<stop offset="1" stop-color="#221f33"/></linearGradient>',
        '</defs>',
        f'<rect x="1" y="1" width="{kb.WIDTH - 2}" height="{kb.HEIGHT - 2}" rx="12" fill="url(#plate)" '
        'stroke="#3f4656" stroke-width="1.5"/>',
        f'<rect x="5" y="5" width="{kb.WIDTH - 10}" height="{kb.HEIGHT - 10}" rx="9" fill="#0e1014"/>',
    ]
    for key, (x, y, w, h) in sorted(rects.items()):
        fill = "url(#gcap)" if 120 <= key <= 124 else "url(#cap)"
        parts.append(f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" rx="3" fill="{fill}" '
                     'stroke="#4b5261" stroke-width="0.8"/>')
        parts.append(f'<rect x="{x + 2.5}" y="{y + 2}" width="{w - 5}" height="{h - 6}" rx="2" fill="#2f343e"/>')
        legend = kb.LEGENDS.get(key, "")
        if legend:
            size = 8 if len(legend) <= 2 else (6.2 if len(legend) <= 4 else 5.6)
            parts.append(f'<text x="{x + w / 2:.1f}" y="{y + h / 2 + size / 3 - 1:.1f}" font-family="{FONT}" '
                         f'font-size="{size}" fill="#d3d9e5" text-anchor="middle">{escape_text(legend)}</text>')
    return svg(kb.WIDTH, kb.HEIGHT, "\n".join(parts),
               "The keyboard, drawn by scripts/skin/make_skin.py from its 23 x 6 key grid.")


def escape_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def mousepad_picture():
    w, h = MOUSEPAD["size"]
    parts = [
        '<defs>',
        '<linearGradient id="cloth" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#20242d"/>'
        '<stop offset="1" stop-color="#111318"/></linearGradient>',
        f'<linearGradient id="sheen" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{ACCENT2}" stop-opacity="0"/>'
        f'<stop offset="0.5" stop-color="{ACCENT2}" stop-opacity="0.12"/><stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></linearGradient>',
        '</defs>',
        f'<rect x="2" y="8" width="{w - 4}" height="{h - 16}" rx="16" fill="#0b0c10" stroke="#3c4352" stroke-width="2"/>',
        f'<rect x="10" y="18" width="{w - 20}" height="{h - 36}" rx="10" fill="url(#cloth)"/>',
        f'<path d="M10 {h - 80}L{w - 10} {h - 170}V{h - 120}L10 {h - 30}Z" fill="url(#sheen)"/>',
        *[f'<path d="M{40 + i * 36} 18L{i * 36 - 60} {h - 18}" stroke="#ffffff" stroke-opacity="0.025" stroke-width="10"/>'
          for i in range(18)],
        # charging spot
        f'<circle cx="530" cy="{h // 2}" r="46" fill="none" stroke="#3a4150" stroke-width="2" stroke-dasharray="6 5"/>',
        f'<path d="M533 {h // 2 - 19}l-14 22h12l-3 18 14-23h-12z" fill="#3f4757"/>',
        # logo area, under light_0
        f'<path d="M50 {h - 60}l12-7 12 7v14l-12 7-12-7z" fill="none" stroke="#6b7383" stroke-width="2"/>',
        f'<text x="84" y="{h - 42}" font-family="{FONT}" font-size="13" font-weight="bold" fill="#6b7383" letter-spacing="2">GAMING</text>',
    ]
    for _name, (x, y, bw, bh), _image in MOUSEPAD["lights"][1:]:
        parts.append(f'<rect x="{x}" y="{y + 2}" width="{bw}" height="{bh - 4}" rx="4" fill="#1b1e25" stroke="#343b48"/>')
    return svg(w, h, "\n".join(parts), "The RGB mouse pad seen from above; its LED strips match the page's buttons.")


def headset_picture():
    w, h = HEADSET["size"]
    (lx, ly), (rx, ry) = HEADSET_CUPS
    parts = [
        '<defs>',
        '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a404d"/>'
        '<stop offset="1" stop-color="#1b1e25"/></linearGradient>',
        '<radialGradient id="cup" cx="0.45" cy="0.4" r="0.6"><stop offset="0" stop-color="#3a404d"/>'
        '<stop offset="1" stop-color="#15171c"/></radialGradient>',
        '</defs>',
        '<path d="M40 206C36 96 70 30 125 30S214 96 210 206" fill="none" stroke="#0d0f13" stroke-width="22" stroke-linecap="round"/>',
        '<path d="M40 206C36 96 70 30 125 30S214 96 210 206" fill="none" stroke="url(#band)" stroke-width="16" stroke-linecap="round"/>',
        '<path d="M70 60C90 44 160 44 180 60" fill="none" stroke="#5a6272" stroke-width="3" stroke-linecap="round"/>',
        # microphone boom
        f'<path d="M{lx - 30} {ly + 30}C{lx - 40} {ly + 70} {lx - 10} {ly + 92} {lx + 30} {ly + 96}" fill="none" '
        'stroke="#1b1e25" stroke-width="7" stroke-linecap="round"/>',
        f'<circle cx="{lx + 34}" cy="{ly + 96}" r="7" fill="#2b303a" stroke="#59616f"/>',
    ]
    for cx, cy in HEADSET_CUPS:
        parts += [
            f'<rect x="{cx - 14}" y="{cy - 78}" width="28" height="30" rx="8" fill="#23272f" stroke="#474e5c"/>',
            f'<circle cx="{cx}" cy="{cy}" r="56" fill="#0d0f13"/>',
            f'<circle cx="{cx}" cy="{cy}" r="52" fill="url(#cup)" stroke="#4a5262" stroke-width="1.5"/>',
            f'<circle cx="{cx}" cy="{cy}" r="{HEADSET_RING}" fill="none" stroke="#101217" stroke-width="12"/>',
            f'<circle cx="{cx}" cy="{cy}" r="26" fill="#1d2128" stroke="#3f4654"/>',
            f'<path d="M{cx - 10} {cy - 6}L{cx} {cy + 2}L{cx + 10} {cy - 6}M{cx} {cy + 2}V{cy + 12}" fill="none" '
            'stroke="#8b93a3" stroke-width="2.4" stroke-linecap="round"/>',
        ]
    return svg(w, h, "\n".join(parts), "The headset seen from the front; the LED rings of both ear cups match the page's buttons.")


def glow_images():
    return {
        "common/device/led_glow.svg": svg(32, 32,
            '<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff"/><stop offset="0.45" stop-color="#fff" stop-opacity="0.8"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="16" cy="16" r="16" fill="url(#g)"/>', "A lit LED; the key button tints it with the LED's colour."),
        "common/device/bar_glow.svg": svg(96, 16,
            '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff" stop-opacity="0.2"/>'
            '<stop offset="0.5" stop-color="#fff"/><stop offset="1" stop-color="#fff" stop-opacity="0.2"/></linearGradient></defs>'
            '<rect x="1" y="3" width="94" height="10" rx="5" fill="url(#g)"/>', "A lit light bar."),
        "common/device/key_glow.svg": svg(32, 32,
            '<rect x="1" y="1" width="30" height="30" rx="5" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="2"/>'
            '<rect x="2.5" y="2.5" width="27" height="27" rx="4" fill="none" stroke="#fff" stroke-width="2"/>'
            '<rect x="4" y="4" width="24" height="24" rx="3" fill="#fff" fill-opacity="0.18"/>',
            "The under-glow around a lit key."),
        "common/device/logo_glow.svg": svg(48, 48,
            '<path d="M24 4L44 15V33L24 44L4 33V15Z" fill="#fff" fill-opacity="0.25"/>'
            '<path d="M12 20L24 28L36 20M24 28V40" fill="none" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/>',
            "The lit logo."),
        "common/device/key_changed.svg": svg(32, 32,
            f'<path d="M20 1H27A4 4 0 0 1 31 5V12Z" fill="{ACCENT}"/>', "The mark of a key whose function was changed."),
    }


# Selector icons: drawn in the normal grey; the selected variants swap it for
# the accent, the synchro variants show the link badge (tools/skinrender's
# render list does both with text substitutions).
DEVICE_ICON_GREY = "#8d96a8"
DEVICE_ICONS = {
    "ms": '<path d="M32 8C22 8 17 15 17 26V40C17 50 23 56 32 56S47 50 47 40V26C47 15 42 8 32 8Z"/>'
          '<path d="M32 8V25M17 25H47M32 14V20"/>',
    "kb": '<rect x="5" y="18" width="54" height="28" rx="4"/>'
          '<path d="M12 26h.01M19 26h.01M26 26h.01M33 26h.01M40 26h.01M47 26h.01M52 26h.01M12 32h.01M52 32h.01'
          'M19 32h26M16 39h32"/>',
    "hard_mp": '<rect x="5" y="16" width="54" height="32" rx="6"/><path d="M9 20h46M9 44h46"/><circle cx="44" cy="32" r="6"/>',
    "soft_mp": '<path d="M5 22C5 18 8 16 12 16H52C56 16 59 18 59 22V44C59 48 56 48 52 47C40 45 24 45 12 47C8 48 5 48 5 44Z"/>',
    "hd": '<path d="M12 40V32C12 20 21 11 32 11S52 20 52 32V40"/><rect x="8" y="36" width="11" height="17" rx="4"/>'
          '<rect x="45" y="36" width="11" height="17" rx="4"/>',
    "hub": '<rect x="10" y="22" width="44" height="20" rx="4"/><path d="M17 32h6M29 32h6M41 32h6M32 22V12M28 12h8"/>',
    "unknow": '<rect x="14" y="8" width="36" height="48" rx="6"/><path d="M26 26a6 6 0 1 1 8 5.7c-1.3.5-2 1.5-2 2.8V37M32 44h.01"/>',
}


def device_icon(kind):
    body = (f'<g fill="none" stroke="{DEVICE_ICON_GREY}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">'
            f'{DEVICE_ICONS[kind]}</g>'
            f'<g id="sync" opacity="0"><circle cx="51" cy="51" r="11" fill="#101217" stroke="{ACCENT2}" stroke-width="2.5"/>'
            f'<path d="M46 49a5.5 5.5 0 0 1 9.5-2M56 53a5.5 5.5 0 0 1-9.5 2" fill="none" stroke="{ACCENT2}" '
            'stroke-width="2.2" stroke-linecap="round"/></g>')
    return svg(64, 64, body, "A device selector icon (normal; the render list derives the other three).")


POWER_GREEN = "#3ddc84"


def battery(inner, comment):
    body = ('<rect x="1.5" y="2.5" width="33" height="15" rx="3" fill="none" stroke="#c3cad8" stroke-width="1.6"/>'
            '<rect x="35.5" y="7" width="3" height="6" rx="1" fill="#c3cad8"/>'
            f'<rect x="4" y="5" width="28" height="10" rx="1.5" fill="{POWER_GREEN}"/>' + inner)
    return svg(40, 20, body, comment)


BOLT = '<path d="M19.5 3.5l-6 7.5h4.5l-2 6 6.5-8h-4.5z" fill="#101217" stroke="#ffffff" stroke-width="0.8"/>'


def phone(inner, comment):
    body = ('<rect x="5.5" y="1.5" width="11" height="19" rx="2.5" fill="none" stroke="#c3cad8" stroke-width="1.5"/>'
            + inner)
    return svg(22, 22, body, comment)


def power_images():
    return {
        "power/powered.svg": battery("", "Running on its battery."),
        "power/powering.svg": battery(BOLT, "Charging by cable."),
        "power/wuxian_powering.svg": battery(
            BOLT + f'<path d="M4 1.5a4 4 0 0 1 5 0" fill="none" stroke="{ACCENT}" stroke-width="1.2"/>',
            "Charging while connected through the receiver."),
        "power/power.svg": battery('<path d="M13 10l3.5 3.5L23 7" fill="none" stroke="#101217" stroke-width="2"/>',
                                   "Fully charged."),
        "power/Phone_type_iphone.svg": phone('<rect x="9" y="3" width="4" height="1.6" rx="0.8" fill="#c3cad8"/>'
                                             f'<path d="M11 9l-2 4h4l-2 4" fill="none" stroke="{POWER_GREEN}" stroke-width="1.4"/>',
                                             "An iPhone charging on the pad."),
        "power/Phone_type_samsung.svg": phone(f'<text x="11" y="14.5" font-family="{FONT}" font-size="8" font-weight="bold" '
                                              f'fill="{POWER_GREEN}" text-anchor="middle">S</text>',
                                              "A Samsung phone charging on the pad."),
        "power/Phone_type_other.svg": phone(f'<path d="M11 7l-2.5 5h5L11 17" fill="none" stroke="{POWER_GREEN}" stroke-width="1.4"/>',
                                            "A phone charging on the pad."),
        "power/Phone_type_no_device.svg": phone('<path d="M3 19L19 3" stroke="#ff5f7a" stroke-width="1.6"/>',
                                                "No phone on the pad."),
    }


def background(colours, comment, accent_glow=True):
    top, bottom = colours
    body = [
        '<defs>',
        f'<linearGradient id="bg" x1="0" y1="0" x2="0.4" y2="1"><stop offset="0" stop-color="{top}"/>'
        f'<stop offset="1" stop-color="{bottom}"/></linearGradient>',
        f'<radialGradient id="glow" cx="0.85" cy="0.05" r="0.7"><stop offset="0" stop-color="{ACCENT}" stop-opacity="0.10"/>'
        f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></radialGradient>',
        f'<radialGradient id="glow2" cx="0.05" cy="1" r="0.6"><stop offset="0" stop-color="{ACCENT2}" stop-opacity="0.10"/>'
        f'<stop offset="1" stop-color="{ACCENT2}" stop-opacity="0"/></radialGradient>',
        '</defs>',
        '<rect width="800" height="572" fill="url(#bg)"/>',
    ]
    if accent_glow:
        body += ['<rect width="800" height="572" fill="url(#glow)"/>', '<rect width="800" height="572" fill="url(#glow2)"/>']
    # faint circuit lines
    for i in range(9):
        y = 70 + i * 58
        body.append(f'<path d="M0 {y}H{180 + i * 37}l30 30H800" fill="none" stroke="#ffffff" stroke-opacity="0.025" stroke-width="2"/>')
    return svg(800, 572, "\n".join(body), comment)


SEVEN_COLOURS = ["#ff2a2a", "#ff8a00", "#ffe600", "#2ee85a", "#19d3ff", "#2a5bff", "#b23cff"]


def seven_colour():
    """The seven-colour cycle: the seven colours side by side, blended."""
    stops = "".join(f'<stop offset="{i / (len(SEVEN_COLOURS) - 1):.3f}" stop-color="{colour}"/>'
                    for i, colour in enumerate(SEVEN_COLOURS))
    body = (f'<defs><linearGradient id="seven" x1="0" y1="0" x2="1" y2="0">{stops}</linearGradient>'
            '<linearGradient id="shine" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
            'stop-opacity="0.28"/><stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000000" stop-opacity="0.18"/></linearGradient></defs>'
            '<rect width="96" height="64" rx="8" fill="url(#seven)"/>'
            '<rect width="96" height="64" rx="8" fill="url(#shine)"/>')
    return svg(96, 64, body, "The seven-colour cycle of the colour picker.")


def backgrounds():
    files = {"common/background.svg": background(("#171b24", "#0b0d12"), "The default background of the main window.")}
    for name, colours in BACKGROUNDS:
        files[f"common/skin/{name}.svg"] = background(colours, "A built-in background of the skin picker.")
    return files


NO_DEVICE = svg(96, 96,
                f'<g fill="none" stroke="{DEVICE_ICON_GREY}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round">'
                '<path d="M34 20v14M62 20v14M26 34h44v12a22 22 0 0 1-44 0z"/><path d="M48 68v14"/></g>'
                f'<circle cx="72" cy="72" r="14" fill="#101217" stroke="{ACCENT}" stroke-width="3"/>'
                f'<path d="M72 64v9M72 79h.01" stroke="{ACCENT}" stroke-width="3" stroke-linecap="round"/>',
                "No device connected.")


def pictures(kb=None, app_icon=None):
    """relative skin path -> SVG text of every drawing made here."""
    files = {f"common/icons/{name}.svg": icon(body) for name, body in ICONS.items()}
    # the check box tick stands on the accent: drawn dark
    files["common/icons/tick.svg"] = icon(ICONS["tick"], "#071016")
    files["common/device/mouse.svg"] = mouse_picture()
    if kb is not None:
        files["common/device/keyboard.svg"] = keyboard_picture(kb)
    files["common/device/mousepad.svg"] = mousepad_picture()
    files["common/device/headset.svg"] = headset_picture()
    files.update(glow_images())
    files.update({f"common/device_ico/{kind}_device.svg": device_icon(kind) for kind in DEVICE_ICONS})
    files.update(power_images())
    files.update(backgrounds())
    files["common/no_device.svg"] = NO_DEVICE
    files["common/base1.svg"] = seven_colour()
    if app_icon is not None:
        files["common/app_icon.svg"] = app_icon
    return files


def render_list(kb):
    """tools/skinrender/render.list: per PNG its size, the SVG it is rendered
    from and text substitutions, tab-separated, paths relative to the skin."""
    rows = [("common/device/keyboard.png", f"{2 * kb.WIDTH}x{2 * kb.HEIGHT}", "common/device/keyboard.svg")]
    for name, (w, h) in (("mouse", MOUSE["size"]), ("mousepad", MOUSEPAD["size"]), ("headset", HEADSET["size"])):
        rows.append((f"common/device/{name}.png", f"{2 * w}x{2 * h}", f"common/device/{name}.svg"))
    for name, (w, h) in (("led_glow", (64, 64)), ("bar_glow", (192, 32)), ("key_glow", (64, 64)),
                         ("logo_glow", (96, 96)), ("key_changed", (64, 64))):
        rows.append((f"common/device/{name}.png", f"{w}x{h}", f"common/device/{name}.svg"))
    sync_on = 'id="sync" opacity="0"=>id="sync" opacity="1"'
    accent = f"{DEVICE_ICON_GREY}=>{ACCENT}"
    for kind in DEVICE_ICONS:
        src = f"common/device_ico/{kind}_device.svg"
        rows.append((f"common/device_ico/{kind}_device_normal.png", "96x96", src))
        rows.append((f"common/device_ico/{kind}_device_selected.png", "96x96", src, accent))
        rows.append((f"common/device_ico/{kind}_device_synchro_normal.png", "96x96", src, sync_on))
        rows.append((f"common/device_ico/{kind}_device_synchro_selected.png", "96x96", src, accent, sync_on))
    for name in power_images():
        base = name[:-len(".svg")]
        rows.append((f"{base}.png", "44x44" if base.startswith("power/Phone") else "80x40", name))
    rows.append(("common/background.png", "1600x1144", "common/background.svg"))
    rows.append(("common/base1.png", "192x128", "common/base1.svg"))
    for name, _ in BACKGROUNDS:
        rows.append((f"common/skin/{name}.png", "1600x1144", f"common/skin/{name}.svg"))
        rows.append((f"common/skin/{name}_thumb.png", "160x96", f"common/skin/{name}.svg"))
    header = "# PNG, WIDTHxHEIGHT, SVG, substitutions FROM=>TO; tab-separated. Written by scripts/skin/make_skin.py."
    return "\n".join([header] + ["\t".join(row) for row in rows]) + "\n"
