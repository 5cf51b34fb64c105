# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads what a running program's window shows, through the accessibility tree.

usage: read_panes.py PID TITLE [NAME...] [--within SECONDS]

Finds the application by its process id, its window by the title and the
controls by their accessible names, and prints NAME<TAB>TEXT for each NAME
asked for (every named control when none is). A control's text is its
accessible text, or its accessible description when it has no text. Exit
status 1 when the application, the window or a name is not found, or when
the read took longer than --within. Each run is a fresh reader: nothing is
cached from an earlier read.
"""

import sys
import time

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def find_window(app, title):
    for window in app:
        if window is not None and window.name == title:
            return window
    return None


def text_of(control):
    try:
        text = control.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        return control.description or ""


def named_controls(node, found):
    for child in node:
        if child is None:
            continue
        if child.name:
            found.setdefault(child.name, child)
        named_controls(child, found)
    return found


def main(argv):
    args = argv[1:]
    within = None
    if "--within" in args:
        at = args.index("--within")
        within = float(args[at + 1])
        del args[at : at + 2]
    if len(args) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    pid, title, names = int(args[0]), args[1], args[2:]

    began = time.monotonic()
    app = find_app(pid)
    if app is None:
        print(f"no application with process id {pid} on the accessibility bus", file=sys.stderr)
        return 1
    window = find_window(app, title)
    if window is None:
        print(f"application {pid} has no window titled {title!r}", file=sys.stderr)
        return 1
    controls = named_controls(window, {})
    texts = {}
    for name in names or sorted(controls):
        if name not in controls:
            print(f"no control named {name!r} in {title!r}", file=sys.stderr)
            return 1
        texts[name] = text_of(controls[name])
    took = time.monotonic() - began

    for name, text in texts.items():
        print(f"{name}\t{text}")
    if within is not None and took > within:
        print(f"the read took {took:.2f} s, more than {within} s", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
