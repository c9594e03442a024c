#!/usr/bin/env python3
"""Stands in for a notification area on a bare X server (for bench/gui_bench.sh).

Owns the selection "_NET_SYSTEM_TRAY_S<screen>" of the display in DISPLAY, so
that programs find a system tray and hide to it; dock requests are not acted
on (no icon is shown), each is reported as a line "dock <window id>". Prints
"tray ready" once it owns the selection and runs until it is ended by a
signal. Uses libX11 through ctypes only.
"""
import ctypes
import ctypes.util
import sys

CLIENT_MESSAGE = 33
SYSTEM_TRAY_REQUEST_DOCK = 0


class ClientMessage(ctypes.Structure):
    """XClientMessageEvent with its data as five longs."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("tray_owner: cannot open the display")
    screen = x11.XDefaultScreen(display)
    window = x11.XCreateSimpleWindow(display, x11.XRootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0)
    selection = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S%d" % screen, 0)
    x11.XSetSelectionOwner(display, selection, window, 0)
    if x11.XGetSelectionOwner(display, selection) != window:
        sys.exit("tray_owner: another program owns the tray selection")
    x11.XFlush(display)
    opcode = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_OPCODE", 0)
    print("tray ready", flush=True)
    event = ctypes.create_string_buffer(192)  # XEvent is 24 longs
    while True:
        x11.XNextEvent(display, event)
        message = ClientMessage.from_buffer(event)
        if message.type == CLIENT_MESSAGE and message.message_type == opcode and \
                message.data[1] == SYSTEM_TRAY_REQUEST_DOCK:
            print("dock 0x%x" % message.data[2], flush=True)


if __name__ == "__main__":
    main()
