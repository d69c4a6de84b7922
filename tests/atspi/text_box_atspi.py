"""The editor's text box as a screen reader reads and edits it over the accessibility bus: text
by every boundary, the events that follow the caret and the text, edits through the bus, and
positions in window coordinates."""

import os
import sys
import time

from atspi_session import (BOUNDARIES, check, do_action, find, run, states, text_of, x_window,
                           xdotool)
from ostivpenmorrow_atspi import choose_file, menu_items

TITLE = "Ostiv Penmorrow"
# Three lines, two sentences on the first: every boundary has more than one segment.
LINES = ["Hello world. Second one here.", "Next line", "Last"]
# Enter types the platform's line break of the editor's files.
BREAK = "\r\n"
TYPED = BREAK.join(LINES)
# A query that loops would hang the program: each must answer well within this.
ANSWER_S = 1.0


def document_box(session, binary):
    session.start_program(binary)
    app = session.application("Ostivpenmorrow")
    window = session.window(app, TITLE)
    document = session.wait_until("the document box", lambda: find(window, "text", "Document"))
    # Keys go to the program's window: Xvfb has no window manager to give it the focus.
    xdotool("windowfocus", "--sync", x_window(TITLE))
    session.wait_until("the document box taking the focus", lambda: "focused" in states(document))
    return window, document


def type_text(session, document, text):
    for number, line in enumerate(text.split(BREAK)):
        if number:
            xdotool("key", "Return")
        if line:
            xdotool("type", "--delay", "5", line)
    session.wait_until("the typed text arriving", lambda: text_of(document) == text)


def timed(what, call):
    started = time.monotonic()
    result = call()
    elapsed = time.monotonic() - started
    check(elapsed < ANSWER_S, f"{what} took {elapsed:.2f} s")
    return result


def text_queries_answer(session, binary):
    """Every boundary at the start, inside, at the end, at -1 and past the end, by the three
    queries: each answers, and holds the text it claims. (The toolkit's bridge answers no query
    by granularity, so paragraphs are asked in-process only.)"""
    from gi.repository import Atspi
    window, document = document_box(session, binary)
    type_text(session, document, TYPED)
    size = Atspi.Text.get_character_count(document)
    check(size == len(TYPED), f"{size} characters counted in {TYPED!r}")
    offsets = [0, 7, 13, 29, 30, 31, 36, size - 1, size, -1, size + 1, size + 100]
    queries = {"at": Atspi.Text.get_text_at_offset, "before": Atspi.Text.get_text_before_offset,
               "after": Atspi.Text.get_text_after_offset}
    for boundary in BOUNDARIES:
        kind = getattr(Atspi.TextBoundaryType, boundary)
        for offset in offsets:
            answers = {}
            for label, query in queries.items():
                where = f"{label} {boundary} at {offset}"
                got = timed(where, lambda: query(document, offset, kind))
                answers[label] = got
                if got.start_offset < 0:
                    check(got.content == "", f"{where}: {got.content!r} at no offset")
                    continue
                check(got.content == TYPED[got.start_offset:got.end_offset],
                      f"{where}: gave {got.content!r} for {got.start_offset}..{got.end_offset}")
            at = answers["at"]
            if 0 <= offset < size:
                check(at.start_offset <= offset < at.end_offset,
                      f"{boundary} at {offset}: {at.start_offset}..{at.end_offset} misses it")
            elif offset not in (size,):
                check(at.content == "", f"{boundary} at {offset} outside the text: {at.content!r}")
    # What each boundary gives inside the text, by name.
    expect = [
        ("CHAR", 7, "o"), ("WORD_START", 7, "world. "), ("SENTENCE_START", 3, "Hello world. "),
        ("SENTENCE_START", 15, "Second one here.\r\n"), ("LINE_START", 36, "Next line\r\n"),
        ("LINE_START", size, "Last"), ("WORD_START", size, "Last"), ("CHAR", 29, "\r\n"),
    ]
    for boundary, offset, want in expect:
        got = Atspi.Text.get_text_at_offset(document, offset,
                                            getattr(Atspi.TextBoundaryType, boundary))
        check(got.content == want, f"{boundary} at {offset} reads {got.content!r}, not {want!r}")


def caret_events(events, since):
    return [e for e in events[since:] if e["name"] == "Document"]


def expect_caret_move(session, events, document, keys, want, selection_events=0):
    """Presses the keys and waits for the caret's move, told once with where it went; want is
    the offset, or the (first, last) offsets of the line it must land on."""
    from gi.repository import Atspi
    first, last = want if isinstance(want, tuple) else (want, want)
    before = Atspi.Text.get_caret_offset(document)
    since = len(events)
    xdotool("key", keys)
    session.wait_until(f"{keys} moving the caret from {before}",
                       lambda: Atspi.Text.get_caret_offset(document) != before)
    session.wait_until(f"a caret move for {keys}", lambda: [
        e for e in caret_events(events, since) if e["type"] == "object:text-caret-moved"])
    session.pump(0.3)
    caret = Atspi.Text.get_caret_offset(document)
    check(first <= caret <= last, f"{keys} took the caret to {caret}, expected {want}")
    moved = [e["detail1"] for e in caret_events(events, since)
             if e["type"] == "object:text-caret-moved"]
    check(moved == [caret], f"{keys}: caret moves told {moved}, expected [{caret}]")
    selected = [e for e in caret_events(events, since)
                if e["type"] == "object:text-selection-changed"]
    check(len(selected) == selection_events,
          f"{keys}: {len(selected)} selection changes told, expected {selection_events}")


def caret_moves_are_told(session, binary):
    window, document = document_box(session, binary)
    type_text(session, document, TYPED)
    events = session.listen("object:text-caret-moved", "object:text-selection-changed")
    second = len(LINES[0]) + len(BREAK)
    second_end = second + len(LINES[1])
    rows = [("ctrl+Home", 0), ("Right", 1), ("ctrl+Right", 6), ("Down", (second, second_end)),
            ("End", second_end), ("Home", second), ("Up", 0), ("ctrl+End", len(TYPED))]
    for keys, want in rows:
        expect_caret_move(session, events, document, keys, want)
    # A selection is told when it changes, and only then.
    expect_caret_move(session, events, document, "shift+Left", len(TYPED) - 1, 1)
    expect_caret_move(session, events, document, "Right", len(TYPED), 1)


def text_changes(events, since):
    return [(e["type"].split(":")[-1], e["detail1"], e["detail2"], e["any_data"])
            for e in events[since:] if e["name"] == "Document"]


def expect_text_changes(session, events, document, keys, text_after, want):
    since = len(events)
    xdotool("key", keys)
    session.wait_until(f"{keys} leaving {text_after!r}", lambda: text_of(document) == text_after)
    session.wait_until(f"the text change of {keys} being told",
                       lambda: len(text_changes(events, since)) >= len(want))
    session.pump(0.3)
    got = text_changes(events, since)
    check(got == want, f"{keys} told {got}, expected {want}")


def text_changes_are_told(session, binary):
    window, document = document_box(session, binary)
    events = session.listen("object:text-changed:insert", "object:text-changed:delete")
    type_text(session, document, "one two")
    typed = text_changes(events, 0)
    check(typed == [("insert", i, 1, c) for i, c in enumerate("one two")],
          f"typing told {typed}")
    rows = [
        ("BackSpace", "one tw", [("delete", 6, 1, "o")]),
        ("ctrl+z", "one two", [("insert", 6, 1, "o")]),
        ("ctrl+z", "", [("delete", 0, 7, "one two")]),
        ("ctrl+y", "one two", [("insert", 0, 7, "one two")]),
        ("ctrl+a", "one two", []),
        ("ctrl+x", "", [("delete", 0, 7, "one two")]),
        ("ctrl+v", "one two", [("insert", 0, 7, "one two")]),
        ("ctrl+v", "one twoone two", [("insert", 7, 7, "one two")]),
        ("shift+Home", "one twoone two", []),
        ("Delete", "", [("delete", 0, 14, "one twoone two")]),
        ("ctrl+z", "one twoone two", [("insert", 0, 14, "one twoone two")]),
    ]
    for keys, text_after, want in rows:
        expect_text_changes(session, events, document, keys, text_after, want)


def selection_kept_across_edits(session, binary):
    """An edit through the bus shifts the user's selection with the text, as the toolkit's own
    box does, and is told as a text change."""
    from gi.repository import Atspi
    window, document = document_box(session, binary)
    type_text(session, document, "Hello there world")
    events = session.listen("object:text-changed:insert", "object:text-changed:delete")
    Atspi.Text.set_selection(document, 0, 8, 13)
    rows = [
        ("insert X at 0", lambda: Atspi.EditableText.insert_text(document, 0, "X", 1),
         "XHello there world", (9, 14)),
        ("delete 0..1", lambda: Atspi.EditableText.delete_text(document, 0, 1),
         "Hello there world", (8, 13)),
        ("insert at the end", lambda: Atspi.EditableText.insert_text(document, 17, "!", 1),
         "Hello there world!", (8, 13)),
        ("insert inside", lambda: Atspi.EditableText.insert_text(document, 10, "--", 2),
         "Hello ther--e world!", (8, 15)),
        ("delete across its start", lambda: Atspi.EditableText.delete_text(document, 6, 9),
         "Hello r--e world!", (6, 12)),
    ]
    for what, edit, text_after, selection in rows:
        since = len(events)
        edit()
        session.wait_until(f"{what} leaving {text_after!r}",
                           lambda: text_of(document) == text_after)
        got = Atspi.Text.get_selection(document, 0)
        check((got.start_offset, got.end_offset) == selection,
              f"after {what} the selection is {got.start_offset}..{got.end_offset}, "
              f"expected {selection}")
        session.wait_until(f"{what} being told", lambda: text_changes(events, since))


def window_is_a_frame(session, binary):
    from gi.repository import Atspi
    window, document = document_box(session, binary)
    check(window.get_role_name() == "frame", f"the window is a {window.get_role_name()!r}")
    type_text(session, document, "Hello")
    origin = Atspi.Component.get_position(window, Atspi.CoordType.SCREEN)
    for offset in (0, 3):
        on_screen = Atspi.Text.get_character_extents(document, offset, Atspi.CoordType.SCREEN)
        in_window = Atspi.Text.get_character_extents(document, offset, Atspi.CoordType.WINDOW)
        check(on_screen.width > 0 and on_screen.height > 0, f"no extents at {offset}")
        check((in_window.x, in_window.y) == (on_screen.x - origin.x, on_screen.y - origin.y),
              f"at {offset}: window ({in_window.x}, {in_window.y}), screen ({on_screen.x}, "
              f"{on_screen.y}), window at ({origin.x}, {origin.y})")


def open_file(session, window, path):
    """File, Open, and the path typed into the dialog."""
    app = session.application("Ostivpenmorrow")
    items = {item.get_name(): item for item in menu_items(window)}
    do_action(items["Open"], "Press")
    choose_file(session, app, path, "Open")


def new_document_told(session, binary):
    """Opening a document tells what went and what came, exactly; a document too large to send
    over the bus is told by the caret's move to its start, never as a part of it inserted."""
    from gi.repository import Atspi
    window, document = document_box(session, binary)
    type_text(session, document, "draft")
    events = session.listen("object:text-changed:insert", "object:text-changed:delete",
                            "object:text-caret-moved")
    small = os.path.join(session.tmp.name, "small.txt")
    with open(small, "w") as file:
        file.write("Dear reader")
    open_file(session, window, small)
    session.wait_until("the small document", lambda: text_of(document) == "Dear reader")
    session.wait_until("its text change being told", lambda: len(text_changes(events, 0)) >= 3)
    session.pump(0.5)
    got = text_changes(events, 0)
    check(got == [("delete", 0, 5, "draft"), ("insert", 0, 11, "Dear reader"),
                  ("text-caret-moved", 0, 0, 0)], f"opening the small document told {got}")

    large = os.path.join(session.tmp.name, "large.txt")
    line = "x" * 99 + "\n"
    with open(large, "w") as file:
        file.write(line * 30000)
    since = len(events)
    open_file(session, window, large)
    session.wait_until("the large document", lambda: Atspi.Text.get_character_count(document) >=
                       len(line) * 29999)
    session.wait_until("the new document being told", lambda: text_changes(events, since))
    session.pump(0.5)
    got = [(kind, at) for kind, at, length, _ in text_changes(events, since)]
    check(got == [("text-caret-moved", 0)], f"opening the large document told {got}")


CASES = {
    "text-queries-answer": text_queries_answer,
    "caret-moves-are-told": caret_moves_are_told,
    "text-changes-are-told": text_changes_are_told,
    "selection-kept-across-edits": selection_kept_across_edits,
    "window-is-a-frame": window_is_a_frame,
    "new-document-told": new_document_told,
}

if __name__ == "__main__":
    sys.exit(run(CASES))
