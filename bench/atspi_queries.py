"""A screen reader's questions to the editor's text box over the accessibility bus, with a
100 MiB document open: each question's round trip, as a reader waits for it (median of a few).

Runs the built editor on a private Xvfb and accessibility bus (tests/atspi/atspi_session.py):
    /usr/bin/python3 bench/atspi_queries.py build/editor/Ostivpenmorrow
"""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "atspi"))

from atspi_session import BOUNDARIES, Session, check  # noqa: E402
from text_box_atspi import document_box, open_file  # noqa: E402

DOCUMENT_BYTES = 100 * 1024 * 1024
ROUNDS = 5


def make_lines(path):
    """Lines of 20 to 120 characters of prose-like ASCII, with a full stop now and then."""
    chooser = random.Random(2004)
    letters = "abcdefghijklmnopqrstuvwxyz"
    lines = []
    for _ in range(20000):
        length = chooser.randint(20, 120)
        lines.append("".join(". " if i % 31 == 30 else " " if i % 7 == 6 else
                             chooser.choice(letters) for i in range(length)) + "\n")
    block = "".join(lines).encode()
    with open(path, "wb") as file:
        written = 0
        while written < DOCUMENT_BYTES:
            part = block[:DOCUMENT_BYTES - written]
            file.write(part)
            written += len(part)


def median_ms(call):
    times = []
    for _ in range(ROUNDS):
        started = time.monotonic()
        call()
        times.append((time.monotonic() - started) * 1000)
    return statistics.median(times)


def main():
    binary = sys.argv[1]
    session = Session()
    try:
        session.start()
        from gi.repository import Atspi
        Atspi.set_timeout(60000, 60000)
        path = os.path.join(session.tmp.name, "large.txt")
        make_lines(path)
        window, document = document_box(session, binary)
        open_file(session, window, path)
        session.wait_until("the document opening", lambda: Atspi.Text.get_character_count(
            document) == DOCUMENT_BYTES, seconds=60)
        size = DOCUMENT_BYTES
        rows = []
        for where, offset in (("start", 0), ("middle", size // 2), ("end", size)):
            for boundary in BOUNDARIES:
                kind = getattr(Atspi.TextBoundaryType, boundary)
                for name, query in (("at", Atspi.Text.get_text_at_offset),
                                    ("before", Atspi.Text.get_text_before_offset),
                                    ("after", Atspi.Text.get_text_after_offset)):
                    rows.append((f"getText{name.capitalize()}Offset {boundary} at the {where}",
                                 median_ms(lambda: query(document, offset, kind))))
        middle = size // 2
        rows += [
            ("getCharacterCount", median_ms(lambda: Atspi.Text.get_character_count(document))),
            ("getCaretOffset", median_ms(lambda: Atspi.Text.get_caret_offset(document))),
            ("getText of 100 characters in the middle",
             median_ms(lambda: Atspi.Text.get_text(document, middle, middle + 100))),
            ("getCharacterExtents at the caret", median_ms(
                lambda: Atspi.Text.get_character_extents(document, 0, Atspi.CoordType.WINDOW))),
            ("setCaretOffset to the middle",
             median_ms(lambda: Atspi.Text.set_caret_offset(document, middle))),
        ]
        check(rows, "nothing measured")
        width = max(len(name) for name, _ in rows)
        for name, ms in rows:
            print(f"{name:<{width}}  {ms:8.2f} ms")
        print(f"slowest: {max(ms for _, ms in rows):.2f} ms")
    finally:
        session.stop()


if __name__ == "__main__":
    main()
