#!/usr/bin/python3
# An assistive-technology client: finds the push button named argv[1] and the
# text field named argv[2] in the applications on the accessibility bus,
# then presses the button through its "click" action.
# Exit status: 0 done, 2 not found in time, 3 no click action.
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


warnings.filterwarnings("ignore", category=DeprecationWarning)


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_role() == role and node.get_name() == name:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), role, name, depth + 1)
            if found:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def main():
    button_name, text_name = sys.argv[1], sys.argv[2]
    deadline = time.time() + 30
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            button = find(app, Atspi.Role.PUSH_BUTTON, button_name)
            text = find(app, Atspi.Role.TEXT, text_name)
            if button and text:
                print("found", button.get_role_name(), button.get_name(), "and", text.get_role_name(), text.get_name())
                actions = button.get_action_iface()
                for k in range(actions.get_n_actions()):
                    if Atspi.Action.get_action_name(actions, k) == "click":
                        actions.do_action(k)
                        print("clicked")
                        return 0
                return 3
        time.sleep(0.2)
    return 2


sys.exit(main())
