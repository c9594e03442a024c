#!/usr/bin/env python3
"""Pings a program's window as a window manager does (for bench/stall_bench.sh).

    wm_ping.py PID OUTPUT [INTERVAL_MS]

Finds the top-level window of process PID on the display in DISPLAY (the one
whose _NET_WM_PID is PID and whose WM_PROTOCOLS lists _NET_WM_PING; a mapped one
before one that is not), and every INTERVAL_MS (default 20) sends it the
window manager's ping: a WM_PROTOCOLS ClientMessage with data[0] _NET_WM_PING,
data[1] a timestamp and data[2] the window. The program answers by sending the
message back to the root window for the window manager (SubstructureRedirect;
Qt 6.4 adds StructureNotify, not SubstructureNotify), so the pinger listens on
the root with StructureNotify (it does not select SubstructureRedirect: only
the window manager may, and the program's windows would no longer map).

OUTPUT is the program's standard output, followed for the phase lines of the
stall meter ("gaming-device: stall <phase> ..."). A ping belongs to the phase
in which it was sent; once every ping of a phase is answered, prints
    wm-ping <phase> longest <ms> median <ms> pings <n> over50 <n>
(longest: the longest time a ping waited for its answer). At SIGTERM or
when the program's window goes, the pings since the last phase line are
printed as the phase "rest". Uses libX11 through ctypes only.
"""
import ctypes
import ctypes.util
import os
import re
import select
import signal
import sys
import time

CREATE_NOTIFY, MAP_NOTIFY, CLIENT_MESSAGE = 16, 19, 33
STRUCTURE_NOTIFY_MASK, SUBSTRUCTURE_NOTIFY_MASK = 1 << 17, 1 << 19
IS_VIEWABLE = 2
XA_CARDINAL = 6
# A ping unanswered this long counts with this wait (the window went, or the program hangs).
GIVE_UP_S = 30.0


class ClientMessage(ctypes.Structure):
    """XClientMessageEvent with its data as five longs."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class WindowAttributes(ctypes.Structure):
    """XWindowAttributes."""
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    ptr, ulong, cint = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    sigs = {
        "XOpenDisplay": (ptr, [ctypes.c_char_p]),
        "XDefaultScreen": (cint, [ptr]),
        "XRootWindow": (ulong, [ptr, cint]),
        "XInternAtom": (ulong, [ptr, ctypes.c_char_p, cint]),
        "XSelectInput": (cint, [ptr, ulong, ctypes.c_long]),
        "XQueryTree": (cint, [ptr, ulong, ctypes.POINTER(ulong), ctypes.POINTER(ulong),
                              ctypes.POINTER(ctypes.POINTER(ulong)), ctypes.POINTER(ctypes.c_uint)]),
        "XGetWindowProperty": (cint, [ptr, ulong, ulong, ctypes.c_long, ctypes.c_long, cint, ulong,
                                      ctypes.POINTER(ulong), ctypes.POINTER(cint), ctypes.POINTER(ulong),
                                      ctypes.POINTER(ulong), ctypes.POINTER(ctypes.c_void_p)]),
        "XGetWMProtocols": (cint, [ptr, ulong, ctypes.POINTER(ctypes.POINTER(ulong)), ctypes.POINTER(cint)]),
        "XGetWindowAttributes": (cint, [ptr, ulong, ctypes.POINTER(WindowAttributes)]),
        "XSendEvent": (cint, [ptr, ulong, cint, ctypes.c_long, ptr]),
        "XFlush": (cint, [ptr]),
        "XSync": (cint, [ptr, cint]),
        "XPending": (cint, [ptr]),
        "XNextEvent": (cint, [ptr, ptr]),
        "XConnectionNumber": (cint, [ptr]),
        "XFree": (cint, [ptr]),
    }
    for name, (restype, argtypes) in sigs.items():
        getattr(x11, name).restype = restype
        getattr(x11, name).argtypes = argtypes
    return x11


class Pinger:
    def __init__(self, pid, output, interval_ms):
        self.x11 = load_x11()
        # A window may go between two requests: its errors are not fatal.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.error_handler = handler_type(lambda display, error: 0)
        self.x11.XSetErrorHandler(self.error_handler)
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("wm_ping: cannot open the display")
        self.root = self.x11.XRootWindow(self.display, self.x11.XDefaultScreen(self.display))
        atom = lambda name: self.x11.XInternAtom(self.display, name, 0)
        self.wm_protocols = atom(b"WM_PROTOCOLS")
        self.net_wm_ping = atom(b"_NET_WM_PING")
        self.net_wm_pid = atom(b"_NET_WM_PID")
        # Qt 6.4 sends the answer with StructureNotify|SubstructureRedirect (not
        # SubstructureNotify): it reaches the window manager, and a client that
        # selects StructureNotify on the root. SubstructureNotify brings the
        # program's windows as they come.
        self.x11.XSelectInput(self.display, self.root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.display)
        self.pid = pid
        self.output = output
        self.output_at = 0
        self.interval = interval_ms / 1000.0
        self.window = 0
        self.window_viewable = False
        self.started = time.monotonic()
        self.sent = {}       # timestamp -> (send time, phase index)
        self.phases = []     # name (None until its line came), waits, pings open, printed
        self.new_phase()
        self.stamp = 0
        self.event = ctypes.create_string_buffer(192)  # XEvent is 24 longs

    def new_phase(self):
        self.phases.append({"name": None, "waits": [], "open": 0, "printed": False})

    def pid_of(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self.net_wm_pid, 0, 1, 0, XA_CARDINAL,
                                       ctypes.byref(actual_type), ctypes.byref(actual_format),
                                       ctypes.byref(items), ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        try:
            if not data.value or items.value < 1 or actual_format.value != 32:
                return None
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        finally:
            if data.value:
                self.x11.XFree(data)

    def takes_ping(self, window):
        protocols, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_int()
        if not self.x11.XGetWMProtocols(self.display, window, ctypes.byref(protocols), ctypes.byref(count)):
            return False
        try:
            return any(protocols[i] == self.net_wm_ping for i in range(count.value))
        finally:
            self.x11.XFree(protocols)

    def find_window(self):
        """The program's top-level that takes pings, a mapped one first."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        best = None
        for window in windows:
            if self.pid_of(window) != self.pid or not self.takes_ping(window):
                continue
            attributes = WindowAttributes()
            if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
                continue
            viewable = attributes.map_state == IS_VIEWABLE
            area = attributes.width * attributes.height
            if best is None or (viewable, area) > best[0]:
                best = ((viewable, area), window)
        if best and (best[1] != self.window and (best[0][0] or not self.window_viewable)):
            self.window, self.window_viewable = best[1], best[0][0]
            print("wm-ping window 0x%x %s after %.0f ms" % (self.window, "mapped" if self.window_viewable
                                                             else "not yet mapped",
                                                             (time.monotonic() - self.started) * 1000),
                  flush=True)

    def ping(self):
        self.stamp = (self.stamp + 1) & 0xffffffff
        message = ClientMessage.from_buffer(self.event)
        ctypes.memset(self.event, 0, len(self.event))
        message.type = CLIENT_MESSAGE
        message.window = self.window
        message.message_type = self.wm_protocols
        message.format = 32
        message.data[0] = self.net_wm_ping
        message.data[1] = self.stamp
        message.data[2] = self.window
        self.x11.XSendEvent(self.display, self.window, 0, 0, self.event)
        self.x11.XFlush(self.display)
        self.sent[self.stamp] = (time.monotonic(), len(self.phases) - 1)
        self.phases[-1]["open"] += 1

    def answered(self, stamp, now):
        sent = self.sent.pop(stamp, None)
        if sent is None:
            return
        phase = self.phases[sent[1]]
        phase["waits"].append(now - sent[0])
        phase["open"] -= 1

    def read_events(self):
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, self.event)
            message = ClientMessage.from_buffer(self.event)
            if message.type == CLIENT_MESSAGE and message.message_type == self.wm_protocols and \
                    message.data[0] == self.net_wm_ping:
                self.answered(message.data[1] & 0xffffffff, time.monotonic())
            elif message.type in (CREATE_NOTIFY, MAP_NOTIFY) and not self.window_viewable:
                self.find_window()

    def follow_output(self):
        try:
            with open(self.output, "rb") as out:
                out.seek(self.output_at)
                text = out.read()
        except OSError:
            return
        end = text.rfind(b"\n") + 1
        self.output_at += end
        for line in text[:end].decode(errors="replace").splitlines():
            found = re.match(r"gaming-device: stall (\S+) ", line)
            if found:
                self.phases[-1]["name"] = found.group(1)
                self.new_phase()

    def report(self, final):
        now = time.monotonic()
        for stamp, (when, _) in list(self.sent.items()):
            if final or now - when > GIVE_UP_S:
                self.answered(stamp, now)
        for phase in self.phases:
            if phase["printed"] or phase["open"] > 0 or (phase["name"] is None and not final):
                continue
            phase["printed"] = True
            waits = sorted(phase["waits"])
            name = phase["name"] or "rest"
            if not waits:
                print("wm-ping %s longest n/a median n/a pings 0 over50 0" % name, flush=True)
                continue
            half = len(waits) // 2
            median = waits[half] if len(waits) % 2 else (waits[half - 1] + waits[half]) / 2
            print("wm-ping %s longest %.1f median %.1f pings %d over50 %d"
                  % (name, waits[-1] * 1000, median * 1000, len(waits), sum(w > 0.05 for w in waits)), flush=True)

    def alive(self):
        try:
            os.kill(self.pid, 0)
            return True
        except OSError:
            return False

    def run(self):
        stop = []
        signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
        signal.signal(signal.SIGINT, lambda *_: stop.append(True))
        fd = self.x11.XConnectionNumber(self.display)
        next_ping = time.monotonic()
        while not stop and self.alive():
            if not self.window_viewable:
                self.find_window()
            now = time.monotonic()
            if self.window and now >= next_ping:
                self.ping()
                next_ping += self.interval
                if next_ping < now:
                    next_ping = now + self.interval
            self.read_events()
            self.follow_output()
            self.report(False)
            wait = max(0.0, min(next_ping - time.monotonic(), 0.005 if not self.window else 1.0))
            try:
                select.select([fd], [], [], wait)
            except InterruptedError:
                pass
        self.read_events()
        self.follow_output()
        self.report(True)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: wm_ping.py PID OUTPUT [INTERVAL_MS]")
    Pinger(int(sys.argv[1]), sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 20.0).run()


if __name__ == "__main__":
    main()
