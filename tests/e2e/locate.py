# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints where a running program's control is on the screen.

usage: locate.py PID TITLE NAME

Finds the control as read_panes.py does (the application by its process id,
its window by the title, the control by its accessible name) and prints the
middle of its extents, "X Y" in screen pixels, then its left edge, top edge,
width and height. Exit status 1 when it is not found or has no extents.
"""

import sys

import pyatspi

from read_panes import find_app, find_window, named_controls


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    pid, title, name = int(argv[1]), argv[2], argv[3]
    app = find_app(pid)
    window = find_window(app, title) if app is not None else None
    if window is None:
        print(f"application {pid} has no window titled {title!r}", file=sys.stderr)
        return 1
    control = named_controls(window, {}).get(name)
    if control is None:
        print(f"no control named {name!r} in {title!r}", file=sys.stderr)
        return 1
    x, y, w, h = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w <= 0 or h <= 0:
        print(f"{name!r} has no extents on the screen", file=sys.stderr)
        return 1
    print(f"{x + w // 2} {y + h // 2} {x} {y} {w} {h}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
