"""The keyboard's key grid: 23 columns by 6 rows of logical key numbers, as
the lighting preview walks them, and how the picture draws each key.

A cell holds a logical key number or None. Keys that the grid holds only as
matrix places without a cap (no key, or keys of other national layouts) are
covered by a neighbour's span instead of being drawn.
"""

COLUMNS = [
    [None, 120, 121, 122, 123, 124],
    [None, 21, 42, 63, 84, 105],
    [0, 22, 43, 64, 102, 106],
    [1, 23, 44, 65, 85, 20],
    [2, 24, 45, 66, 86, 107],
    [3, 25, 46, 67, 87, 126],
    [4, 26, 47, 68, 88, 127],
    [18, 27, 48, 69, 89, 108],
    [5, 28, 49, 70, 90, 128],
    [6, 29, 50, 71, 91, 129],
    [7, 30, 51, 72, 92, 109],
    [8, 31, 52, 73, 93, 125],
    [9, 32, 53, 74, 94, 110],
    [10, 33, 54, 62, 100, 111],
    [11, 34, 55, 75, 19, 130],
    [12, 101, 103, 79, 95, 112],
    [13, 35, 56, 82, 80, 113],
    [14, 36, 57, 83, 96, 114],
    [15, 37, 58, 17, 81, 115],
    [None, 38, 59, 76, 97, 116],
    [None, 39, 60, 77, 98, 104],
    [None, 40, 61, 78, 99, 117],
    [None, 41, 16, 119, 118, 131],
]
ROWS = 6
KEY_COUNT = 170

# Matrix places without a cap of their own on this board.
UNDRAWN = {18, 19, 20, 104, 126, 127, 128, 129, 130, 131,  # no key
           79, 80, 81, 82, 83, 100, 101, 103}                # national-layout keys

# Caps wider or taller than one cell: key -> (first column, last column, rows).
SPANS = {
    108: (5, 9, 1),    # space bar over the empty places beside it
    107: (3, 4, 1),    # left Alt
    112: (14, 15, 1),  # right Ctrl
    95: (13, 15, 1),   # right Shift
    75: (14, 15, 1),   # Enter
    55: (14, 15, 1),   # backslash
    34: (14, 15, 1),   # Backspace
    116: (19, 20, 1),  # keypad 0
    118: (22, 22, 2),  # keypad Enter
}

LEGENDS = {
    0: "Esc", 1: "F1", 2: "F2", 3: "F3", 4: "F4", 5: "F5", 6: "F6", 7: "F7", 8: "F8",
    9: "F9", 10: "F10", 11: "F11", 12: "F12", 13: "PrtSc", 14: "ScrLk", 15: "Pause",
    16: "\u2630", 17: "\u263C",
    21: "`", 22: "1", 23: "2", 24: "3", 25: "4", 26: "5", 27: "6", 28: "7", 29: "8",
    30: "9", 31: "0", 32: "-", 33: "=", 34: "\u232B", 35: "Ins", 36: "Home", 37: "PgUp",
    38: "Num", 39: "/", 40: "*", 41: "-",
    42: "Tab", 43: "Q", 44: "W", 45: "E", 46: "R", 47: "T", 48: "Y", 49: "U", 50: "I",
    51: "O", 52: "P", 53: "[", 54: "]", 55: "\\", 56: "Del", 57: "End", 58: "PgDn",
    59: "7", 60: "8", 61: "9", 62: "#",
    63: "Caps", 64: "A", 65: "S", 66: "D", 67: "F", 68: "G", 69: "H", 70: "J", 71: "K",
    72: "L", 73: ";", 74: "'", 75: "Enter", 76: "4", 77: "5", 78: "6",
    84: "Shift", 85: "Z", 86: "X", 87: "C", 88: "V", 89: "B", 90: "N", 91: "M",
    92: ",", 93: ".", 94: "/", 95: "Shift", 96: "\u2191", 97: "1", 98: "2", 99: "3",
    102: "\\",
    105: "Ctrl", 106: "Win", 107: "Alt", 108: "", 109: "Alt", 110: "Fn", 111: "Menu",
    112: "Ctrl", 113: "\u2190", 114: "\u2193", 115: "\u2192", 116: "0", 117: ".",
    118: "\u21B5", 119: "+",
    120: "G1", 121: "G2", 122: "G3", 123: "G4", 124: "G5", 125: "Win",
}

# Picture geometry in logical pixels.
UNIT = 25          # pitch of one cell
CAP_GAP = 3        # space between two caps
MARGIN_X = 14
MARGIN_Y = 12
ROW0_GAP = 8       # the function row stands apart
CLUSTER_GAP = 10   # between the macro column, main block, arrows and keypad
CLUSTER_AFTER = (0, 15, 18)


def column_x(col):
    gaps = sum(1 for c in CLUSTER_AFTER if col > c)
    return MARGIN_X + col * UNIT + gaps * CLUSTER_GAP


def row_y(row):
    return MARGIN_Y + row * UNIT + (ROW0_GAP if row > 0 else 0)


WIDTH = column_x(22) + UNIT - CAP_GAP + MARGIN_X
HEIGHT = row_y(5) + UNIT - CAP_GAP + MARGIN_Y


def cap_rects():
    """key -> (x, y, w, h) of every drawn cap."""
    rects = {}
    for col, cells in enumerate(COLUMNS):
        for row, key in enumerate(cells):
            if key is None or key in UNDRAWN:
                continue
            first, last, rows = SPANS.get(key, (col, col, 1))
            x = column_x(first)
            w = column_x(last) + UNIT - CAP_GAP - x
            y = row_y(row)
            h = row_y(row + rows - 1) + UNIT - CAP_GAP - y
            rects[key] = (x, y, w, h)
    return rects
