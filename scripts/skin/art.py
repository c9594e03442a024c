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
def _pad_lights():
    lights = [("light_0", (30, 168, 104, 30), "logo_glow")]
    for column in range(1, 8):
        x = 38 + (column - 1) * 80
        lights.append((f"light_{column}", (x, 4, 64, 12), "bar_glow"))
        lights.append((f"light_{15 - column}", (x, 214, 64, 12), "bar_glow"))
    lights.sort(key=lambda entry: int(entry[0].split("_")[1]))
    return lights


MOUSEPAD = {"size": (620, 230), "lights": _pad_lights()}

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
