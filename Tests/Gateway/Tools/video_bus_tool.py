#!/usr/bin/env python3
"""The other end of the video bus, written from its byte layout alone.

  video_bus_tool.py read NAME M
      takes the newest frame once and prints what it saw as JSON
  video_bus_tool.py write NAME M WIDTH HEIGHT FORMAT SEED
      creates the bus as writer, publishes one frame whose byte i is
      (7 * i + SEED) mod 256, and prints the state words as JSON

Layout: /dev/shm/NAME of 3 * (M + 12) + 4 bytes; a 32-bit little-endian
state word at 0 (bits 0-1 read slot, 2-3 ready slot, 4-5 write slot, bit 6
new frame); slot i at 4 + i * M holding width, height and bytes per pixel
(32-bit each) and then the pixels. The word is changed by compare-and-swap
(libatomic's, through ctypes).
"""
import ctypes
import hashlib
import json
import mmap
import os
import stat
import struct
import sys

ATOMIC = ctypes.CDLL("libatomic.so.1")
SEQ_CST = 5
CAS = getattr(ATOMIC, "__atomic_compare_exchange_4")
CAS.restype = ctypes.c_bool
CAS.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int, ctypes.c_int]
LOAD = getattr(ATOMIC, "__atomic_load_4")
LOAD.restype = ctypes.c_uint32
LOAD.argtypes = [ctypes.c_void_p, ctypes.c_int]


def pattern(size, seed):
    period = bytes((7 * i + seed) & 255 for i in range(256))
    return (period * (size // 256 + 1))[:size]


class Bus:
    def __init__(self, path, size, create):
        flags = os.O_RDWR | (os.O_CREAT | os.O_EXCL if create else 0)
        self.fd = os.open(path, flags, 0o600)
        if create:
            os.ftruncate(self.fd, size)
        self.map = mmap.mmap(self.fd, size, mmap.MAP_SHARED, mmap.PROT_READ | mmap.PROT_WRITE)
        self.word = ctypes.c_uint32.from_buffer(self.map, 0)
        self.address = ctypes.addressof(self.word)

    def load(self):
        return LOAD(self.address, SEQ_CST)

    def swap(self, change):
        """Compare-and-swap loop; change(word) gives the new word or None."""
        while True:
            old = self.load()
            new = change(old)
            if new is None:
                return old, None
            expected = ctypes.c_uint32(old)
            if CAS(self.address, ctypes.addressof(expected), new, SEQ_CST, SEQ_CST):
                return old, new


def read(name, m):
    path = "/dev/shm/" + name
    info = os.stat(path)
    size = 3 * (m + 12) + 4
    out = {"size": info.st_size, "mode": stat.S_IMODE(info.st_mode)}
    if info.st_size != size:
        print(json.dumps(out))
        return
    bus = Bus(path, size, False)

    def take(w):
        if not w & 64:
            return None
        return ((w >> 4) & 3) << 4 | (w & 3) << 2 | (w >> 2) & 3

    before, after = bus.swap(take)
    out["state_before"] = before
    out["state_after"] = after
    if after is not None:
        slot = after & 3
        offset = 4 + slot * m
        width, height, fmt = struct.unpack_from("<III", bus.map, offset)
        n = width * height * fmt
        out.update({"slot": slot, "offset": offset, "width": width, "height": height, "format": fmt})
        if 12 + n <= m:
            out["sha256"] = hashlib.sha256(bus.map[offset + 12:offset + 12 + n]).hexdigest()
    print(json.dumps(out))


def write(name, m, width, height, fmt, seed):
    size = 3 * (m + 12) + 4
    bus = Bus("/dev/shm/" + name, size, True)
    struct.pack_into("<I", bus.map, 0, 6)
    slot = (bus.load() >> 4) & 3
    offset = 4 + slot * m
    data = pattern(width * height * fmt, seed)
    struct.pack_into("<III", bus.map, offset, width, height, fmt)
    bus.map[offset + 12:offset + 12 + len(data)] = data

    def publish(w):
        return (w & 3) | ((w >> 4) & 3) << 2 | ((w >> 2) & 3) << 4 | 64

    before, after = bus.swap(publish)
    print(json.dumps({"state_before": before, "state_after": after, "slot": slot,
                      "sha256": hashlib.sha256(data).hexdigest()}))


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[0] == "read":
        read(args[1], int(args[2]))
    elif args[0] == "write":
        write(args[1], *(int(a) for a in args[2:7]))
    else:
        sys.exit("unknown command " + args[0])
