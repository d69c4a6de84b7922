"""A private desktop for one test: Xvfb, a session bus, the accessibility bus with its registry,
and one of the built programs, queried over AT-SPI as a screen reader queries it.

Everything started here runs in a process group of its own and is ended by that group's id when
the test ends, also when it fails or times out."""

import os
import signal
import subprocess
import sys
import tempfile
import time

# A hung program must fail the test, never hang it: every call over the bus gives up after this.
CALL_TIMEOUT_MS = 5000
# The whole test, as a last resort (CTest's TIMEOUT is longer still).
TEST_ALARM_S = 90


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def _alarm(signum, frame):
    raise TestFailure(f"the test did not finish within {TEST_ALARM_S} s")


class Session:
    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="ostiv-atspi-")
        self.groups = []  # process-group ids, ended in reverse order
        self.program = None
        self.Atspi = None
        self.GLib = None

    # ---- processes ----

    def _spawn(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env, start_new_session=True, **kwargs)
        self.groups.append(process.pid)
        return process

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise reset whenever its last client left, and refuse
        # the program that connects in that moment.
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        check(display, "Xvfb did not start")
        os.environ["DISPLAY"] = ":" + display
        deadline = time.monotonic() + 10
        while subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                             timeout=10).returncode != 0:
            check(time.monotonic() < deadline, f"display :{display} took no connection")
            time.sleep(0.1)

    def _start_session_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        check(address, "the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        # The launcher starts the accessibility bus; the registry is activated on it.
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                capture_output=True, text=True, timeout=5)
            if result.returncode == 0 and "unix:" in result.stdout:
                break
            time.sleep(0.1)
        else:
            raise TestFailure("the accessibility bus did not start")
        # What a screen reader does when it starts: toolkits join the bus when they see this.
        subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:IsEnabled", "variant:boolean:true"],
            check=True, capture_output=True, timeout=5)

    def start(self):
        signal.signal(signal.SIGALRM, _alarm)
        signal.alarm(TEST_ALARM_S)
        os.environ["GSETTINGS_BACKEND"] = "memory"
        runtime = os.path.join(self.tmp.name, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        self._start_xvfb()
        self._start_session_bus()
        self._start_accessibility_bus()
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.Atspi = Atspi
        self.GLib = GLib
        Atspi.init()
        Atspi.set_timeout(CALL_TIMEOUT_MS, 3 * CALL_TIMEOUT_MS)

    def start_program(self, binary, env=None):
        program_env = dict(os.environ)
        program_env["QT_QPA_PLATFORM"] = "xcb"
        program_env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        if env:
            program_env.update(env)
        self.program = self._spawn([binary], env=program_env)
        return self.program

    def stop(self):
        signal.alarm(0)
        # The program may be hung: it goes at once. The servers are asked first, so that they
        # take their sockets with them.
        if self.program_running():
            os.killpg(self.program.pid, signal.SIGKILL)
        for group in reversed(self.groups):
            try:
                os.killpg(group, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 5
        for group in reversed(self.groups):
            while True:
                try:
                    done, _ = os.waitpid(group, os.WNOHANG)
                except ChildProcessError:
                    break
                if done or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
        for group in reversed(self.groups):
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.tmp.cleanup()

    def program_running(self):
        return self.program is not None and self.program.poll() is None

    def wait_for_program_exit(self, seconds=10):
        try:
            return self.program.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program was still running {seconds} s later")

    # ---- the bus ----

    def pump(self, seconds=0.0):
        """Runs the main loop for a while, so that events reach their listeners."""
        context = self.GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= deadline:
                return
            time.sleep(0.02)

    def wait_until(self, what, predicate, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump()
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        raise TestFailure(f"{what} did not happen within {seconds} s")

    def application(self, name, seconds=30):
        desktop = self.Atspi.get_desktop(0)

        def find():
            check(self.program_running(), "the program ended before it joined the bus")
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_name() == name:
                    return app
            return None

        return self.wait_until(f"the application {name!r} joining the bus", find, seconds)

    def window(self, app, title, seconds=20):
        def find():
            for i in range(app.get_child_count()):
                child = app.get_child_at_index(i)
                if child is not None and child.get_name() == title:
                    return child
            return None

        return self.wait_until(f"a window titled {title!r}", find, seconds)

    def listen(self, *event_types):
        """Records every event of the given types from now on; returns the list it fills."""
        seen = []

        def record(event):
            source = event.source
            try:
                name = source.get_name()
                role = source.get_role()
            except Exception:  # the object may be gone already
                name, role = None, None
            seen.append({"type": event.type, "name": name, "role": role,
                         "detail1": event.detail1, "detail2": event.detail2,
                         "any_data": event.any_data})

        listener = self.Atspi.EventListener.new(record)
        for event_type in event_types:
            listener.register(event_type)
        self.pump(0.3)
        # Kept alive with the list: a collected listener stops listening.
        seen_listener = (seen, listener)
        self._listeners = getattr(self, "_listeners", []) + [seen_listener]
        return seen


def run(cases):
    """Runs the case named on the command line: python3 file.py CASE BINARY."""
    if len(sys.argv) != 3 or sys.argv[1] not in cases:
        print(f"usage: {sys.argv[0]} {{{'|'.join(cases)}}} BINARY", file=sys.stderr)
        return 2
    case, binary = sys.argv[1], sys.argv[2]
    session = Session()
    try:
        session.start()
        cases[case](session, binary)
    except TestFailure as failure:
        print(f"FAIL: {case}: {failure}", file=sys.stderr)
        return 1
    except Exception as error:
        # A call that timed out lands here: the program is hung, or the bus is.
        print(f"FAIL: {case}: {type(error).__name__}: {error}", file=sys.stderr)
        return 1
    finally:
        session.stop()
    print(f"PASS: {case}")
    return 0


# ---- reading what a screen reader reads ----

def states(node):
    from gi.repository import Atspi
    return {Atspi.StateType(state).value_nick for state in node.get_state_set().get_states()}


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def announced(node):
    """The children a screen reader meets: those that are showing."""
    return [child for child in children(node) if "showing" in states(child)]


def actions(node):
    """(name, key binding) of each action."""
    from gi.repository import Atspi
    if "Action" not in node.get_interfaces():
        return []
    return [(Atspi.Action.get_action_name(node, i), Atspi.Action.get_key_binding(node, i))
            for i in range(Atspi.Action.get_n_actions(node))]


def do_action(node, name):
    from gi.repository import Atspi
    check(node is not None, f"nothing to {name.lower()}: no such object")
    for i in range(Atspi.Action.get_n_actions(node)):
        if Atspi.Action.get_action_name(node, i) == name:
            return Atspi.Action.do_action(node, i)
    raise TestFailure(f"{node.get_name()!r} has no action {name!r}")


def text_of(node):
    from gi.repository import Atspi
    return Atspi.Text.get_text(node, 0, -1)


def find(node, role_name, name):
    """The first object below node with this role name and name, depth first."""
    for child in children(node):
        if child is None:
            continue
        if child.get_role_name() == role_name and child.get_name() == name:
            return child
        found = find(child, role_name, name)
        if found is not None:
            return found
    return None


def client_area(window):
    """The panel that holds a window's controls (below the menu bar, if any)."""
    panels = [child for child in children(window) if child.get_role_name() == "filler"]
    check(len(panels) == 1, f"{window.get_name()!r} has {len(panels)} client areas")
    return panels[0]


def expect_rows(nodes, expected):
    """Each node as (role name, name, key states, actions) matches the expected rows in order."""
    got = []
    for node, row in zip(nodes, expected + [None] * len(nodes)):
        # None in a row: any name, as long as there is one (a drive list reads its drive).
        name = node.get_name()
        got.append((node.get_role_name(), name if row is None or row[1] is not None or not name
                    else None))
    want = [(row[0], row[1]) for row in expected]
    check(got == want, "read in this order:\n  " + "\n  ".join(map(str, got)) +
          "\nexpected:\n  " + "\n  ".join(map(str, want)))
    for node, row in zip(nodes, expected):
        role, name, required, forbidden, acts = row
        have = states(node)
        check(required <= have, f"{name!r} lacks states {required - have}")
        check(not (forbidden & have), f"{name!r} has states {forbidden & have}")
        if acts is not None:
            check(actions(node) == acts, f"{name!r} has actions {actions(node)}, expected {acts}")


BOUNDARIES = ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START",
              "LINE_END")


def expect_text_queries_answer(node):
    """Asks for the text at, before and after every offset by every boundary, as a screen
    reader moving through the text does; every answer must come, and hold what it claims."""
    from gi.repository import Atspi
    value = text_of(node)
    size = Atspi.Text.get_character_count(node)
    check(size == len(value), f"{size} characters counted in {value!r}")
    for boundary in BOUNDARIES:
        kind = getattr(Atspi.TextBoundaryType, boundary)
        for offset in range(size + 1):
            where = f"{node.get_name()!r} {boundary} at {offset} of {value!r}"
            at = Atspi.Text.get_text_at_offset(node, offset, kind)
            before = Atspi.Text.get_text_before_offset(node, offset, kind)
            after = Atspi.Text.get_text_after_offset(node, offset, kind)
            for label, got in (("at", at), ("before", before), ("after", after)):
                check(got.content == value[got.start_offset:got.end_offset],
                      f"{where}: {label} gave {got.content!r} for {got.start_offset}.."
                      f"{got.end_offset}")
            if boundary == "CHAR":
                check(at.content == value[offset:offset + 1], f"{where}: {at.content!r}")
            else:
                check(at.start_offset <= min(offset, size - 1) < at.end_offset or size == 0,
                      f"{where}: {at.start_offset}..{at.end_offset} misses the offset")
            if boundary.startswith("LINE"):
                check(at.content == value, f"{where}: the line reads {at.content!r}")
            check(before.end_offset <= max(at.start_offset, 0) or before.content == "",
                  f"{where}: before ends at {before.end_offset}")
            check(after.start_offset >= at.end_offset or after.content == "",
                  f"{where}: after starts at {after.start_offset}")


def expect_edits_refused(node):
    """A locked box: read-only, not editable, and no edit through the bus changes it."""
    from gi.repository import Atspi, GLib
    have = states(node)
    check("read-only" in have, f"{node.get_name()!r} is not read-only: {sorted(have)}")
    check("editable" not in have, f"{node.get_name()!r} reports editable")
    check("EditableText" not in node.get_interfaces(),
          f"{node.get_name()!r} offers editing: {node.get_interfaces()}")
    before = text_of(node)
    # libatspi answers true for a call the object does not implement, so the text tells.
    edits = {"insert": lambda: Atspi.EditableText.insert_text(node, 0, "x", 1),
             "delete": lambda: Atspi.EditableText.delete_text(node, 0, 1),
             "set": lambda: Atspi.EditableText.set_text_contents(node, "edited")}
    for what, edit in edits.items():
        try:
            edit()
        except GLib.Error:
            pass
        check(text_of(node) == before,
              f"{node.get_name()!r} reads {text_of(node)!r} after the edit {what!r}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout.strip()


def x_window(title):
    return xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$").splitlines()[0]
