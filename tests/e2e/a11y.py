# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in a running program, through the accessibility bus.

usage: a11y.py tree PID TITLE
       a11y.py press PID TITLE NAME
       a11y.py watch PID SECONDS -- COMMAND [ARG...]

tree   prints the window titled TITLE and its objects, one a line, each
       indented by two blanks a level under its parent:
       ROLE<TAB>NAME<TAB>DESCRIPTION<TAB>STATES<TAB>ACTIONS, the states
       focused and checked (where they hold) and the action names separated
       by commas.
press  carries out the "press" action of the object of that name.
watch  runs COMMAND while it listens to the application, then listens
       until it has heard everything the application said before the
       command ended and SECONDS more, and prints what a screen reader
       hears:
         text<TAB>NAME<TAB>focused|unfocused<TAB>TEXT
           for text inserted into an object (its state at that moment);
         menu<TAB>PATH<TAB>ITEMS
           for a menu item that gets the focus: PATH the names of its menus
           from the outermost and the item's, joined by "/"; ITEMS its menu's
           items as NAME=checked or NAME=unchecked, joined by commas.

Exit status 1 when the application, the window or the object is not found.
Each run is a fresh reader: nothing is cached from an earlier one.
"""

import subprocess
import sys

import pyatspi
from gi.repository import GLib

from read_panes import find_app, find_window

WATCHED_STATES = (("focused", pyatspi.STATE_FOCUSED), ("checked", pyatspi.STATE_CHECKED))


def states_of(node):
    state = node.getState()
    return ",".join(name for name, s in WATCHED_STATES if state.contains(s))


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def print_tree(node, depth=0):
    fields = [node.getRoleName(), node.name or "", node.description or "", states_of(node),
              ",".join(actions_of(node))]
    print("  " * depth + "\t".join(fields))
    for child in node:
        if child is not None:
            print_tree(child, depth + 1)


def find_named(node, name):
    for child in node:
        if child is None:
            continue
        if child.name == name:
            return child
        found = find_named(child, name)
        if found is not None:
            return found
    return None


def is_menu_role(role):
    return role in (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU_ITEM,
                    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM)


def menu_path(item):
    """The names of the item's menus from the outermost, and the item's own.
    A submenu hangs under the item that opens it; both carry its name, so a
    name that repeats its child's is given once."""
    names = []
    node = item
    while node is not None and is_menu_role(node.getRole()):
        if not names or names[0] != node.name:
            names.insert(0, node.name or "")
        node = node.parent
    return "/".join(names)


def menu_items(item):
    parent = item.parent
    if parent is None:
        return ""
    items = []
    for sibling in parent:
        if sibling is None or sibling.getRole() == pyatspi.ROLE_SEPARATOR:
            continue
        checked = sibling.getState().contains(pyatspi.STATE_CHECKED)
        items.append(f"{sibling.name}={'checked' if checked else 'unchecked'}")
    return ",".join(items)


def from_app(event, pid):
    try:
        return event.source.get_application().get_process_id() == pid
    except Exception:  # an object that went away while we looked
        return False


def round_trip(pid):
    """Asks the application something that is never cached. It answers in
    the order of everything it has been sent and sends in the order it
    said things, so that once the answer is here the application has taken
    the listeners registered before and what it said before is on its way
    here ahead of the answer."""
    app = find_app(pid)
    if app is None:
        return False
    for window in app:
        if window is not None:
            window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return True
    return False


def watch(pid, seconds, command):
    heard = []

    def on_text(event):
        if from_app(event, pid):
            focused = event.source.getState().contains(pyatspi.STATE_FOCUSED)
            heard.append(f"text\t{event.source.name}\t{'focused' if focused else 'unfocused'}"
                         f"\t{event.any_data}")

    def on_focus(event):
        if event.detail1 != 1 or not from_app(event, pid):
            return
        if event.source.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
                                      pyatspi.ROLE_RADIO_MENU_ITEM):
            heard.append(f"menu\t{menu_path(event.source)}\t{menu_items(event.source)}")

    pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    process = []

    def start():
        # The application sends only the events it knows a listener for.
        if round_trip(pid):
            process.append(subprocess.Popen(command))
            GLib.timeout_add(20, wait_for_command)
        else:
            print(f"no application with process id {pid} and a window", file=sys.stderr)
            pyatspi.Registry.stop()
        return False

    def wait_for_command():
        if process[0].poll() is None:
            return True
        round_trip(pid)
        # What came ahead of the answer is handed to the listeners before
        # anything of lower priority runs.
        GLib.idle_add(listen_on, priority=GLib.PRIORITY_LOW)
        return False

    def listen_on():
        GLib.timeout_add(int(seconds * 1000), stop)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    GLib.idle_add(start)
    # Without the idle callback that gives other threads a turn (there are
    # none), which would keep listen_on from ever running.
    pyatspi.Registry.start(gil=False)
    for line in heard:
        print(line)
    return process[0].returncode if process else 1


def main(argv):
    args = argv[1:]
    if len(args) >= 3 and args[0] == "tree":
        app = find_app(int(args[1]))
        window = find_window(app, args[2]) if app is not None else None
        if window is None:
            print(f"no window titled {args[2]!r} of application {args[1]}", file=sys.stderr)
            return 1
        print_tree(window)
        return 0
    if len(args) == 4 and args[0] == "press":
        app = find_app(int(args[1]))
        window = find_window(app, args[2]) if app is not None else None
        target = find_named(window, args[3]) if window is not None else None
        if target is None:
            print(f"no object named {args[3]!r} in {args[2]!r}", file=sys.stderr)
            return 1
        names = [name.lower() for name in actions_of(target)]
        if "press" not in names:
            print(f"{args[3]!r} offers no press action, only {names}", file=sys.stderr)
            return 1
        target.queryAction().doAction(names.index("press"))
        return 0
    if len(args) >= 5 and args[0] == "watch" and args[3] == "--":
        return watch(int(args[1]), float(args[2]), args[4:])
    print(__doc__.strip().splitlines()[2], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
