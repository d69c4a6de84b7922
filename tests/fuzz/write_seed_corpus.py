#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/ beside this script.

The seeds are the cases a person would try first; the fuzzer takes it from there. Run it again
after changing a target's input layout. Inputs that once broke a target are added to its
folder by hand (named crash-<what>) and are never rewritten by this script."""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent


def version_record(name, platform, major, minor, build, csd=b"", returned=1, flags=0):
    record = struct.pack("<5I", 148, major & 0xFFFFFFFF, minor & 0xFFFFFFFF,
                         build & 0xFFFFFFFF, platform & 0xFFFFFFFF)
    record += csd[:128].ljust(128, b"\0")
    return name, bytes([flags]) + struct.pack("<i", returned) + record


VERSION_RECORDS = [
    version_record("xp-sp1", 2, 5, 1, 2600, b"Service Pack 1"),
    version_record("2000-sp4", 2, 5, 0, 2195, b"Service Pack 4"),
    version_record("nt4-sp6", 2, 4, 0, 1381, b"Service Pack 6"),
    version_record("nt4.1", 2, 4, 1, 1381),
    version_record("nt3.51", 2, 3, 51, 1057),
    version_record("vista", 2, 6, 0, 6000),
    version_record("95", 1, 4, 0, 0x040003B6, b" C"),
    version_record("98se", 1, 4, 10, 0x040A08AE, b" A "),
    version_record("me", 1, 4, 90, 0x045A0BB8, b" "),
    version_record("95-family-5.0", 1, 5, 0, 0),
    version_record("win32s", 0, 1, 30, 0),
    version_record("linux", 0x4C, 6, 1, 0, b"Debian GNU/Linux 12 (bookworm)"),
    version_record("negative-numbers", 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF),
    version_record("failed", 2, 5, 1, 2600, b"Service Pack 1", returned=0),
    version_record("returns-2", 2, 5, 1, 2600, returned=2),
    version_record("returns-minus-1", 1, 4, 90, 0, returned=-1),
    version_record("no-nul", 2, 5, 1, 2600, b"A" * 128),
    version_record("utf8-after-nul", 2, 5, 1, 2600, b"Pack \xe2\x82\xac\0\xc3\xa9 rest"),
    version_record("invalid-utf8", 2, 5, 1, 2600, b"\xff\xc3\x28\xe2\x82\0"),
    version_record("latin1-locale", 2, 5, 1, 2600, b"Service Pack 1 \xe9\xff", flags=1),
    version_record("other-locale-no-nul", 1, 4, 10, 0, b"\xe9" * 128, flags=1),
]


def adapter_reply(name, address, flags=0, length=680, leftovers=b""):
    reply = bytes(address) + bytes(range(256)) * 3
    return name, bytes([flags]) + struct.pack("<H", length) + leftovers[:16].ljust(16, b"\0") + reply[:680]


ADAPTER_REPLIES = [
    adapter_reply("vmware", [0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01]),
    adapter_reply("all-ff", [0xFF] * 6),
    adapter_reply("zero", [0] * 6),
    adapter_reply("no-answer", [0x52, 0x54, 0x00, 0x12, 0x34, 0x56], flags=2),
    adapter_reply("no-heap", [0x52, 0x54, 0x00, 0x12, 0x34, 0x56], flags=1),
    adapter_reply("three-bytes", [0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03], flags=4, length=3),
    adapter_reply("sixty-bytes", [0x02, 0x42, 0xAC, 0x11, 0x00, 0x02], flags=4, length=60),
    adapter_reply("reset-leftovers", [0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F],
                  leftovers=bytes([0x5A, 1, 2, 0x34, 0x12]) + b"CALLNNAM" + bytes([7, 9, 3])),
]


def interface(index, address, loopback=False, physical=False, length=6):
    flags = (1 if loopback else 0) | (2 if physical else 0)
    return struct.pack("<HBB", index, flags, length) + bytes(address).ljust(6, b"\0")[:6]


def netbios(name, command, lana=0, length=680, flags=0, interfaces=()):
    return name, bytes([command, lana]) + struct.pack("<HB", length, flags) + b"".join(interfaces)


LO = interface(1, [0] * 6, loopback=True)
ETH = interface(2, [0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01], physical=True)
VETH = interface(3, [0x02, 0x11, 0x22, 0x33, 0x44, 0x55])
IB = interface(4, [0x80] * 6, physical=True, length=20)
NETBIOS_REQUESTS = [
    netbios("reset", 0x32, interfaces=[LO, ETH]),
    netbios("status", 0x33, interfaces=[LO, ETH, VETH]),
    netbios("status-veth-first-by-index", 0x33, interfaces=[VETH, LO, interface(9, [1, 2, 3, 4, 5, 6], physical=True)]),
    netbios("status-adapter-1", 0x33, lana=1, interfaces=[LO, ETH, VETH]),
    netbios("status-no-adapter", 0x33, interfaces=[LO, IB]),
    netbios("status-short-buffer", 0x33, length=10, interfaces=[ETH]),
    netbios("status-4-byte-buffer", 0x33, length=4, interfaces=[ETH]),
    netbios("status-no-buffer", 0x33, flags=1, interfaces=[ETH]),
    netbios("status-zero-length", 0x33, length=0, interfaces=[ETH]),
    netbios("status-remote-name", 0x33, flags=2, interfaces=[ETH]),
    netbios("unknown-command", 0x7F, interfaces=[ETH]),
]

CHARSETS = ["utf-8", "iso-8859-1", "cp1252", "no-such-charset", "euc-jp", "shift_jis", "iso-2022-jp", "utf-16le"]


def document_file(name, charset, data, on_disk=False):
    selector = CHARSETS.index(charset) | (8 if on_disk else 0)
    return f"{charset}-{name}", bytes([selector]) + data


DOCUMENT_FILES = [
    document_file("crlf", "utf-8", b"one\r\ntwo\r\n"),
    document_file("no-final-break", "utf-8", b"one\r\ntwo"),
    document_file("mixed", "utf-8", b"a\nb\r\nc\rd"),
    document_file("lone-cr-first", "utf-8", b"a\r\r\nb\n"),
    document_file("empty", "utf-8", b""),
    document_file("text", "utf-8", "été € 😀\n".encode() + b"\xff\xfe\xc3\x28\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82"),
    document_file("bom", "utf-8", b"\xef\xbb\xbfbom\r\n"),
    document_file("bom-alone", "utf-8", b"\xef\xbb\xbf"),
    document_file("ufffe-first", "utf-8", b"\xef\xbf\xbeswapped?\n"),
    document_file("stray-cr-before-crlf", "utf-8", b"a\r\r\nb\r\n"),
    document_file("mostly-lf-no-final-break", "utf-8", b"a\nb\nc\r\nd"),
    document_file("on-disk", "utf-8", b"saved\r\nfile\n\r", on_disk=True),
    document_file("text", "iso-8859-1", b"caf\xe9\r\n\x00\xff\x80\n"),
    document_file("text", "cp1252", b"\x80 \x81 \x8d \x9f\r\n"),
    document_file("text", "no-such-charset", "é €\n".encode() + b"\xa4\r"),
    document_file("text", "euc-jp", "日本語\r\n".encode("euc-jp") + b"\xa1\r\xc6"),
    document_file("text", "shift_jis", "日本語\n".encode("shift_jis") + b"\x81\n\x93"),
    document_file("text", "iso-2022-jp", "日本語\r\n".encode("iso-2022-jp") + b"\x1b$B\x30\r\n"),
    document_file("text", "utf-16le", "a\r\nb".encode("utf-16-le") + b"\x00\xd8\r\n"),
    document_file("on-disk", "iso-8859-1", b"\xe9\r", on_disk=True),
]

STYLES = {"crlf": 0, "lf": 1, "cr": 2}


def document_text(name, charset, style, text_units, cut=1):
    """cut: where the text is cut into the two stretches the encoder is handed."""
    selector = CHARSETS.index(charset) | (STYLES[style] << 3)
    return (f"{charset}-{style}-{name}",
            bytes([selector, cut]) + b"".join(struct.pack("<H", u) for u in text_units))


def units(text):
    data = text.encode("utf-16-le", "surrogatepass")
    return [data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2)]


DOCUMENT_TEXTS = [
    document_text("lines", "utf-8", "crlf", units("one\ntwo\n")),
    document_text("pasted-breaks", "utf-8", "lf", units("a\r\nb\rc\n\r"), cut=2),
    document_text("pasted-breaks", "utf-8", "cr", units("a\r\nb\rc\n\r")),
    document_text("non-ascii", "utf-8", "crlf", units("été € 😀 \u2028"), cut=5),
    document_text("ends-in-cr", "utf-8", "lf", units("a\r\r")),
    document_text("escapes", "utf-8", "crlf", [0x61, 0xDC80, 0xDCFF, 0xDCC3, 0xDCA9, 0x0A]),
    document_text("lone-surrogates", "utf-8", "lf", [0xD800, 0x61, 0xDFFF, 0xDBFF]),
    document_text("empty", "utf-8", "crlf", []),
    document_text("nul", "utf-8", "lf", [0, 0x0A, 0]),
    document_text("lacking", "iso-8859-1", "crlf", units("café € 😀\n")),
    document_text("escapes", "iso-8859-1", "lf", [0xDC80, 0xDCE9, 0xD800]),
    document_text("lacking", "cp1252", "cr", units("€ \u0081 \u2122\n")),
    document_text("text", "euc-jp", "crlf", units("日本語\n") + [0xDCA1]),
    document_text("text", "shift_jis", "lf", units("日本語\n\u00a5")),
    document_text("text", "iso-2022-jp", "crlf", units("日本語\nabc日本"), cut=2),
    document_text("text", "utf-16le", "lf", units("a\nb😀")),
]

def os_release(name, text, flags=0, numbers=(6, 1, 0), overflowing=3):
    return name, bytes([flags]) + struct.pack("<3IB", *numbers, overflowing) + text


OS_RELEASES = [
    os_release("debian", b'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\n'
               b'VERSION_ID="12"\nVERSION="12 (bookworm)"\nID=debian\n'),
    os_release("single-quotes-and-escapes", b"NAME='A'\nPRETTY_NAME='It''s \\\"q\\\" \\$x'\n", flags=2),
    os_release("unquoted-comment", b"  PRETTY_NAME=Plain\\ name # comment\r\nPRETTY_NAME=\"Later\"\n", flags=4),
    os_release("unterminated-quote", b'PRETTY_NAME="no end\\', numbers=(5, 10, 0xFFFFFFFF)),
    os_release("long-utf8-name", b"PRETTY_NAME=\"" + "Σύστημα ".encode() * 20 + b"\"\n"),
    os_release("long-name-other-locale", b"PRETTY_NAME=" + "é".encode() * 100 + b"\n", flags=1),
    os_release("nul-in-name", b"PRETTY_NAME=a\0b\n", numbers=(4294967295, 0, 7)),
    os_release("overflowing-minor", b"28-amd64", numbers=(6, 1, 0), overflowing=1),
    os_release("empty", b""),
]

# The text model reads a text (two bytes of length, then one byte per unit or pair), the number of
# threads that index it, then operations: one byte picks it (see tests/text/text_model.h), the
# bytes after it are its arguments.
TEXT_A, TEXT_B, TEXT_SPACE, TEXT_LF, TEXT_CRLF, TEXT_PAIR = 18, 19, 20, 4, 1, 0
TYPE, BACKSPACE, DELETE, PASTE, CLICK, UNDO, REDO, TWO_EDITS = 0, 2, 3, 4, 6, 7, 8, 9


def text_model(name, initial, length, ops):
    return name, bytes([length >> 8, length & 0xFF]) + bytes(initial) + bytes([1]) + bytes(ops)


def random_bytes(seed, count):
    state = seed
    out = bytearray()
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state >> 16 & 0xFF)
    return bytes(out)


TEXT_MODEL_RUNS = [
    text_model("split-and-join-crlf", [TEXT_A, TEXT_CRLF, TEXT_B], 4,
               [CLICK, 0, 2, TYPE, 0, 1, TEXT_SPACE, BACKSPACE, UNDO, REDO, UNDO, DELETE, UNDO]),
    text_model("cut-surrogate-pair", [TEXT_PAIR], 2,
               [CLICK, 0, 1, TYPE, 0, 1, TEXT_LF, UNDO, CLICK, 0, 1, DELETE, BACKSPACE, UNDO,
                REDO]),
    text_model("typing-run", [], 0,
               [TYPE, 0, 1, TEXT_A, TYPE, 0, 1, TEXT_CRLF, TYPE, 0, 1, TEXT_B, UNDO, REDO,
                CLICK, 0, 0, TYPE, 0, 1, TEXT_LF, UNDO, UNDO]),
    text_model("paste-and-command", [TEXT_A, TEXT_B, TEXT_SPACE, TEXT_A], 4,
               [PASTE, 0, 1, 0, 2, 0, 3, TEXT_CRLF, TEXT_PAIR, TEXT_LF,
                TWO_EDITS, 0, 0, 0, 1, 0, 1, TEXT_A, 0, 3, 0, 0, 0, 0, UNDO, UNDO, REDO]),
] + [(f"random-{seed}", random_bytes(seed, 600)) for seed in (1, 2, 3)]

TARGETS = {
    "version_record": VERSION_RECORDS,
    "os_release": OS_RELEASES,
    "adapter_reply": ADAPTER_REPLIES,
    "netbios_answer": NETBIOS_REQUESTS,
    "document_open_save": DOCUMENT_FILES,
    "document_save_open": DOCUMENT_TEXTS,
    "text_model": TEXT_MODEL_RUNS,
}

for target, seeds in TARGETS.items():
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for name, data in seeds:
        (folder / f"seed-{name}").write_bytes(data)
    print(f"{target}: {len(seeds)} seeds")
