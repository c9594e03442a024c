#!/usr/bin/python3
"""The desktop program on a Wayland compositor that takes input from clients.

    run_wayland_input_test.py PROGRAM

weston's headless backend has no seat: no key reaches a window there. sway's
headless backend has one, and wtype types on it through the compositor's
virtual keyboard. On sway (run as an unprivileged user when the test runs as
root: sway refuses to run as root), with a session bus of its own, the
accessibility bus and a StatusNotifierItem watcher served here:
  - keys sent through the compositor: Tab until the function tabs have the
    focus, Down chooses the next tab (read back over AT-SPI as a screen reader
    would);
  - the tray: the program's icon registers with the watcher over D-Bus (no X
    anywhere), its menu is served on the bus, and its "Exit" ends the program
    cleanly.
Exit status 77 (skipped) without sway, wtype, dbus-daemon or Debian's pyatspi.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """
<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
</interface></node>
"""


def fail(message, *logs):
    print("FAILED: " + message)
    for log in logs:
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                sys.stdout.write("--- %s\n%s\n" % (os.path.basename(log), f.read()[-3000:]))
    sys.exit(1)


def wait_for(condition, seconds):
    limit = time.monotonic() + seconds
    while time.monotonic() < limit:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


class Watcher:
    """A StatusNotifierItem watcher with a host, as a desktop's panel serves it."""

    def __init__(self, Gio, GLib, address):
        self.Gio, self.GLib = Gio, GLib
        self.items = []
        self.ready = threading.Event()
        self.loop = GLib.MainLoop()
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.connection.register_object("/StatusNotifierWatcher", info, self.call, self.get, None)
        Gio.bus_own_name_on_connection(self.connection, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: self.ready.set(), None)
        threading.Thread(target=self.loop.run, daemon=True).start()

    def call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            name = params.unpack()[0]
            # An item may give its object path only: the service is then the caller.
            self.items.append(sender if name.startswith("/") else name)
        invocation.return_value(None)

    def get(self, connection, sender, path, interface, prop):
        GLib = self.GLib
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def property(self, service, path, interface, name):
        reply = self.connection.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                                          self.GLib.Variant("(ss)", (interface, name)), None,
                                          self.Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    def menu_item(self, service, path, label):
        """The id of the menu entry that reads label."""
        reply = self.connection.call_sync(service, path, "com.canonical.dbusmenu", "GetLayout",
                                          self.GLib.Variant("(iias)", (0, -1, [])), None,
                                          self.Gio.DBusCallFlags.NONE, 5000, None)
        stack = [reply.unpack()[1]]
        while stack:
            ident, props, children = stack.pop()
            if props.get("label", "").replace("&", "") == label:
                return ident
            stack.extend(children)
        return None

    def click(self, service, path, ident):
        self.connection.call_sync(service, path, "com.canonical.dbusmenu", "Event",
                                  self.GLib.Variant("(isvu)", (ident, "clicked", self.GLib.Variant("s", ""), 0)),
                                  None, self.Gio.DBusCallFlags.NONE, 5000, None)


def main():
    program = sys.argv[1]
    for tool in ("sway", "wtype", "dbus-daemon", "/usr/libexec/at-spi-bus-launcher"):
        if not shutil.which(tool):
            print(tool + " is missing (scripts/install-deps.sh installs it)")
            return SKIP
    try:
        import gi  # noqa: F401
        from gi.repository import Gio, GLib
    except ImportError:
        print("Debian's python3-gi is missing")
        return SKIP

    root = tempfile.mkdtemp(prefix="gd-wayland-input-")
    children = []
    try:
        os.chmod(root, 0o711)
        sway_run = os.path.join(root, "sway-run")
        run = os.path.join(root, "run")
        os.makedirs(run, mode=0o700)
        os.makedirs(sway_run, mode=0o700)
        config = os.path.join(root, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1600x1000\n")
        os.chmod(config, 0o644)
        sway_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": sway_run, "XDG_RUNTIME_DIR": sway_run,
                    "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        sway = ["sway", "-c", config]
        if os.geteuid() == 0:
            os.chown(sway_run, 65534, 65534)
            sway = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + sway
        sway_log = os.path.join(root, "sway.log")
        children.append(subprocess.Popen(sway, env=sway_env, stdout=open(sway_log, "w"), stderr=subprocess.STDOUT))
        socket = wait_for(lambda: next((os.path.join(sway_run, n) for n in sorted(os.listdir(sway_run))
                                        if n.startswith("wayland-") and not n.endswith(".lock")), None), 15)
        if not socket:
            fail("sway did not start", sway_log)

        read_end, write_end = os.pipe()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % write_end],
                               pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(bus)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            address = f.readline().strip()
        if not address:
            fail("dbus-daemon did not start")

        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=run,
                   XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_DATA_HOME=os.path.join(root, "data"),
                   HOME=root, DBUS_SESSION_BUS_ADDRESS=address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", LANG="C.UTF-8")
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=address)
        os.environ.pop("DISPLAY", None)
        watcher = Watcher(Gio, GLib, address)
        if not watcher.ready.wait(10):
            fail("the watcher did not get its name")

        # A keyboard on the seat for the whole run: each wtype below adds its own for its keys
        # and takes it away after, and a client without a keyboard at that moment gets none.
        wtype_env = dict(env)
        children.append(subprocess.Popen(["wtype", "-s", "3600000"], env=wtype_env))
        time.sleep(0.5)

        log = os.path.join(root, "program.log")
        app = subprocess.Popen([program, "--simulate", "mouse"], env=env, stdout=open(log, "w"),
                               stderr=subprocess.STDOUT)
        children.append(app)

        # The tray icon, on the bus alone.
        if not wait_for(lambda: watcher.items, 30):
            fail("the tray icon never registered with the watcher", log)
        service = watcher.items[0]
        status = watcher.property(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Status")
        if status != "Active":
            fail("the tray icon's status is %r" % status, log)

        # Keys through the compositor, read back as a screen reader reads them.
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "journeys"))
        import atspi_probe
        atspi_probe.APP = "Gaming device"

        def find(role, name):
            return atspi_probe.handle({"op": "find", "role": role, "name": name})

        if not wait_for(lambda: find("radio button", "Lighting").get("found"), 30):
            fail("the function tabs never showed on the accessibility bus", log)
        for _ in range(120):
            if "focused" in find("radio button", "Lighting").get("states", []):
                break
            subprocess.run(["wtype", "-k", "Tab"], env=wtype_env, check=True, timeout=10)
            time.sleep(0.1)
        else:
            fail("Tab sent through the compositor never reached the function tabs", log, sway_log)
        subprocess.run(["wtype", "-k", "Down"], env=wtype_env, check=True, timeout=10)
        if not wait_for(lambda: "checked" in find("radio button", "Keys").get("states", []), 10):
            fail("Down sent through the compositor did not choose the next tab", log)

        # The tray menu's "Exit" ends the program.
        menu = watcher.property(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Menu")
        if menu in ("", "/", "/NO_DBUSMENU"):
            fail("the tray icon serves no menu on the bus (%s)" % menu, log)
        ident = watcher.menu_item(service, menu, "Exit")
        if ident is None:
            fail("the tray menu on the bus has no \"Exit\"", log)
        watcher.click(service, menu, ident)
        try:
            code = app.wait(30)
        except subprocess.TimeoutExpired:
            fail("\"Exit\" from the tray menu did not end the program", log)
        if code != 0:
            fail("the program ended with %d" % code, log)
        print("keys through the compositor chose a tab; the tray icon and its menu worked over D-Bus")
        return 0
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
