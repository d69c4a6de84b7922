"""ostivprof as a screen reader meets it over the desktop's accessibility bus."""

import sys

from atspi_session import (announced, check, client_area, do_action, expect_edits_refused,
                           expect_rows, expect_text_queries_answer, find, run, states, text_of,
                           x_window, xdotool)

FORM2 = "Ostiv System Profiler 8"
INFO = "Windows Information"
SHOWN = {"showing"}
NONE = set()
ROW_CAPTIONS = ["Windows version", "Version number", "Build number", "Service Pack/misc",
                "Platform identifier", "Together", "IsWin95 returns", "IsWin98 returns",
                "IsWinME returns", "IsWinNT4 returns", "IsWin2000 returns", "IsWinXP returns",
                "GetWinVer returns"]


def form2(session, binary):
    session.start_program(binary)
    app = session.application("ostivprof")
    return app, session.window(app, FORM2)


def filled_info_window(session, app, window):
    do_action(find(window, "push button", "Windows version information"), "Press")
    info = session.window(app, INFO)
    do_action(find(info, "push button", "Display Windows Information"), "Press")
    session.wait_until("the rows being filled",
                       lambda: find(info, "label", ROW_CAPTIONS[-1]) is not None)
    return info


def form2_tree(session, binary):
    app, window = form2(session, binary)
    address = find(window, "text", "Network adaptor MAC address")
    check(address is not None, "no adapter address box")
    # The drive list reads the drive it shows, whichever that is.
    expect_rows(announced(client_area(window)), [
        ("label", "ostiv System Profiler", SHOWN, NONE, []),
        ("label", "Ostiv System  XP version: 2004(12.04.250)", SHOWN, NONE, []),
        ("image", "Ostiv System Profiler icon", SHOWN, NONE, []),
        ("label", "Kernel version: 11.4.60", SHOWN, NONE, []),
        ("label", "System Drives", SHOWN, NONE, []),
        ("combo box", None, SHOWN | {"focusable"}, NONE, None),
        ("push button", "Windows version information", SHOWN, {"focusable"},
         [("Press", "Alt+W")]),
        ("label", "Network information", SHOWN, NONE, []),
        ("separator", "Line", SHOWN, NONE, []),
        ("label", "Network adaptor MAC address:", SHOWN, NONE, []),
        ("text", "Network adaptor MAC address", SHOWN | {"focusable", "read-only"},
         {"editable"}, None),
        ("label", "Version 8.0-Copyright (C) 2004 Ostiv", SHOWN, NONE, []),
        ("push button", "Quit", SHOWN, NONE, [("Press", "Alt+Q")]),
    ])
    check(len(text_of(address).split()) == 6, f"the address reads {text_of(address)!r}")


def info_reading_order(session, binary):
    app, window = form2(session, binary)
    info = filled_info_window(session, app, window)
    rows = []
    for caption in ROW_CAPTIONS:
        rows.append(("label", caption, SHOWN, NONE, []))
        rows.append(("text", caption, SHOWN | {"read-only"}, {"editable"}, None))
    expect_rows(announced(client_area(info)), [
        ("label", "Windows Information:", SHOWN, NONE, []),
        *rows,
        ("push button", "Display Windows Information", SHOWN, NONE, None),
        ("push button", "Return to Ostiv System Profiler", SHOWN, NONE, [("Press", "Alt+R")]),
    ])


def info_window_empty_until_filled(session, binary):
    app, window = form2(session, binary)
    do_action(find(window, "push button", "Windows version information"), "Press")
    info = session.window(app, INFO)
    # The thirteen captions are empty until the button is pressed: nothing to read but the
    # boxes, which a reader meets by Tab.
    expect_rows(announced(client_area(info)), [
        ("label", "Windows Information:", SHOWN, NONE, []),
        *[("text", f"Row {i} value", SHOWN | {"read-only"}, {"editable"}, None)
          for i in range(13)],
        ("push button", "Display Windows Information", SHOWN, NONE, None),
        ("push button", "Return to Ostiv System Profiler", SHOWN, NONE, [("Press", "Alt+R")]),
    ])


def locked_text_queries(session, binary):
    app, window = form2(session, binary)
    expect_text_queries_answer(find(window, "text", "Network adaptor MAC address"))
    info = filled_info_window(session, app, window)
    for caption in ROW_CAPTIONS:
        expect_text_queries_answer(find(info, "text", caption))


def locked_edits_refused(session, binary):
    app, window = form2(session, binary)
    expect_edits_refused(find(window, "text", "Network adaptor MAC address"))
    info = filled_info_window(session, app, window)
    for caption in ("Windows version", "Together", "GetWinVer returns"):
        expect_edits_refused(find(info, "text", caption))


def label_presses(session, binary):
    app, window = form2(session, binary)
    do_action(find(window, "push button", "Windows version information"), "Press")
    info = session.window(app, INFO)
    do_action(find(info, "push button", "Return to Ostiv System Profiler"), "Press")
    session.wait_until("the information window closing",
                       lambda: all(w.get_name() != INFO or "showing" not in states(w)
                                   for w in [app.get_child_at_index(i)
                                             for i in range(app.get_child_count())] if w))
    window = session.window(app, FORM2)
    do_action(find(window, "push button", "Quit"), "Press")
    status = session.wait_for_program_exit()
    check(status == 0, f"the program exited with {status} after Quit")


def tab_reads_the_whole_address(session, binary):
    from gi.repository import Atspi
    app, window = form2(session, binary)
    address = find(window, "text", "Network adaptor MAC address")
    value = text_of(address)
    focused = session.listen("object:state-changed:focused")
    # Drive1 has the focus at the start; Tab goes on to the address.
    x_id = x_window(FORM2)
    xdotool("windowfocus", "--sync", x_id)
    xdotool("key", "--clearmodifiers", "Tab")
    session.wait_until("the focus landing on the address",
                       lambda: any(e["name"] == "Network adaptor MAC address" and e["detail1"]
                                   for e in focused))
    caret = Atspi.Text.get_caret_offset(address)
    line = Atspi.Text.get_text_at_offset(address, caret, Atspi.TextBoundaryType.LINE_START)
    check(line.content == value, f"the line at the caret ({caret}) reads {line.content!r}, "
                                 f"not {value!r}")
    word = Atspi.Text.get_text_at_offset(address, caret, Atspi.TextBoundaryType.WORD_START)
    check(word.content.strip() == value.split()[0],
          f"the word at the caret ({caret}) reads {word.content!r}")
    selected = Atspi.Text.get_selection(address, 0)
    check((selected.start_offset, selected.end_offset) == (0, len(value)),
          f"Tab selected {selected.start_offset}..{selected.end_offset} of {value!r}")


CASES = {
    "form2-tree": form2_tree,
    "info-reading-order": info_reading_order,
    "info-empty-until-filled": info_window_empty_until_filled,
    "locked-text-queries": locked_text_queries,
    "locked-edits-refused": locked_edits_refused,
    "label-presses": label_presses,
    "tab-reads-the-whole-address": tab_reads_the_whole_address,
}

if __name__ == "__main__":
    sys.exit(run(CASES))
