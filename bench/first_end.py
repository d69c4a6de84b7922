#!/usr/bin/python3
"""The first End on a 1 MiB line, from the key to the window's next paint, through X.

For each run and script (Latin, Arabic): start the editor on a private Xvfb, open a file of ten
lines of 1 MiB (words of six letters and a space, as bench/text_view_documents.h makes them)
through File, Open as bench/end_to_end.py does, wait until it answers, then press End once
through XTest and time from the key to the first paint that reached the server afterwards (a
DAMAGE report on the window of more than a caret's area, as bench/first_window_bench sees a
first paint), and to the program answering again. The view has never laid out the line's end
before that key, which is what a person meets on opening such a file.

Usage: first_end.py [--runs N] [--files DIR] PROGRAM [TITLE]
Prints one "run" line a measurement on stderr (with the time until the program answered a
_NET_WM_PING after the key), then the medians. Needs Xvfb, xdotool and
python3-xlib (Debian packages).
"""

import argparse
import os
import select
import statistics
import sys
import tempfile
import time

from Xlib import X
from Xlib.ext import damage

from end_to_end import Server, start, open_through_dialog

MIB = 1024 * 1024
ARABIC = ["\u0628", "\u062A", "\u0633", "\u0644", "\u0645", "\u0646"]  # join on both sides
# A caret is a line's height by a pixel or two; a repaint of the scrolled text is far larger.
PAINT_AREA = 2000


def long_lines(script):
    out = bytearray()
    for _ in range(10):
        end = len(out) + MIB
        i = 0
        while len(out) < end:
            if i % 7 == 6:
                out += b" "
            elif script == "Latin":
                out.append(ord("a") + i % 26)
            else:
                out += ARABIC[i % 6].encode()
            i += 1
        out += b"\n"
    return bytes(out)


def next_paint(server, window, timeout=120):
    """Presses End and returns the seconds until a paint of more than PAINT_AREA pixels."""
    display = server.display
    tracker = window.damage_create(damage.DamageReportRawRectangles)
    display.sync()
    while display.pending_events():
        display.next_event()
    pressed = time.monotonic()
    server.key("End")
    area = 0
    while True:
        while display.pending_events():
            event = display.next_event()
            if event.type == display.extension_event.DamageNotify:
                area += event.area.width * event.area.height
                if area > PAINT_AREA:
                    painted = time.monotonic() - pressed
                    display.damage_destroy(tracker)
                    display.sync()
                    return painted
        left = timeout - (time.monotonic() - pressed)
        if left <= 0:
            raise SystemExit(f"no paint within {timeout} s of End")
        select.select([display.fileno()], [], [], min(left, 0.05))


def run_once(server, program, title, path):
    process, window, _ = start(server, program, title)
    try:
        open_through_dialog(server, window, path, 50)
        server.focus(window)
        time.sleep(0.3)
        server.ping(window)
        pressed = time.monotonic()
        painted = next_paint(server, window)
        server.ping(window)
        return painted * 1000, (time.monotonic() - pressed) * 1000
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--files", help="where to write the two files (a temporary folder)")
    parser.add_argument("program")
    parser.add_argument("title", nargs="?", default="Ostiv Penmorrow")
    args = parser.parse_args()
    files = args.files or tempfile.mkdtemp()
    server = Server()
    if not server.display.has_extension(damage.extname):
        raise SystemExit("the X server has no DAMAGE extension")
    server.display.damage_query_version()
    try:
        for script in ("Latin", "Arabic"):
            path = os.path.join(files, f"long-lines-10x1MiB-{script}.txt")
            if not os.path.exists(path):
                with open(path, "wb") as out:
                    out.write(long_lines(script))
            taken = []
            for _ in range(args.runs):
                painted, answered = run_once(server, args.program, args.title, path)
                print(f"run {script} first_end_ms {painted:.1f} answered_ms {answered:.1f}",
                      file=sys.stderr)
                taken.append(painted)
            print(f"first_end_{script.lower()}_ms {statistics.median(taken):.1f} "
                  f"(min {min(taken):.1f}, max {max(taken):.1f})")
    finally:
        server.close()


if __name__ == "__main__":
    main()
