#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from the program's own
DefaultData and skin files and small hand-made inputs. Parts of one input are
joined by NUL bytes (see FuzzSupport.h). Run from anywhere; the files are
checked in, so run it again only when the formats change."""
import json
import pathlib
import shutil
import struct

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"
default = root / "DefaultData"
skin = root / "skin"


def text(path):
    return path.read_bytes()


def js(value):
    return json.dumps(value, indent=1).encode()


def compact(value):
    return json.dumps(value, separators=(",", ":")).encode()


def put(target, name, *parts):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(b"\0".join(parts))


def small_language(path, count):
    """The head of a language table: its first count texts."""
    lines = text(path).splitlines(keepends=True)
    head = [l for l in lines if not l.strip().startswith(b"<Text")]
    texts = [l for l in lines if l.strip().startswith(b"<Text")][:count]
    return b"".join(head[:-1] + texts + head[-1:])


shutil.rmtree(corpus, ignore_errors=True)

# Language tables and the list naming them.
put("fuzz_language_table", "en", small_language(skin / "lan_en.xml", 12), text(default / "Language.config"))
put("fuzz_language_table", "cn", small_language(skin / "lan_cn.xml", 12), text(default / "Language.config"))
put("fuzz_language_table", "escaped",
    b'<?xml version="1.0" encoding="UTF-8"?>\n<Language><Text key="a">x &amp; &lt;y&gt;</Text>'
    b'<Text key="a">twice</Text><Text>no key</Text></Language>',
    js({"Language": [{"Language_ID": 1, "Language_file": "../lan_test.xml", "Language_name": "up"},
                     {"Language_ID": "2", "Language_file": "lan_test.xml", "Language_text": "a"}]}))

# The resource index.
put("fuzz_resource_index", "res.xml", text(skin / "res.xml"))
put("fuzz_resource_index", "outside",
    b'<Resources><Resource name="A" file="XML/out/secret.xml"/><Resource name="B" file="../x.xml"/>'
    b'<Resource name="C" file="linked.xml"/><Resource name="D" file="dangling.xml"/>'
    b'<Resource name="E" file="/etc/passwd"/><Resource name="A" file="XML/MainWnd.xml"/></Resources>')

# Layouts: the program's small ones, sub-layouts, unknown classes, nesting.
put("fuzz_layout", "menu", text(skin / "XML" / "menu.xml"), b"")
put("fuzz_layout", "msgwnd", text(skin / "XML" / "MsgWnd.xml"), b"")
sub = b'<ui><widget class="QWidget" name="sub"><widget class="QLabel" name="l"/></widget></ui>'
put("fuzz_layout", "sublayouts",
    b'<ui><widget class="QWidget" name="root"><layout class="QVBoxLayout"><item>'
    b'<widget class="SubLayoutUI" name="a"/></item><item><widget class="OtherSubLayoutUI" name="b"/></item>'
    b'<item><widget class="FuzzControlUI" name="c"/></item><item><widget class="NoSuchUI" name="d"/></item>'
    b'</layout></widget></ui>', sub)
put("fuzz_layout", "self", b'<ui><widget class="QWidget"><widget class="SelfLayoutUI" name="me"/></widget></ui>', sub)
deep = b"".join(b'<widget class="QFrame" name="f%d">' % i for i in range(40)) + b"</widget>" * 40
put("fuzz_layout", "deep", b"<ui>" + deep + b"</ui>", b"")

# Profiles: the factory profiles of the kinds (the keyboard's is large: a cut one).
mouse = compact(json.loads(text(default / "mouse.Json")))
put("fuzz_profile", "mouse", mouse, mouse)
put("fuzz_profile", "mousepad", compact(json.loads(text(default / "MousePad.Json"))), mouse)
put("fuzz_profile", "headset", compact(json.loads(text(default / "HD.Json"))), b"")


def cut(value, keep):
    """The value with every list cut to its first keep items."""
    if isinstance(value, list):
        return [cut(v, keep) for v in value[:keep]]
    if isinstance(value, dict):
        return {k: cut(v, keep) for k, v in value.items()}
    return value


put("fuzz_profile", "keyboard-cut", compact(cut(json.loads(text(default / "keyboard.Json")), 12)), mouse)
put("fuzz_profile", "empty-device", js({"Device": [{}, {"KeyList": [{"KeyType": 9}]}]}), mouse)

# Profile lists with the profile they name.
profile_list = {"profilelist": [{"profileUUID": "2024_01_01_00_00_00_000", "profileislink": 0,
                                 "profilelinkmame": "", "profilename": "profile1"}], "profileselect": 0}
put("fuzz_profile_list", "one", js(profile_list), mouse, mouse)
put("fuzz_profile_list", "odd",
    js({"profilelist": [{"profileUUID": "../x", "profilename": "a"}, {"profileUUID": 7},
                        {"profileUUID": "2024_01_01_00_00_00_000", "profilename": "profile1"}],
        "profileselect": 9}), b"{", b"[]")

# Macros: a list, the macro it names, a file to import.
events = {"Events": [{"Type": 1, "Action": "down", "Button": 1, "Delay": "10"},
                     {"Type": 1, "Action": "up", "Button": 1, "Delay": "0"},
                     {"Type": 4, "Action": "down", "Button": 3, "Delay": "5"},
                     {"Type": 5, "Action": "up", "Button": 12, "Delay": "80"}]}
macro_list = {"MacroInfo": [{"Guid": "2024_01_01_00_00_00_000", "MacroName": "macro_1"}]}
put("fuzz_macro", "one", js(macro_list), js(events), js(events))
put("fuzz_macro", "odd",
    js({"MacroInfo": [{"Guid": "../../etc/x", "MacroName": "a"}, {"Guid": 3},
                      {"Guid": "2024_01_01_00_00_00_000", "MacroName": "macro_1"}]}),
    js({"Events": [{"Type": 99, "Delay": "-5"}, {"Delay": "99999999999"}]}), b"{}")

# Macro files to import: the program's own, and numbers beyond what a field holds.
put("fuzz_macro_file_check", "program", js({"MacroName": "Reload", "Guid": "2024_01_01_00_00_00_000",
                                            "Version": 64, **events}))
put("fuzz_macro_file_check", "integers",
    compact({"MacroName": "jump", "Events": [{"Type": 10, "Action": "Down", "Button": 4, "Delay": 120},
                                             {"Type": 9, "Action": "up", "Button": 2, "Delay": 70000}]}))
for name, field in {"type_2_63": "Type", "button_u64_max": "Button", "delay_2_63": "Delay"}.items():
    value = 2 ** 63 if name.endswith("63") else 2 ** 64 - 1
    put("fuzz_macro_file_check", name,
        compact({"Events": [dict({"Type": 1, "Action": "down", "Button": 1, "Delay": "0"}, **{field: value})]}))
put("fuzz_macro_file_check", "odd_numbers",
    b'{"MacroName":"a/b","Events":[{"Type":1.0,"Action":"up","Button":1e2,"Delay":1e30},'
    b'{"Type":-1,"Button":-9223372036854775808,"Delay":-1}]}')
put("fuzz_macro_file_check", "not_macro", b"[1,2,3]")
put("fuzz_macro_file_check", "empty_events", compact({"MacroName": "x" * 300, "Events": []}))

# Lighting: configuration, effect file, effect table, colour options.
light_config = {"LightInfo": [[{"LightName": "a"}, {"LightName": "b", "Guid": "2024_01_01_00_00_00_000"}]] * 2}
effect = {"LEDEffectList": [{"LEDREGMode": 1, "LEDDirection": 5, "red": 300, "green": 2, "blue": 3,
                             "Time": 70, "Cyle": 2}, {"LEDREGMode": 2, "Time": 0, "Cyle": -2}]}
put("fuzz_light", "default", js(light_config), js(effect), text(default / "default_light.json"),
    text(default / "color_option_info.config"))
put("fuzz_light", "odd", js({"LightInfo": [{"Guid": "../x"}]}), js({"LEDEffectList": [{"Time": -1}]}),
    js({"Light": [[]]}), js({"ColorList": []}))

# Update server replies.
for name, reply in {
    "full": {"name": "MS", "version": "0106", "version_name": "1.6", "path": "http://h/ms.bin", "device_id": 5},
    "same": {"name": "MS", "version": "0105"},
    "hex": {"name": "MS", "version": "0a00"},
    "path": {"name": "../../x", "version": "ffff", "path": "http://h/../../a.bin"},
}.items():
    put("fuzz_update_reply", name, json.dumps(reply).encode())

# Emulator state files: one product each (a whole file is 46 kB), and a refused one.
def area(size, start):
    return bytes((start + i) % 256 for i in range(size)).hex()


put("fuzz_sim_state", "headset", js({"version": 1, "memories": {"headset": {
    "info": area(34, 1), "lights": area(84, 2), "params": area(512, 3), "power": area(6, 4)}}}))
put("fuzz_sim_state", "mousepad-mouse-info", js({"version": 1, "memories": {
    "mousepad": {"info": area(34, 5), "params": area(512, 6), "power": area(6, 7)},
    "mouse": {"info": area(34, 8), "power": area(6, 9)}}}))
put("fuzz_sim_state", "short-area", js({"version": 1, "memories": {"mouse": {"params": "00" * 3}}}))
put("fuzz_sim_state", "unknown", js({"version": 1, "memories": {"toaster": {"params": "00"}}}))
put("fuzz_sim_state", "empty", js({"version": 1, "memories": {}}))

# Report descriptors (little-endian length, descriptor) and input reports
# (length byte, report): a mouse with a report ID, a keyboard bitmap, a
# consumer collection of 16-bit codes and a vendor collection of command frames.
mouse_descriptor = bytes.fromhex(
    "05010902a1010901a100850105091901290515002501950575018102950175038101"
    "0501093009311601802aff7f751095028106093815817f2581750895018106c0c0")
keyboard_descriptor = bytes.fromhex(
    "05010906a1018501050719e029e7150025017501950881021900297715002501750195788102c0")
consumer_descriptor = bytes.fromhex("050c0901a1018503150026ff0319002aff03751095018100c0")
vendor_descriptor = bytes.fromhex("061cff0992a101850409017508954015002600ff8100090195409100c0")


def descriptor_input(descriptor, *reports):
    out = struct.pack("<H", len(descriptor)) + descriptor
    for report in reports:
        out += bytes([len(report)]) + report
    return out


put("fuzz_report_descriptor", "mouse", descriptor_input(mouse_descriptor, bytes.fromhex("01011000f0ff01"),
                                                         bytes.fromhex("011f00800080ff")))
put("fuzz_report_descriptor", "keyboard", descriptor_input(keyboard_descriptor, bytes([1, 0x02]) + bytes(15),
                                                           bytes([1, 0xFF]) + b"\xff" * 15))
put("fuzz_report_descriptor", "all", descriptor_input(mouse_descriptor + keyboard_descriptor.replace(
    b"\x85\x01", b"\x85\x02") + consumer_descriptor + vendor_descriptor, bytes.fromhex("0301020304"),
    bytes.fromhex("02000400000000000000000000000000ff"), bytes([4]) + bytes(64)))
put("fuzz_report_descriptor", "nested", descriptor_input(bytes.fromhex("a101" * 20 + "c0" * 20)))

# Control requests.
for name, line in {"plug": b"plug mouse\n", "unplug": b"unplug mouse,keyboard-receiver\n",
                   "status": b"status\n", "status-kinds": b"status mouse,headset", "bad": b"plug toaster"}.items():
    put("fuzz_sim_control", name, line)

# Recoil files.
put("fuzz_shoot", "factory_gun0.Shoot", text(default / "ShootData_0.Shoot"))
put("fuzz_shoot", "empty_events", compact({"Events": []}))
put("fuzz_shoot", "events_not_array", compact({"Events": 7}))
put("fuzz_shoot", "not_object", b"[1,2,3]")
factory_gun0 = json.loads(text(default / "ShootData_0.Shoot"))
put("fuzz_shoot", "two_bullets", compact({"Events": factory_gun0["Events"][:12]}))
put("fuzz_shoot", "bullet_cut_short", compact({"Events": factory_gun0["Events"][:8]}))
put("fuzz_shoot", "unknown_action", compact({"Events": [dict(e, Action="sideways") if i == 2 else e
                                                        for i, e in enumerate(factory_gun0["Events"][:6])]}))

# Session-bus arguments: wparam, lparam (little-endian) and the game message's name.
for name, (wparam, lparam, message) in {"kill_effect3": (0, 3, b"Game_Kill"),
                                        "wparam7": (7, 0xFFFFFFFF, b"Game_Start"),
                                        "bad_utf8_name": (0, 0, b"Game_\xc3\x28")}.items():
    put("fuzz_bus_arguments", name, struct.pack("<II", wparam, lparam) + message)

# SDK client streams: a first byte for the size of the pieces the stream comes
# in, then packets ("ORGB", index, id, size, data). One stream per version with
# every client packet, and one per packet id.
def sdk_string(text):
    return struct.pack("<H", len(text) + 1) + text + b"\0"


def sdk_packet(pid, data=b"", index=0):
    return b"ORGB" + struct.pack("<III", index, pid, len(data)) + data


def sdk_sized(data):
    """Data led by its own size (the size counts itself)."""
    return struct.pack("<I", len(data) + 4) + data


def sdk_mode(index, version, speed=2, colors=(0xFF,)):
    block = sdk_string(b"Wave") + struct.pack("<iIII", 2, 0x3, 4, 0)
    if version >= 3:
        block += struct.pack("<II", 0, 100)
    block += struct.pack("<III", 0, 0, speed)
    if version >= 3:
        block += struct.pack("<I", 50)
    block += struct.pack("<IIH", 1, 2, len(colors)) + b"".join(struct.pack("<I", c) for c in colors)
    return sdk_sized(struct.pack("<i", index) + block)


def sdk_packets(version):
    leds = sdk_sized(struct.pack("<H", 8) + struct.pack("<I", 0x0000FF) * 8)
    zone = sdk_sized(struct.pack("<IH", 1, 4) + struct.pack("<I", 0x00FF00) * 4)
    return {
        "count": sdk_packet(0),
        "data": sdk_packet(1, struct.pack("<I", version) if version else b"", index=1),
        "name": sdk_packet(50, b"Effects engine\0"),
        "rescan": sdk_packet(140),
        "profiles": sdk_packet(150),
        "save_profile": sdk_packet(151, b"Game\0"),
        "load_profile": sdk_packet(152, b"Default\0"),
        "delete_profile": sdk_packet(153, b"Game\0"),
        "plugins": sdk_packet(200),
        "resize_zone": sdk_packet(1000, struct.pack("<ii", 1, 6)),
        "clear_segments": sdk_packet(1001, struct.pack("<i", 0)),
        "add_segment": sdk_packet(1002, sdk_sized(struct.pack("<i", 0) + sdk_string(b"Seg") + struct.pack("<iII", 1, 0, 2))),
        "update_leds": sdk_packet(1050, leds),
        "update_zone_leds": sdk_packet(1051, zone),
        "update_single_led": sdk_packet(1052, struct.pack("<iI", 2, 0xFFFFFF), index=1),
        "custom_mode": sdk_packet(1100),
        "update_mode": sdk_packet(1101, sdk_mode(1, version, colors=())),
        "save_mode": sdk_packet(1102, sdk_mode(0, version, colors=(0x0000FF,))),
        "unknown": sdk_packet(4242, b"ORGB" + bytes(12)),
    }


for version in (0, 1, 3, 4, 5):
    hello = sdk_packet(40, struct.pack("<I", version)) if version else b""
    put("fuzz_sdk_packet", "session_v%d" % version, bytes([15]) + hello + b"".join(sdk_packets(version).values()))
for name, packet in sdk_packets(5).items():
    put("fuzz_sdk_packet", name + "_v5", bytes([63]) + sdk_packet(40, struct.pack("<I", 5)) + packet)
for version in (0, 3):
    for name in ("data", "update_mode", "save_mode"):
        hello = sdk_packet(40, struct.pack("<I", version)) if version else b""
        put("fuzz_sdk_packet", "%s_v%d" % (name, version), bytes([0]) + hello + sdk_packets(version)[name])
