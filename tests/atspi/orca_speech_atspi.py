"""Orca itself on the private accessibility bus, with the editor: what it says on a caret move,
on the balloon and on a status message, and what its status-bar command reads, from its own
debug log.

Orca logs every utterance ("SPEECH OUTPUT: '...'") before handing it to the speech server. The
test gives it no server (SPEECHD_CMD points at a command that refuses): it then speaks into its
log only, and leaves no speech daemon behind that would outlive the test's process groups."""

import os
import re
import subprocess
import sys
import time

from atspi_session import TestFailure, check, do_action, find, run, text_of, x_window, xdotool
from text_box_atspi import document_box, open_file, type_text


# Loaded by Orca from its settings folder at start: its log holds what it says and decides, not
# every detail of every event (which slows it), and is written line by line, to be read while
# Orca runs (it never flushes the file).
CUSTOMIZATIONS = """\
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
"""


class OrcaLog:
    def __init__(self, path):
        self.path = path
        self.read_upto = 0

    def spoken(self):
        """What Orca said, utterance by utterance, without the voice it chose. Kept exactly: the
        echo of a key ends in a space ('H '), the character at the caret does not ('H')."""
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return [match.group(1) for match in
                    (re.search(r"SPEECH OUTPUT: '(.*)' ?\{", line) for line in log) if match]

    def wait_for(self, session, what, *utterances):
        """Waits for one of the utterances, said after the last one waited for."""
        def said():
            lines = self.spoken()
            for number in range(self.read_upto, len(lines)):
                if lines[number] in utterances:
                    self.read_upto = number + 1
                    print(f"Orca, on {what}: {lines[number]!r}")
                    return lines[number]
            return None
        try:
            return session.wait_until(f"Orca saying one of {utterances} ({what})", said, seconds=20)
        except TestFailure:
            tail = "\n  ".join(map(repr, self.spoken()[-15:]))
            raise TestFailure(f"Orca said none of {utterances} on {what}; last it said:\n  {tail}")


def start_orca(session):
    prefs = os.path.join(session.tmp.name, "orca-prefs")
    os.mkdir(prefs)
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as file:
        file.write(CUSTOMIZATIONS)
    log = OrcaLog(os.path.join(session.tmp.name, "orca-debug.txt"))
    env = dict(os.environ, SPEECHD_CMD="/bin/false")
    output = open(os.path.join(session.tmp.name, "orca-output.txt"), "w")
    session._spawn(["orca", "-u", prefs, "--debug-file", log.path], env=env, stdout=output,
                   stderr=subprocess.STDOUT)
    log.wait_for(session, "its start", "Screen reader on.")
    return log


def orca_speaks(session, binary):
    log = start_orca(session)
    window, document = document_box(session, binary)
    log.wait_for(session, "the focus", "Document text.")
    type_text(session, document, "Hello world\r\nSecond line")
    # Orca reads a move by a line key as the line, and a move of unknown cause as the character
    # at the caret. Which it says depends on whether it had the key before the move: the toolkit
    # hands a key on after 100 ms whether or not Orca has answered for it, and Orca is often
    # later than that on a loaded machine. Either is the caret move spoken.
    time.sleep(0.5)
    xdotool("key", "ctrl+Home")
    log.wait_for(session, "Ctrl+Home", "Hello world", "H")
    time.sleep(0.5)
    xdotool("key", "Down")
    log.wait_for(session, "Down", "Second line", "S")

    do_action(find(window, "push button", "Balloon help"), "Press")
    log.wait_for(session, "the balloon", "notification Enter text.")

    source = os.path.join(session.tmp.name, "letter.txt")
    with open(source, "wb") as file:
        file.write(b"Dear reader\r\n")
    open_file(session, window, source)
    log.wait_for(session, "the status message", "File opened.", "notification File opened.")
    # Orca's status-bar command (Insert and Enter on the keypad, twice) looks for the status bar
    # in the frame around the focus. The closed dialog took the X focus with it.
    xdotool("windowfocus", "--sync", x_window("Ostiv Penmorrow"))
    time.sleep(1)
    xdotool("keydown", "Insert")
    xdotool("key", "KP_Enter")
    xdotool("key", "KP_Enter")
    xdotool("keyup", "Insert")
    log.wait_for(session, "its status-bar command", "File opened statusbar.")
    check(text_of(document).startswith("Dear reader"), f"the document reads {text_of(document)!r}")


CASES = {"orca-speaks": orca_speaks}

if __name__ == "__main__":
    sys.exit(run(CASES))
