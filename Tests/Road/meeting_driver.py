#!/usr/bin/python3
# The meeting road's hands and eyes on one of several client windows,
# through the accessibility bus: the client is the application of the given
# process id; its controls are found by name and clicked with XTest (the
# accessibility registry's mouse events).
#
#   meeting_driver.py PID click NAME [INDEX]   the INDEX-th (from 0) shown control named NAME
#   meeting_driver.py PID clickuntil NAME THEN  NAME clicked until a control named THEN shows
#                                              (again every 3 s: a click that came while the
#                                              window was being placed or restacked is lost);
#                                              THEN may name several controls apart by "|"
#   meeting_driver.py PID wait NAME            until a control named NAME is shown
#   meeting_driver.py PID gone NAME            until no control named NAME is shown
#   meeting_driver.py PID extents NAME         "x y width height" of each shown control named NAME
#   meeting_driver.py PID count NAME           how many controls named NAME are shown (no wait)
#   meeting_driver.py PID tile WHO             "x y width height" of the picture of the tile that names WHO
#   meeting_driver.py PID type TEXT            TEXT typed where the focus is
#   meeting_driver.py PID enter                the Return key
#   meeting_driver.py PID tree                 the shown controls with their places
#   meeting_driver.py PID texts                every shown text, one a line
#   meeting_driver.py PID waittext TEXT        until a shown control's text is TEXT
#   meeting_driver.py PID rolein WITHIN ROLE   the text of each shown control of the role ROLE below
#                                              the first shown control named WITHIN, one a line
#   meeting_driver.py PID rowof TEXT ROLE      the text of each shown control below the nearest ancestor
#                                              of the role ROLE of the first shown control named TEXT,
#                                              or else showing TEXT, one a line, or "[NAME]" for a
#                                              named control without a text (a list's row, a pop-up's
#                                              entries)
#   meeting_driver.py PID clickin TEXT ROLE NAME
#                                              a click on the shown control named NAME below the
#                                              nearest ancestor of the role ROLE of the shown control
#                                              showing TEXT (a button of one list row)
#   meeting_driver.py PID links TEXT           the addresses of the links of the shown controls whose
#                                              text is TEXT, one a line
#   meeting_driver.py PID clicktext TEXT       a click on the shown control whose text is TEXT
#   meeting_driver.py PID clicklink TEXT       a click on the first link of the shown control whose
#                                              text is TEXT
#   meeting_driver.py PID key KEY              the key Up, Down, Escape, Return or Tab
#   meeting_driver.py PID drag X Y NAME        the pointer pressed at the screen point X Y, moved in
#                                              steps onto the first shown control named NAME and
#                                              released there (a drag from another program's window)
#
# Each command waits up to its bound. Exit status: 0 done, 2 not found
# within the bound.
import subprocess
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
        if not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return False
        e = node.get_extents(Atspi.CoordType.SCREEN)
        return e.width > 1 and e.height > 1 and e.x > -10000 and e.y > -10000
    except gi.repository.GLib.Error:
        return False


def shown_nodes(root):
    """Every shown node below root with its depth, in document order; the
    walk keeps its own stack, bounded in depth."""
    out = []
    stack = [(root, 0)]
    while stack:
        n, d = stack.pop()
        if n is None or d > MAX_DEPTH:
            continue
        try:
            if d > 0 and not shown(n):
                continue
            if d > 0:
                out.append((n, d))
            children = [n.get_child_at_index(i) for i in range(n.get_child_count())]
        except gi.repository.GLib.Error:
            continue
        for child in reversed(children):
            stack.append((child, d + 1))
    return out


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            pass
    return None


def name_of(node):
    # A control may go while the walk reads it.
    try:
        return node.get_name()
    except gi.repository.GLib.Error:
        return None


def named(pid, name):
    app = app_of(pid)
    if app is None:
        return []
    return [n for n, _ in shown_nodes(app) if name_of(n) == name]


def text_of(node):
    try:
        t = node.get_text_iface()
        return t.get_text(0, t.get_character_count()) if t else None
    except (gi.repository.GLib.Error, AttributeError, TypeError):
        return None


def tile_of(pid, who):
    """The extents of the shown picture of the tile whose name line says
    who: the "VideoRendererContainer" under the same tile as a control
    named or reading who."""
    for picture in named(pid, "VideoRendererContainer"):
        tile = picture
        for _ in range(4):
            try:
                tile = tile.get_parent()
            except gi.repository.GLib.Error:
                tile = None
            if tile is None:
                break
            if any(name_of(n) == who or text_of(n) == who for n, _ in shown_nodes(tile)):
                return picture.get_extents(Atspi.CoordType.SCREEN)
    return None


def raise_window(pid):
    """Brings the client's window to the front with the focus: the clients'
    windows overlap, and XTest's input goes to what is on top."""
    active = subprocess.run(["xdotool", "getactivewindow", "getwindowpid"], capture_output=True, text=True,
                            timeout=30, check=False)
    if active.returncode == 0 and active.stdout.strip() == str(pid):
        return
    subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "Vexlo", "windowactivate",
                    "--sync"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=False)


def click(pid, node):
    raise_window(pid)
    try:
        e = node.get_extents(Atspi.CoordType.SCREEN)
    except gi.repository.GLib.Error:
        return None
    x, y = e.x + e.width // 2, e.y + e.height // 2
    Atspi.generate_mouse_event(x, y, "b1c")
    return x, y


def until(find):
    deadline = time.time() + BOUND_S
    while time.time() < deadline:
        result = find()
        if result:
            return result
        time.sleep(0.2)
    return None


def main(argv):
    pid, command = int(argv[1]), argv[2]
    if command == "click":
        index = int(argv[4]) if len(argv) > 4 else 0
        nodes = until(lambda: (lambda f: f if len(f) > index else None)(named(pid, argv[3])))
        if not nodes:
            return 2
        at = click(pid, nodes[index])
        if at is None:
            return 2
        print("clicked", argv[3], *at)
        return 0
    if command == "clickuntil":
        deadline = time.time() + BOUND_S
        then = argv[4].split("|")

        def arrived():
            return any(named(pid, t) for t in then)

        while time.time() < deadline:
            if arrived():
                return 0
            nodes = named(pid, argv[3])
            if nodes:
                click(pid, nodes[0])
                settle = time.time() + 3
                while time.time() < settle and not arrived():
                    time.sleep(0.2)
            else:
                time.sleep(0.2)
        return 2
    if command == "wait":
        return 0 if until(lambda: named(pid, argv[3])) else 2
    if command == "gone":
        return 0 if until(lambda: not named(pid, argv[3])) else 2
    if command == "extents":
        nodes = until(lambda: named(pid, argv[3]))
        if not nodes:
            return 2
        for n in nodes:
            e = n.get_extents(Atspi.CoordType.SCREEN)
            print(e.x, e.y, e.width, e.height)
        return 0
    if command == "count":
        print(len(named(pid, argv[3])))
        return 0
    if command == "tile":
        found = until(lambda: tile_of(pid, argv[3]))
        if not found:
            return 2
        print(found.x, found.y, found.width, found.height)
        return 0
    if command == "type":
        Atspi.generate_keyboard_event(0, argv[3], Atspi.KeySynthType.STRING)
        return 0
    if command == "enter":
        Atspi.generate_keyboard_event(0xFF0D, None, Atspi.KeySynthType.SYM)
        return 0
    if command == "tree":
        app = app_of(pid)
        for n, d in shown_nodes(app) if app else []:
            e = n.get_extents(Atspi.CoordType.SCREEN)
            print("%s%s [%s] %d,%d %dx%d" % ("  " * d, n.get_role_name(), name_of(n), e.x, e.y, e.width, e.height))
        return 0
    if command in ("texts", "waittext", "rolein", "rowof", "clickin", "links", "clicktext", "clicklink", "key",
                   "drag"):
        return more_commands(pid, command, argv)
    return 2


def textual(pid, text):
    """The shown controls whose text is text."""
    app = app_of(pid)
    if app is None:
        return []
    return [n for n, _ in shown_nodes(app) if text_of(n) == text]


def rows_of(nodes, role):
    """The nearest ancestor of the role of each node (none for a node without one)."""
    out = []
    for n in nodes:
        for _ in range(MAX_DEPTH):
            try:
                n = n.get_parent()
                if n is None:
                    break
                if n.get_role_name() == role:
                    out.append(n)
                    break
            except gi.repository.GLib.Error:
                break
    return out


def row_of(pid, text, role):
    rows = rows_of(named(pid, text), role) or rows_of(textual(pid, text), role)
    return rows[0] if rows else None


def links_of(node):
    """The links of a control's text: (address, extents) each."""
    out = []
    try:
        hypertext = node.get_hypertext_iface()
        if hypertext is None:
            return out
        for i in range(hypertext.get_n_links()):
            link = hypertext.get_link(i)
            text = node.get_text_iface()
            start, end = link.get_start_index(), link.get_end_index()
            e = text.get_range_extents(start, end, Atspi.CoordType.SCREEN) if text else None
            out.append((link.get_uri(0), e))
    except (gi.repository.GLib.Error, AttributeError, TypeError):
        pass
    return out


KEYS = {"Up": 0xFF52, "Down": 0xFF54, "Escape": 0xFF1B, "Return": 0xFF0D, "Tab": 0xFF09}


def more_commands(pid, command, argv):
    if command == "texts":
        app = app_of(pid)
        for n, _ in shown_nodes(app) if app else []:
            t = text_of(n)
            if t:
                print(t)
        return 0
    if command == "waittext":
        return 0 if until(lambda: textual(pid, argv[3])) else 2
    if command == "rolein":
        within = until(lambda: named(pid, argv[3]))
        if not within:
            return 2
        for n, _ in shown_nodes(within[0]):
            try:
                if n.get_role_name() == argv[4]:
                    print(text_of(n) or "")
            except gi.repository.GLib.Error:
                pass
        return 0
    if command == "rowof":
        row = until(lambda: row_of(pid, argv[3], argv[4]))
        if not row:
            return 2
        for n, _ in shown_nodes(row):
            t, name = text_of(n), name_of(n)
            if t:
                print(t)
            elif name:
                print("[%s]" % name)
        return 0
    if command == "clickin":

        def button():
            for row in rows_of(textual(pid, argv[3]), argv[4]):
                for n, _ in shown_nodes(row):
                    if name_of(n) == argv[5]:
                        return n
            return None

        node = until(button)
        if not node:
            return 2
        at = click(pid, node)
        if at is None:
            return 2
        print("clicked", argv[5], *at)
        return 0
    if command == "links":
        nodes = until(lambda: textual(pid, argv[3]))
        if not nodes:
            return 2
        for n in nodes:
            for uri, _ in links_of(n):
                print(uri)
        return 0
    if command == "clicktext":
        nodes = until(lambda: textual(pid, argv[3]))
        if not nodes:
            return 2
        at = click(pid, nodes[0])
        if at is None:
            return 2
        print("clicked", *at)
        return 0
    if command == "clicklink":

        def place():
            for n in textual(pid, argv[3]):
                for _, e in links_of(n):
                    if e is not None and e.width > 0 and e.height > 0:
                        return e
            return None

        e = until(place)
        if not e:
            return 2
        raise_window(pid)
        x, y = e.x + e.width // 2, e.y + e.height // 2
        Atspi.generate_mouse_event(x, y, "b1c")
        print("clicked", x, y)
        return 0
    if command == "key":
        if argv[3] not in KEYS:
            return 2
        Atspi.generate_keyboard_event(KEYS[argv[3]], None, Atspi.KeySynthType.SYM)
        return 0
    if command == "drag":
        nodes = until(lambda: named(pid, argv[5]))
        if not nodes:
            return 2
        e = nodes[0].get_extents(Atspi.CoordType.SCREEN)
        x0, y0 = int(argv[3]), int(argv[4])
        x1, y1 = e.x + e.width // 2, e.y + e.height // 2
        # Each step is an event of its own with a pause between: the source
        # starts its drag past its threshold and the target is told of the
        # pointer's way in.
        steps = 20
        subprocess.run(["xdotool", "mousemove", str(x0), str(y0)], check=False, timeout=30)
        time.sleep(0.1)
        subprocess.run(["xdotool", "mousedown", "1"], check=False, timeout=30)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            x, y = x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False, timeout=30)
            time.sleep(0.05)
        time.sleep(0.2)
        subprocess.run(["xdotool", "mouseup", "1"], check=False, timeout=30)
        print("dragged", x0, y0, x1, y1)
        return 0
    return 2


sys.exit(main(sys.argv))
