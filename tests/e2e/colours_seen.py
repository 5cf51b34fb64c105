# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Watches one pixel of the screen for colours that come and go.

usage: colours_seen.py X Y SECONDS COLOUR... -- COMMAND [ARG...]

Reads the pixel at X Y of the screen ($DISPLAY's first) over and over, runs
COMMAND once it has read it once, and ends when the pixel has shown the
COLOURs (#RRGGBB) one after another, in that order, or SECONDS after the
command was started. Exit status 0 when it saw them all, 1 when not (it says
which it saw), 2 on a usage error; the command's own failure is 1 too.

A flash that lasts a moment is missed by screenshots a separate program takes
on a busy machine; this reads the pixel thousands of times a second, with one
connection to the X server.
"""

import ctypes
import ctypes.util
import subprocess
import sys
import time


class ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class Pixel:
    """One pixel of the root window, read with xcb's GetImage."""

    ZPIXMAP = 2

    def __init__(self, x, y):
        self.xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"))
        xcb = self.xcb
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image.restype = Cookie
        xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                      ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                      ctypes.c_uint16, ctypes.c_uint32]
        xcb.xcb_get_image_reply.restype = ctypes.c_void_p
        xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
        xcb.xcb_get_image_data.restype = ctypes.POINTER(ctypes.c_uint8)
        xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.connection = xcb.xcb_connect(None, None)
        if xcb.xcb_connection_has_error(self.connection):
            raise OSError("cannot connect to the X server")
        screen = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.connection)).data
        self.root = ctypes.c_uint32.from_address(screen).value  # xcb_screen_t begins with root
        self.x, self.y = x, y

    def colour(self):
        """"#RRGGBB", or None when the server gave no picture."""
        xcb = self.xcb
        cookie = xcb.xcb_get_image(self.connection, self.ZPIXMAP, self.root, self.x, self.y, 1, 1,
                                   0xFFFFFFFF)
        reply = xcb.xcb_get_image_reply(self.connection, cookie, None)
        if not reply:
            return None
        data = xcb.xcb_get_image_data(reply)
        blue, green, red = data[0], data[1], data[2]  # a 24-bit screen's pixels: B G R X
        self.libc.free(reply)
        return f"#{red:02X}{green:02X}{blue:02X}"


def main(argv):
    if "--" not in argv or argv.index("--") < 5 or argv.index("--") == len(argv) - 1:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    split = argv.index("--")
    x, y, seconds = int(argv[1]), int(argv[2]), float(argv[3])
    wanted = [c.upper() for c in argv[4:split]]
    command = argv[split + 1:]
    pixel = Pixel(x, y)
    seen = [pixel.colour()]
    process = subprocess.Popen(command)
    deadline = time.monotonic() + seconds
    found = 0
    while found < len(wanted) and time.monotonic() < deadline:
        colour = pixel.colour()
        if colour != seen[-1]:
            seen.append(colour)
        if colour == wanted[found]:
            found += 1
    status = process.wait()
    if status != 0:
        print(f"the command ended with status {status}", file=sys.stderr)
        return 1
    if found < len(wanted):
        print(f"saw {' '.join(str(c) for c in seen)}, not {' then '.join(wanted)}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
