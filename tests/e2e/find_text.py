# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the texts a running program shows that hold a given piece of text.

usage: find_text.py PID PIECE

Finds the application by its process id (as read_panes.py does) and walks
every window it has, whatever their titles, printing each control's name or
text that holds PIECE, one a line. Exit status 1 when none does.
"""

import sys

from read_panes import find_app, text_of


def texts(node, found):
    for child in node:
        if child is None:
            continue
        for text in (child.name or "", text_of(child)):
            if text and text not in found:
                found.append(text)
        texts(child, found)
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    pid, piece = int(argv[1]), argv[2]
    app = find_app(pid)
    if app is None:
        print(f"no application with process id {pid} on the accessibility bus", file=sys.stderr)
        return 1
    matching = [text for text in texts(app, []) if piece in text]
    for text in matching:
        print(text)
    return 0 if matching else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
