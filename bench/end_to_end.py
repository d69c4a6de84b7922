#!/usr/bin/python3
"""The built programs on a private Xvfb server, opening a file as a person does.

For each run: start the program and wait until its window is mapped and answers (start-up);
press Ctrl+O, move the file dialog clear of the window, type the file's path, and from the
press of Return wait until the text box shows text and the program answers again (open). A
program "answers" when it has replied to a _NET_WM_PING: its main thread is back in its event
loop. The text is "shown" when at least 200 pixels of the window's text area differ from those
it showed empty (a caret or a focus change alone differs by far fewer).

Usage: end_to_end.py [--runs N] PROGRAM TITLE FILE [TEXT_AREA_BOTTOM]
A PROGRAM ending in .exe runs under wine64, in the prefix WINEPREFIX names (set it up first with
tools/wine-prefix.sh prepare).
TEXT_AREA_BOTTOM: how many pixel rows above the window's bottom edge the text area ends (the
editor's labels sit below its text box). Prints "startup_ms", "shown_ms" and "open_ms" lines
for each run, then their medians. Needs Xvfb, xdotool and python3-xlib (Debian packages).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


class Server:
    """A private Xvfb on a display number it picks itself."""

    def __init__(self, window_manager=False):
        self.dir = tempfile.mkdtemp()
        self.window_manager = None
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "2560x1440x24"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        self.display = display.Display(self.name)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self.ping_atom = self.display.intern_atom("_NET_WM_PING")
        self.protocols_atom = self.display.intern_atom("WM_PROTOCOLS")
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        """Openbox, as on a desktop. Wine waits up to two seconds for a window manager to
        withdraw every window it hides, so a Windows program's dialogs need one."""
        self.window_manager = subprocess.Popen(
            ["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=self.name),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = self.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        end = time.monotonic() + 30
        while self.root.get_full_property(check, X.AnyPropertyType) is None:
            if time.monotonic() > end:
                raise SystemExit("openbox did not start")
            time.sleep(0.05)

    def close(self):
        if self.window_manager:
            self.window_manager.terminate()
            self.window_manager.wait()
        self.display.close()
        self.process.terminate()
        self.process.wait()

    def top_levels(self):
        """The programs' top-level windows; under a window manager, inside its frames."""
        found = []
        for child in self.root.query_tree().children:
            if self.window_manager is None:
                found.append(child)
                continue
            try:
                if child.get_wm_name():
                    found.append(child)
                else:
                    frames = [child]
                    for _ in range(3):
                        frames = [w for f in frames for w in f.query_tree().children]
                        found += [w for w in frames if w.get_wm_name()]
            except Exception:
                pass  # gone between the listing and the question
        return found

    def viewable_window(self, title, timeout=60):
        """The top-level window named `title` once it is viewable."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for child in self.top_levels():
                try:
                    if (child.get_wm_name() == title and
                            child.get_attributes().map_state == X.IsViewable):
                        return child
                except Exception:
                    pass  # gone between the listing and the question
            time.sleep(0.002)
        raise SystemExit(f"no window titled {title!r} within {timeout} s")

    def viewable_new_windows(self, known):
        """Viewable top-level windows with a name that are not in `known`."""
        found = []
        for child in self.top_levels():
            if child.id in known:
                continue
            try:
                if child.get_attributes().map_state == X.IsViewable and child.get_wm_name():
                    found.append(child)
            except Exception:
                pass  # gone between the listing and the question
        return found

    def new_viewable_window(self, known, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.viewable_new_windows(known)
            if found:
                return found[0]
            time.sleep(0.005)
        raise SystemExit("no dialog appeared")

    def ping(self, window, timeout=600):
        """Waits until the window's program has answered a _NET_WM_PING."""
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        event = protocol.event.ClientMessage(
            window=window, client_type=self.protocols_atom,
            data=(32, [self.ping_atom, stamp, window.id, 0, 0]))
        window.send_event(event, event_mask=0)
        self.display.flush()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while self.display.pending_events():
                answer = self.display.next_event()
                if (answer.type == X.ClientMessage and answer.client_type == self.protocols_atom
                        and answer.data[1][0] == self.ping_atom and answer.data[1][1] == stamp):
                    return
            time.sleep(0.0005)
        raise SystemExit("the program never answered")

    def pixels(self, window, rows):
        geometry = window.get_geometry()
        height = max(1, min(geometry.height, rows))
        return window.get_image(0, 0, geometry.width, height, X.ZPixmap, 0xFFFFFFFF).data

    def key(self, name, modifiers=()):
        codes = [self.display.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        for m in codes:
            xtest.fake_input(self.display, X.KeyPress, m)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        for m in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, m)
        self.display.sync()

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()


def changed_pixels(before, after):
    if before == after:
        return 0
    if len(before) != len(after):
        return max(len(before), len(after))
    return sum(a != b for a, b in zip(memoryview(before).cast("I"), memoryview(after).cast("I")))


def write_ppm(server, window, path):
    geometry = window.get_geometry()
    data = server.pixels(window, geometry.height)
    with open(path, "wb") as out:
        out.write(f"P6 {geometry.width} {geometry.height} 255\n".encode())
        rgb = bytearray()
        for i in range(0, len(data), 4):
            rgb += bytes((data[i + 2], data[i + 1], data[i]))
        out.write(rgb)


WINE = "/usr/lib/wine/wine64"


def is_windows_program(program):
    return program.lower().endswith(".exe")


def path_for(program, path):
    """The path as the program's file dialog takes it: a Windows program sees / as drive Z:."""
    return "Z:" + path.replace("/", "\\") if is_windows_program(program) else path


def start(server, program, title):
    """Starts the program (a Windows one under wine64, in the prefix $WINEPREFIX names); returns
    it, its main window and how long until that answered."""
    env = dict(os.environ, DISPLAY=server.name, QT_QPA_PLATFORM="xcb")
    command = [WINE, program] if is_windows_program(program) else [program]
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = server.viewable_window(title)
        server.ping(window)
    except BaseException:
        process.kill()
        process.wait()
        raise
    return process, window, time.monotonic() - started


def open_through_dialog(server, window, path, text_bottom):
    """Ctrl+O, the path typed into the dialog, Return; returns the seconds from Return until
    the text was shown and until the program answered again."""
    rows = window.get_geometry().height - text_bottom
    known = {child.id for child in server.top_levels()}
    server.focus(window)
    server.key("o", ["Control_L"])
    dialog = server.new_viewable_window(known)
    dialog.configure(x=1200, y=100)
    server.display.sync()
    server.ping(dialog)
    server.focus(dialog)
    subprocess.run(["xdotool", "type", "--delay", "5", path],
                   env=dict(os.environ, DISPLAY=server.name), check=True)
    time.sleep(0.5)
    server.ping(dialog)
    server.ping(window)
    empty = server.pixels(window, rows)

    # A window the program shows meanwhile (the dialog closing, a progress dialog) covers part
    # of the main one, whose covered pixels the server gives back as black: the text counts as
    # shown only once no such window is up.
    pressed = time.monotonic()
    server.key("Return")
    while (changed_pixels(empty, server.pixels(window, rows)) < 200
           or server.viewable_new_windows(known)):
        if time.monotonic() - pressed > 300:
            failure = os.path.join(tempfile.gettempdir(), "end_to_end_failure.ppm")
            write_ppm(server, server.root, failure)
            raise SystemExit(f"no text shown within 300 s; the screen is in {failure}")
        time.sleep(0.001)
    shown = time.monotonic() - pressed
    server.ping(window)
    return shown, time.monotonic() - pressed


def run_once(server, program, title, path, text_bottom, screenshot=None):
    process, window, startup = start(server, program, title)
    try:
        shown, idle = open_through_dialog(server, window, path_for(program, path), text_bottom)
        if screenshot:
            write_ppm(server, window, screenshot)
        return startup * 1000, shown * 1000, idle * 1000
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--window-manager", action="store_true",
                        help="run openbox on the server, as on a desktop (for Windows programs)")
    parser.add_argument("--screenshot", help="the window after the last open, as a PPM file")
    parser.add_argument("program")
    parser.add_argument("title")
    parser.add_argument("file")
    parser.add_argument("text_bottom", nargs="?", type=int, default=0)
    args = parser.parse_args()
    server = Server(args.window_manager)
    try:
        results = []
        for _ in range(args.runs):
            startup, shown, idle = run_once(server, args.program, args.title,
                                            os.path.abspath(args.file), args.text_bottom,
                                            args.screenshot)
            print(f"run startup_ms {startup:.1f} shown_ms {shown:.1f} open_ms {idle:.1f}",
                  file=sys.stderr)
            results.append((startup, shown, idle))
        for index, name in enumerate(["startup_ms", "shown_ms", "open_ms"]):
            print(f"{name} {statistics.median(r[index] for r in results):.3f}")
        print(f"startup_and_open_ms {statistics.median(r[0] + r[2] for r in results):.3f}")
    finally:
        server.close()


if __name__ == "__main__":
    main()
