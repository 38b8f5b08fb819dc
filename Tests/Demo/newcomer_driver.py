#!/usr/bin/python3
# The newcomer road's hands and eyes on the client's window, through the
# accessibility bus: finds the controls by their names, clicks them with
# XTest (the accessibility registry's mouse events) and reads what is shown.
#
#   newcomer_driver.py click NAME [INDEX [WITHIN]]
#                                           the INDEX-th (from 0) shown control named NAME
#                                           (below the first shown control named WITHIN)
#   newcomer_driver.py clickrole ROLE INDEX the INDEX-th shown control of the role (-1: the last)
#   newcomer_driver.py clickat X Y          a click at a screen point
#   newcomer_driver.py clickwords NAME TEXT a click on the words TEXT of the shown control named NAME
#                                           (a link inside a line of text)
#   newcomer_driver.py wait NAME            until a control named NAME is shown
#   newcomer_driver.py waitinside NAME AREA until a shown control named NAME lies wholly inside the
#                                           first shown control named AREA (a page that slid in)
#   newcomer_driver.py waittext TEXT        until a control shows TEXT
#   newcomer_driver.py type TEXT            TEXT typed where the focus is
#   newcomer_driver.py enter                the Return key
#   newcomer_driver.py extents NAME         the places of the shown controls named NAME or showing the
#                                           text NAME, one "extents X Y W H" a line
#   newcomer_driver.py texts                every shown text, one a line
#   newcomer_driver.py tree                 the shown controls with their places
#
# Each command waits up to its bound for the window to show what it needs.
# Exit status: 0 done, 2 not found within the bound.
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

BOUND_S = 60
MAX_DEPTH = 60


def shown(node):
    try:
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            return False
        e = node.get_extents(Atspi.CoordType.SCREEN)
        return e.width > 1 and e.height > 1 and e.x > -10000 and e.y > -10000
    except gi.repository.GLib.Error:
        return False


def walk(node, visit, depth=0):
    """Calls visit on every shown node below node, in document order; the
    walk is iterative over the children of one level at a time."""
    stack = [(node, depth)]
    while stack:
        n, d = stack.pop()
        if n is None or d > MAX_DEPTH:
            continue
        try:
            if d > 0 and not shown(n):
                continue
            if d > 0:
                visit(n, d)
            count = n.get_child_count()
            children = [n.get_child_at_index(i) for i in range(count)]
        except gi.repository.GLib.Error:
            continue
        for child in reversed(children):
            stack.append((child, d + 1))


def client_apps():
    desktop = Atspi.get_desktop(0)
    apps = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == "vexloclient":
                apps.append(app)
        except gi.repository.GLib.Error:
            pass
    return apps


def named(name, within=None):
    found = []
    roots = client_apps()
    if within:
        roots = named(within)[:1]
    for root in roots:
        walk(root, lambda n, d: found.append(n) if n.get_name() == name else None)
    return found


def textual(text):
    """The shown controls whose text is text."""
    found = []
    for app in client_apps():
        walk(app, lambda n, d: found.append(n) if text_of(n) == text else None)
    return found


def text_of(node):
    try:
        text = node.get_text_iface()
        if text is not None:
            return text.get_text(0, -1)
    except (gi.repository.GLib.Error, AttributeError):
        pass
    return ""


def center(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return e.x + e.width // 2, e.y + e.height // 2


def click_at(x, y):
    Atspi.generate_mouse_event(x, y, "b1c")


def until(find):
    deadline = time.time() + BOUND_S
    while time.time() < deadline:
        result = find()
        if result:
            return result
        time.sleep(0.2)
    return None


def click_nth(find, key, index):
    """Clicks the index-th (negative: from the end) of the shown controls
    find(key) gives, once there are enough of them."""
    enough = index if index >= 0 else -index - 1
    nodes = until(lambda: (lambda f: f if len(f) > enough else None)(find(key)))
    if not nodes:
        return 2
    x, y = center(nodes[index])
    click_at(x, y)
    print("clicked", key, x, y)
    return 0


def main(argv):
    command = argv[1]
    if command == "click":
        within = argv[4] if len(argv) > 4 else None
        return click_nth(lambda key: named(key, within), argv[2], int(argv[3]) if len(argv) > 3 else 0)
    if command == "clickrole":

        def of_role(role):
            found = []
            for app in client_apps():
                walk(app, lambda n, d: found.append(n) if n.get_role_name() == role else None)
            return found

        return click_nth(of_role, argv[2], int(argv[3]))
    if command == "clickwords":

        def words():
            for node in named(argv[2]):
                at = text_of(node).find(argv[3])
                if at >= 0:
                    e = node.get_text_iface().get_range_extents(at, at + len(argv[3]), Atspi.CoordType.SCREEN)
                    if e.width > 0 and e.height > 0:
                        return e
            return None

        e = until(words)
        if not e:
            return 2
        click_at(e.x + e.width // 2, e.y + e.height // 2)
        print("clicked", argv[3], e.x + e.width // 2, e.y + e.height // 2)
        return 0
    if command == "clickat":
        click_at(int(argv[2]), int(argv[3]))
        return 0
    if command == "type":
        Atspi.generate_keyboard_event(0, argv[2], Atspi.KeySynthType.STRING)
        return 0
    if command == "enter":
        Atspi.generate_keyboard_event(0xFF0D, None, Atspi.KeySynthType.SYM)
        return 0
    if command == "wait":
        return 0 if until(lambda: named(argv[2])) else 2
    if command == "shown":
        return 0 if named(argv[2]) else 2
    if command == "waitinside":

        def inside():
            areas = named(argv[3])
            if not areas:
                return None
            a = areas[0].get_extents(Atspi.CoordType.SCREEN)
            for node in named(argv[2]):
                e = node.get_extents(Atspi.CoordType.SCREEN)
                if e.x >= a.x and e.y >= a.y and e.x + e.width <= a.x + a.width and e.y + e.height <= a.y + a.height:
                    return e
            return None

        e = until(inside)
        if not e:
            return 2
        print("inside", argv[2], e.x, e.y, e.width, e.height)
        return 0
    if command == "waittext":

        def showing():
            found = []
            for app in client_apps():
                walk(app, lambda n, d: found.append(n) if text_of(n) == argv[2] or (
                    n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == argv[2]) else None)
            return found

        return 0 if until(showing) else 2
    if command == "extents":

        def places():
            found = []
            for node in named(argv[2]) + textual(argv[2]):
                e = node.get_extents(Atspi.CoordType.SCREEN)
                found.append((e.x, e.y, e.width, e.height))
            return found

        found = until(places)
        if not found:
            return 2
        for e in found:
            print("extents %d %d %d %d" % e)
        return 0
    if command == "texts":
        lines = []

        def visit(n, d):
            t = text_of(n)
            if t:
                lines.append(t)
            elif n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name():
                lines.append(n.get_name())

        for app in client_apps():
            walk(app, visit)
        print("\n".join(lines))
        return 0
    if command == "tree":

        def visit(n, d):
            e = n.get_extents(Atspi.CoordType.SCREEN)
            print("%s%s [%s] %d,%d %dx%d %s" % ("  " * d, n.get_role_name(), n.get_name(), e.x, e.y, e.width,
                                               e.height, text_of(n)))

        for app in client_apps():
            walk(app, visit)
        return 0
    return 2


sys.exit(main(sys.argv))
