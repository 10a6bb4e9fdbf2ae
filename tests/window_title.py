#!/usr/bin/python3
"""Prints an X window's title as the server holds it: _NET_WM_NAME, else WM_NAME."""
import sys

from Xlib import display

window_id = int(sys.argv[1])
d = display.Display()
window = d.create_resource_object("window", window_id)
utf8 = d.intern_atom("UTF8_STRING")
title = window.get_full_property(d.intern_atom("_NET_WM_NAME"), utf8)
if title is not None:
    value = title.value
    print(value.decode("utf-8") if isinstance(value, bytes) else value)
else:
    print(window.get_wm_name() or "")
