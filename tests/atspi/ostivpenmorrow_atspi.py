"""Ostivpenmorrow as a screen reader meets it over the desktop's accessibility bus."""

import os
import sys

from atspi_session import (actions, announced, check, children, client_area, do_action,
                           expect_rows, find, run, states, text_of)

TITLE = "Ostiv Penmorrow"
SHOWN = {"showing"}
NONE = set()
MENU_KEYS = [
    ("New", "N;Alt+F:N;Ctrl+N"), ("Open", "O;Alt+F:O;Ctrl+O"), ("Save", "S;Alt+F:S;Ctrl+S"),
    ("Save As", "A;Alt+F:A;F12"), ("Print", "P;Alt+F:P;Ctrl+P"), ("Quit", "Q;Alt+F:Q;F4"),
    ("Cut", "C;Alt+E:C;Ctrl+X"), ("Copy", "C;Alt+E:C;Ctrl+C"), ("Paste", "P;Alt+E:P;Ctrl+V"),
    ("Clear", "C;Alt+E:C;"), ("About Ostiv Penmorrow", "A;Alt+H:A;"),
]


def form1(session, binary):
    session.start_program(binary)
    app = session.application("Ostivpenmorrow")
    return app, session.window(app, TITLE)


def menu_items(node):
    found = []
    for child in children(node):
        if child is None:
            continue
        if child.get_role_name() == "menu item" and child.get_child_count() == 0:
            found.append(child)
        found += menu_items(child)
    return found


def form1_tree(session, binary):
    app, window = form1(session, binary)
    # The status line and the version label are empty: nothing to read yet.
    expect_rows(announced(client_area(window)), [
        ("text", "Document", SHOWN | {"editable", "focusable"}, {"read-only"}, None),
        ("push button", "Balloon help", SHOWN, NONE, [("Press", "Alt+B")]),
        ("push button", "Quit", SHOWN, NONE, [("Press", "Alt+Q")]),
        ("push button", "About", SHOWN, NONE, [("Press", "Alt+A")]),
    ])
    got = [(item.get_name(), actions(item)) for item in menu_items(window)]
    want = [(name, [("Press", keys)]) for name, keys in MENU_KEYS]
    check(got == want, f"menu items and their keys: {got}")


def status_of(events, message):
    return [e for e in events if e["role"] is not None and e["name"] == message]


def expect_announced(session, events, message, role_name="status bar"):
    from gi.repository import Atspi
    session.wait_until(f"{message!r} being announced", lambda: status_of(events, message))
    session.pump(0.5)
    heard = status_of(events, message)
    roles = {Atspi.Role(e["role"]).value_nick.replace("-", " ") for e in heard}
    check(roles == {role_name}, f"{message!r} was announced by {roles}, not a {role_name}")
    check(len(heard) == 1, f"{message!r} was announced {len(heard)} times")


def choose_file(session, app, path, button):
    """Fills the file dialog's name as a reader's user types it, and presses its button."""
    from gi.repository import Atspi
    dialog = session.wait_until("the file dialog",
                                lambda: next((w for w in children(app) if w is not None and
                                              w.get_role_name() == "dialog" and
                                              "showing" in states(w)), None))
    name_box = session.wait_until(
        "the file name box", lambda: next(
            (n for n in walk(dialog) if n.get_role_name() == "text" and
             "editable" in states(n) and "showing" in states(n)), None))
    Atspi.EditableText.set_text_contents(name_box, path)
    do_action(find(dialog, "push button", button), "Press")


def walk(node):
    for child in children(node):
        if child is None:
            continue
        yield child
        yield from walk(child)


def status_announced_after_open_and_save(session, binary):
    from gi.repository import Atspi
    source = os.path.join(session.tmp.name, "letter.txt")
    with open(source, "wb") as file:
        file.write(b"Dear reader\r\n")
    target = os.path.join(session.tmp.name, "saved.txt")
    app, window = form1(session, binary)
    events = session.listen("object:property-change:accessible-name")
    showing = session.listen("object:state-changed:showing")
    items = {item.get_name(): item for item in menu_items(window)}

    do_action(items["Open"], "Press")
    choose_file(session, app, source, "Open")
    expect_announced(session, events, "File opened")
    document = find(window, "text", "Document")
    check(text_of(document).startswith("Dear reader"), f"the document reads {text_of(document)!r}")

    do_action(items["Save"], "Press")
    choose_file(session, app, target, "Save")
    expect_announced(session, events, "File Saved")
    with open(target, "rb") as file:
        saved = file.read()
        check(saved.startswith(b"Dear reader\r\n"), f"the saved file holds {saved!r}")
    status = find(window, "status bar", "File Saved")
    check(status is not None and "showing" in states(status), "no status bar reads the message")
    shown = [e["name"] for e in showing if e["role"] is not None and e["detail1"] == 1 and
             Atspi.Role(e["role"]).value_nick == "notification"]
    check(shown == ["File opened", "File Saved"], f"notifications shown: {shown}")


def about_label_announced(session, binary):
    app, window = form1(session, binary)
    events = session.listen("object:property-change:accessible-name")
    do_action(find(window, "push button", "About"), "Press")
    expect_announced(session, events, "Version 2004")


def balloon_is_a_notification(session, binary):
    """The balloon is shown as a notification, and it is the balloon itself that appears: a
    reader presents the object whose showing it is told of."""
    app, window = form1(session, binary)
    events = session.listen("object:state-changed:showing")
    do_action(find(window, "push button", "Balloon help"), "Press")
    tip = session.wait_until("the balloon", lambda: next(
        (w for w in children(app) if w is not None and w.get_role_name() == "notification" and
         "showing" in states(w)), None))
    check(tip.get_name() == "Enter text", f"the balloon is named {tip.get_name()!r}")
    check(tip.get_description() == "Enter any text you want into the textbox",
          f"the balloon says {tip.get_description()!r}")
    images = [n for n in walk(tip) if n.get_role_name() == "image"]
    check(all(image.get_name() for image in images), "the balloon's icon has no name")
    session.wait_until("the balloon's own showing being told", lambda: [
        e for e in events if e["name"] == "Enter text" and e["detail1"] == 1])


def quit_label_ends_the_program(session, binary):
    app, window = form1(session, binary)
    do_action(find(window, "push button", "Quit"), "Press")
    status = session.wait_for_program_exit()
    check(status == 0, f"the program exited with {status} after Quit")


CASES = {
    "form1-tree": form1_tree,
    "status-announced-after-open-and-save": status_announced_after_open_and_save,
    "about-label-announced": about_label_announced,
    "balloon-is-a-notification": balloon_is_a_notification,
    "quit-label": quit_label_ends_the_program,
}

if __name__ == "__main__":
    sys.exit(run(CASES))
