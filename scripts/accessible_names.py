#!/usr/bin/python3
"""Lists the controls of the desktop program that a screen reader cannot name.

    /usr/bin/python3 scripts/accessible_names.py [--bin build-test/bin] [--language en|cn] [--all] [--list]

Starts `gaming-device --demo` on a desktop of its own (Xvfb, a session bus and,
through it, the accessibility bus; folders in a temporary directory, nothing of
the user's touched), walks its accessible tree over AT-SPI and prints, per role,
how many controls a user can act on have a name. --list prints every unnamed one
with its path in the tree; --all also counts the controls of pages not on view.
Needs Debian's python3-pyatspi and at-spi2-core (scripts/install-deps.sh).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ACTIONABLE = ("push button", "toggle button", "check box", "radio button", "slider", "spin button", "text",
              "password text", "combo box", "page tab", "list item", "table cell", "menu item")
LANGUAGE_IDS = {"en": 1033, "cn": 2052}


def start_reporting(argv, env):
    """Starts argv with {fd} replaced by a pipe; the first line it writes there."""
    read_end, write_end = os.pipe()
    argv = [a.replace("{fd}", str(write_end)) for a in argv]
    process = subprocess.Popen(argv, env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write_end)
    line = b""
    with os.fdopen(read_end, "rb") as reader:
        while not line.endswith(b"\n"):
            c = reader.read(1)
            if not c:
                break
            line += c
    return process, line.decode().strip()


def application(pyatspi, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(pyatspi, root, showing_only):
    stack = [(root, root.name or root.getRoleName())]
    while stack:
        node, path = stack.pop()
        try:
            showing = node.getState().contains(pyatspi.STATE_SHOWING)
            role = node.getRoleName()
            count = node.childCount
        except Exception:
            continue
        if showing_only and node is not root and not showing and role not in ("frame", "dialog", "window"):
            continue
        yield node, role, path
        for i in reversed(range(count)):
            child = node.getChildAtIndex(i)
            if child is not None:
                stack.append((child, path + "/" + (child.name or "%s#%d" % (child.getRoleName(), i))))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--bin", default=os.path.join(root, "build-test", "bin"))
    parser.add_argument("--language", choices=sorted(LANGUAGE_IDS), default="en")
    parser.add_argument("--all", action="store_true", help="also the controls of pages not on view")
    parser.add_argument("--list", action="store_true", help="print every unnamed control")
    parser.add_argument("--dump", action="store_true", help="print every control counted with its name")
    parser.add_argument("--settle", type=float, default=4.0, help="seconds to let the products show")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="gd-names-")
    env = dict(os.environ)
    for folder in ("run", "config/Gaming device", "data", "home"):
        os.makedirs(os.path.join(work, folder), mode=0o700, exist_ok=True)
    with open(os.path.join(work, "config/Gaming device/settings.json"), "w") as f:
        json.dump({"LANGUAGE": LANGUAGE_IDS[args.language]}, f)
    env.update(XDG_RUNTIME_DIR=os.path.join(work, "run"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"), HOME=os.path.join(work, "home"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)
    children = []
    try:
        xvfb, display = start_reporting(["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1600x1000x24",
                                         "-nolisten", "tcp"], env)
        children.append(xvfb)
        bus, address = start_reporting(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                        "--print-address={fd}"], env)
        children.append(bus)
        if not display or not address:
            sys.exit("Xvfb or dbus-daemon did not start")
        env.update(DISPLAY=":" + display, DBUS_SESSION_BUS_ADDRESS=address)
        program = subprocess.Popen([os.path.join(args.bin, "gaming-device"), "--demo"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(program)
        # pyatspi finds the accessibility bus through the session bus it is given.
        os.environ.update(DISPLAY=env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=address)
        import pyatspi
        app = None
        limit = time.monotonic() + 30
        while app is None and time.monotonic() < limit:
            time.sleep(0.5)
            app = application(pyatspi, "Gaming device")
        if app is None:
            sys.exit("the program did not show on the accessibility bus")
        time.sleep(args.settle)
        named, total, unnamed = {}, {}, []
        for node, role, path in walk(pyatspi, app, not args.all):
            if role not in ACTIONABLE:
                continue
            total[role] = total.get(role, 0) + 1
            if args.dump:
                print("%s: %s" % (role, node.name))
            if (node.name or "").strip():
                named[role] = named.get(role, 0) + 1
            else:
                try:
                    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    where = " at %d,%d %dx%d" % (ext.x, ext.y, ext.width, ext.height)
                except NotImplementedError:
                    where = ""
                showing = node.getState().contains(pyatspi.STATE_SHOWING)
                unnamed.append("%s%s%s%s" % (path, where, "" if showing else " (not showing)",
                                             " [%s]" % node.description if node.description else ""))
        for role in sorted(total):
            print("%-14s %4d of %4d named" % (role, named.get(role, 0), total[role]))
        print("%-14s %4d of %4d named, %d unnamed" % ("all", sum(named.values()), sum(total.values()), len(unnamed)))
        if args.list:
            for path in unnamed:
                print("unnamed:", path)
    finally:
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
