#!/usr/bin/python3
"""Asks a top-level X window to close, exactly as a window manager's close box does.

Usage: tools/request-window-close.py WINDOW_ID

Sends the ICCCM WM_DELETE_WINDOW client message. Fails when the window does not take part in
that protocol, since a close box would then have nothing to ask.
"""
import sys

from Xlib import X, display, protocol


def main() -> int:
    window_id = int(sys.argv[1], 0)
    dpy = display.Display()
    window = dpy.create_resource_object("window", window_id)
    wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
    wm_delete_window = dpy.intern_atom("WM_DELETE_WINDOW")
    if wm_delete_window not in (window.get_wm_protocols() or []):
        print(f"window {window_id:#x} does not accept WM_DELETE_WINDOW", file=sys.stderr)
        return 1
    event = protocol.event.ClientMessage(
        window=window,
        client_type=wm_protocols,
        data=(32, [wm_delete_window, X.CurrentTime, 0, 0, 0]),
    )
    window.send_event(event, event_mask=X.NoEventMask)
    dpy.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
