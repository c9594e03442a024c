#!/usr/bin/env python3
"""A lighting program flooding the SDK server (for bench/stall_bench.sh).

    sdk_flood.py PORT [RATE]

Connects to 127.0.0.1 on PORT or one of the ten after it (the first that
answers as an SDK server), reads the first controller's LED count and sends
UPDATELEDS for every LED of it RATE times a second (60), each update in a new
colour, reading and dropping what the server sends, until SIGTERM. Prints
"flood ready <port> <leds>" once it streams and, at the end, "flood sent <n>
updates in <s> s".
"""
import select
import signal
import socket
import struct
import sys
import time

MAGIC = b"ORGB"


def packet(index, ident, data=b""):
    return MAGIC + struct.pack("<III", index, ident, len(data)) + data


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise ConnectionError("the server closed the connection")
        data += part
    return data


def answer(sock, ident):
    """The data of the next packet with id ident (others are dropped)."""
    while True:
        header = read_exact(sock, 16)
        if header[:4] != MAGIC:
            raise ConnectionError("not an SDK server")
        _, got, size = struct.unpack("<III", header[4:])
        data = read_exact(sock, size)
        if got == ident:
            return data


class Block:
    """Reads a controller block at protocol version 0."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        value = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return value[0] if len(value) == 1 else value

    def skip(self, size):
        self.at += size

    def string(self):
        self.skip(self.take("H"))

    def led_count(self):
        self.take("I")  # size
        self.take("i")  # type
        for _ in range(5):  # name, description, version, serial, location
            self.string()
        modes = self.take("H")
        self.take("i")
        for _ in range(modes):
            self.string()
            self.take("iIIIIIIII")  # value, flags, speed min/max, colours min/max, speed, direction, colour mode
            self.skip(4 * self.take("H"))
        for _ in range(self.take("H")):
            self.string()
            self.take("iIII")
            self.skip(self.take("H"))  # the matrix
        return self.take("H")


def connect(first_port):
    for port in range(first_port, first_port + 11):
        try:
            sock = socket.create_connection(("127.0.0.1", port), timeout=2)
            sock.sendall(packet(0, 0))
            count = struct.unpack("<I", answer(sock, 0))[0]
            return sock, port, count
        except OSError:
            continue
    sys.exit("sdk_flood: no SDK server on ports %d to %d" % (first_port, first_port + 10))


def main():
    first_port = int(sys.argv[1])
    rate = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    deadline = time.monotonic() + 60
    while True:
        sock, port, count = connect(first_port)
        if count > 0:
            break
        sock.close()
        if time.monotonic() > deadline:
            sys.exit("sdk_flood: the server lists no controller")
        time.sleep(0.2)
    sock.sendall(packet(0, 1))
    leds = Block(answer(sock, 1)).led_count()
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    sock.setblocking(False)
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    sock.sendall(packet(0, 1100))  # SETCUSTOMMODE
    print("flood ready %d %d" % (port, leds), flush=True)
    sent = 0
    start = next_at = time.monotonic()
    while not stop:
        colour = struct.pack("<BBBB", sent % 256, (sent * 7) % 256, 0x40, 0)
        body = struct.pack("<H", leds) + colour * leds
        try:
            sock.sendall(packet(0, 1050, struct.pack("<I", 4 + len(body)) + body))
        except BlockingIOError:
            pass  # the server reads slower than we send: this update is dropped
        sent += 1
        while select.select([sock], [], [], 0)[0]:
            if not sock.recv(65536):
                stop.append(True)
                break
        next_at += 1.0 / rate
        time.sleep(max(0.0, next_at - time.monotonic()))
    print("flood sent %d updates in %.1f s" % (sent, time.monotonic() - start), flush=True)


if __name__ == "__main__":
    main()
