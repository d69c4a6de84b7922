#!/usr/bin/python3
"""The editor's figures side by side with a bare QPlainTextEdit program and raw read and write.

Makes the files (100 MiB and 1 GiB of ordinary lines, ten lines of 1 MiB), then runs each
measurement of bench/editor_figures in a fresh process RUNS times and the end-to-end runs of
bench/end_to_end.py under Xvfb, and prints one Markdown table of medians with the machine it ran
on. Nothing here is a test; see README.md.

Usage: figures.py BUILD_DIR [--files DIR] [--runs N] [--mib N] [--skip-gib] [--bare-gib]
                  [--gib-runs N] [--gib-limit GIB] [--skip-e2e]
The 1 GiB file is opened once, under an address-space limit of 6 GiB; --bare-gib also opens it
in the bare program, which needs about ten times the file.
"""

import argparse
import filecmp
import os
import platform
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1024 * 1024


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as meminfo:
        total = int(meminfo.readline().split()[1]) // 1024
    with open("/proc/loadavg") as loadavg:
        load = " ".join(loadavg.read().split()[:3])
    return (f"`nproc` {os.cpu_count()}, {model}, {total} MiB memory, {platform.system()} "
            f"{platform.release()}, load average {load}")


class Probe:
    def __init__(self, build, runs):
        self.binary = os.path.join(build, "bench", "editor_figures")
        self.runs = runs
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", LC_ALL="C.UTF-8")

    def once(self, *args, limit=None):
        def limited():
            if limit:
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        done = subprocess.run([self.binary, *args], env=self.env, capture_output=True, text=True,
                              preexec_fn=limited)
        if done.returncode < 0:
            return {"error": f"ended by signal {-done.returncode}"}
        if done.returncode != 0:
            said = [line for line in done.stderr.splitlines() if line.startswith("editor_figures:")]
            return {"error": said[-1] if said else f"exit status {done.returncode}"}
        figures = {}
        for line in done.stdout.splitlines():
            name, value = line.split(" ", 1)
            try:
                figures[name] = float(value)
            except ValueError:
                figures[name] = value
        return figures

    def median(self, *args, runs=None, limit=None):
        """Medians of each figure over fresh runs; a refusal or failure ends the runs."""
        taken = []
        for _ in range(runs or self.runs):
            figures = self.once(*args, limit=limit)
            print(f"  {' '.join(args)}: {figures}", file=sys.stderr)
            if "error" in figures:
                return figures
            taken.append(figures)
        result = {}
        for name, value in taken[0].items():
            if isinstance(value, float):
                result[name] = statistics.median(t[name] for t in taken)
            else:
                result[name] = value
        return result


def e2e(build, program, title, path, text_bottom, runs):
    script = os.path.join(HERE, "end_to_end.py")
    done = subprocess.run(["/usr/bin/python3", script, "--runs", str(runs), program, title, path,
                           str(text_bottom)], capture_output=True, text=True)
    print(done.stderr, file=sys.stderr)
    if done.returncode != 0:
        return {"error": (done.stderr.strip().splitlines() or ["failed"])[-1]}
    return {line.split()[0]: float(line.split()[1]) for line in done.stdout.splitlines()}


def ms(figures, name):
    if "error" in figures:
        return figures["error"]
    return f"{figures[name]:,.0f} ms" if figures[name] >= 100 else f"{figures[name]:.1f} ms"


def mib(figures, name):
    if "error" in figures:
        return "—"
    return f"{figures[name]:,.0f} MiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--files")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--skip-gib", action="store_true")
    parser.add_argument("--bare-gib", action="store_true")
    parser.add_argument("--gib-runs", type=int, default=1,
                        help="runs of the 1 GiB open (1: each takes minutes in the toolkit's box)")
    parser.add_argument("--gib-limit", type=int, default=6,
                        help="address space allowed the 1 GiB open, in GiB, so that a program "
                             "that needs ten times the file fails instead of taking a shared "
                             "machine's memory (0: none)")
    parser.add_argument("--skip-e2e", action="store_true")
    parser.add_argument("--mib", type=int, default=100,
                        help="size of the ordinary-lines file (100; less for a quick try)")
    args = parser.parse_args()

    files = args.files or tempfile.mkdtemp(prefix="editor-figures-")
    os.makedirs(files, exist_ok=True)
    probe = Probe(args.build, args.runs)
    before = machine()

    lines100 = os.path.join(files, f"lines-{args.mib}MiB.txt")
    lines1g = os.path.join(files, "lines-1GiB.txt")
    long10 = os.path.join(files, "long-lines-10x1MiB.txt")
    out = os.path.join(files, "saved.txt")
    for path, what in [(lines100, ["make-lines", str(args.mib * MIB)]),
                       (long10, ["make-long-lines", "10"]),
                       (lines1g, ["make-lines", str(1024 * MIB)])]:
        if path == lines1g and args.skip_gib:
            continue
        if not os.path.exists(path):
            subprocess.run([probe.binary, what[0], what[1], path], check=True)

    rows = []
    raw = probe.median("raw-read", lines100)  # also brings the file into the page cache
    editor = probe.median("open", "editor", lines100)
    bare = probe.median("open", "bare", lines100)
    rows.append((f"Open {args.mib} MiB of ordinary lines, in-process", ms(editor, "open_ms"),
                 ms(bare, "open_ms"), ms(raw, "read_ms") + " (read)", "≤ 300 ms"))
    rows.append(("Peak resident memory during that open", mib(editor, "peak_mib"),
                 mib(bare, "peak_mib"), "", "≤ 250 MiB"))
    for name, figures in [("editor", editor), ("bare", bare)]:
        if "error" not in figures:
            figures["after_text"] = (
                f"{figures['after_mib']:,.0f} MiB = {figures['empty_mib']:.0f} empty + "
                f"{(figures['after_mib'] - figures['empty_mib']) / figures['file_mib']:.2f} × file")
    rows.append(("Resident after it", editor.get("after_text", "—"), bare.get("after_text", "—"),
                 "", "≤ empty + 1.3 × file"))

    if not args.skip_e2e and shutil.which("Xvfb"):
        program = os.path.join(args.build, "editor", "Ostivpenmorrow")
        yardstick = os.path.join(args.build, "bench", "bare_plain_text_edit")
        e_editor = e2e(args.build, program, "Ostiv Penmorrow", lines100, 50, args.runs)
        e_bare = e2e(args.build, yardstick, "Bare QPlainTextEdit", lines100, 0, args.runs)
        rows.append(("Xvfb: start-up to the window answering", ms(e_editor, "startup_ms"),
                     ms(e_bare, "startup_ms"), "", ""))
        rows.append((f"Xvfb: Return in the file dialog to the text shown ({args.mib} MiB)",
                     ms(e_editor, "shown_ms"), ms(e_bare, "shown_ms"), "", ""))
        rows.append(("Xvfb: … and the program answering", ms(e_editor, "open_ms"),
                     ms(e_bare, "open_ms"), "", ""))
        rows.append(("Xvfb: start-up + open, end to end", ms(e_editor, "startup_and_open_ms"),
                     ms(e_bare, "startup_and_open_ms"), "", "≤ 500 ms"))

    if not args.skip_gib:
        raw_g = probe.median("raw-read", lines1g)
        limit = args.gib_limit * 1024 * MIB if args.gib_limit else None
        editor_g = probe.median("open", "editor", lines1g, runs=args.gib_runs, limit=limit)
        bare_g = (probe.median("open", "bare", lines1g, runs=args.gib_runs, limit=limit)
                  if args.bare_gib else {"error": "not run"})
        rows.append(("Open 1 GiB of ordinary lines, in-process", ms(editor_g, "open_ms"),
                     ms(bare_g, "open_ms"), ms(raw_g, "read_ms") + " (read)", "≤ 3 s"))
        rows.append(("Peak resident memory during that open", mib(editor_g, "peak_mib"),
                     mib(bare_g, "peak_mib"), "", "≤ 1.5 GiB"))

    # In turns, so that both see the same disk: its speed under other people's work drifts.
    saves, writes, same = [], [], ""
    for _ in range(args.runs):
        saves.append(probe.once("save", "editor", lines100, out))
        print(f"  save: {saves[-1]}", file=sys.stderr)
        if "error" in saves[-1]:
            break
        if not same:
            same = (" (bytes as opened)" if filecmp.cmp(lines100, out, shallow=False)
                    else " (BYTES DIFFER)")
        writes.append(probe.once("raw-write", lines100, out))
        print(f"  raw-write: {writes[-1]}", file=sys.stderr)
    save = saves[-1] if "error" in saves[-1] else {
        "save_ms": statistics.median(f["save_ms"] for f in saves)}
    write = {"write_ms": statistics.median(f["write_ms"] for f in writes)} if writes else {
        "error": "not run"}
    ratio = ("" if "error" in save or "error" in write
             else f" = {save['save_ms'] / write['write_ms']:.2f} × raw")
    rows.append((f"Save {args.mib} MiB (with fsync)", ms(save, "save_ms") + ratio + same, "",
                 ms(write, "write_ms") + " (write + fsync)", "≤ 2 × raw"))

    editor_l = probe.median("long", "editor", long10)
    bare_l = probe.median("long", "bare", long10, runs=1)
    rows.append(("Open 10 MiB of 1 MiB lines", ms(editor_l, "open_ms"), ms(bare_l, "open_ms"),
                 "", "≤ 300 ms"))
    rows.append(("… a key typed at the end of a 1 MiB line", ms(editor_l, "type_at_long_line_end_ms"),
                 ms(bare_l, "type_at_long_line_end_ms"), "", "< 16 ms"))
    rows.append(("… the view a page sideways on it", ms(editor_l, "scroll_sideways_ms"),
                 ms(bare_l, "scroll_sideways_ms"), "", "< 16 ms"))

    editor_k = probe.median("edit", "editor", lines100)
    bare_k = probe.median("edit", "bare", lines100, runs=1)
    for name, label, goal in [("keystroke_ms", f"{args.mib} MiB document: a key typed in the middle", "< 16 ms"),
                              ("caret_down_ms", "… Down", "< 16 ms"),
                              ("page_down_ms", "… Page Down", "< 16 ms"),
                              ("jump_end_or_start_ms", "… Ctrl+End or Ctrl+Home", "< 16 ms"),
                              ("select_all_ms", "… Select All", "< 16 ms"),
                              ("copy_all_ms", f"… Copy of all {args.mib} MiB", "< 1 s")]:
        rows.append((label, ms(editor_k, name), ms(bare_k, name), "", goal))

    text_box = editor.get("text_box", "?")
    print(f"Machine: {before}; after the run: load average "
          f"{' '.join(open('/proc/loadavg').read().split()[:3])}")
    print(f"Editor's text box: {text_box}; medians of {args.runs} fresh processes "
          f"(the bare program's 1 MiB-line and key rows: one run)\n")
    print("| figure | Ostivpenmorrow | bare QPlainTextEdit | raw | goal |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    if not args.files:
        shutil.rmtree(files)


if __name__ == "__main__":
    main()
