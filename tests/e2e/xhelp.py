"""Talks to the X server directly (through libX11) for the two things
xdotool cannot do: press a window's close button the way a window manager
does, and read the size hints that say whether a window may be resized."""

import ctypes
import ctypes.util

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.POINTER(ctypes.c_long)]

_CLIENT_MESSAGE = 33
_P_MIN_SIZE = 1 << 4
_P_MAX_SIZE = 1 << 5


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _SizeHints(ctypes.Structure):
    _fields_ = [
        ("flags", ctypes.c_long),
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("min_width", ctypes.c_int), ("min_height", ctypes.c_int),
        ("max_width", ctypes.c_int), ("max_height", ctypes.c_int),
        ("width_inc", ctypes.c_int), ("height_inc", ctypes.c_int),
        ("min_aspect", ctypes.c_int * 2), ("max_aspect", ctypes.c_int * 2),
        ("base_width", ctypes.c_int), ("base_height", ctypes.c_int), ("win_gravity", ctypes.c_int),
    ]


def _open(display):
    dpy = _x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display)
    return dpy


def close_window(display, window):
    """Sends the window manager's close request (WM_DELETE_WINDOW)."""
    dpy = _open(display)
    try:
        ev = _Event()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.window = window
        ev.xclient.message_type = _x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = _x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.l[1] = 0  # CurrentTime
        _x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
        _x11.XFlush(dpy)
    finally:
        _x11.XCloseDisplay(dpy)


def resizable(display, window):
    """False when the window fixes its size (equal minimum and maximum)."""
    dpy = _open(display)
    try:
        hints = _SizeHints()
        supplied = ctypes.c_long()
        if not _x11.XGetWMNormalHints(dpy, window, ctypes.byref(hints), ctypes.byref(supplied)):
            return True
        fixed = (hints.flags & _P_MIN_SIZE and hints.flags & _P_MAX_SIZE
                 and hints.min_width == hints.max_width and hints.min_height == hints.max_height)
        return not fixed
    finally:
        _x11.XCloseDisplay(dpy)
