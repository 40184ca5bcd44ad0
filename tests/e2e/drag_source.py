#!/usr/bin/python3
"""A real XDND drag source for the drop tests.

Shows a small GTK window whose button offers the given files as a text/uri-list, then
drags from that button to the screen point given (with xdotool, as a user's mouse would)
and drops there. Writes DONE_FILE when finished ("ok" or the error).

    drag_source.py TARGET_X TARGET_Y DONE_FILE FILE...
"""
import subprocess
import sys
import time

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

target_x, target_y, done_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
uris = [GLib.filename_to_uri(f, None) for f in sys.argv[4:]]


def finish(result):
    with open(done_file, "w") as f:
        f.write(result + "\n")
    Gtk.main_quit()
    return False


def on_drag_data_get(widget, context, data, info, time_):
    data.set_uris(uris)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=10)


def drag(x, y):
    try:
        xdotool("mousemove", x, y)
        time.sleep(0.2)
        xdotool("mousedown", 1)
        for _ in range(6):
            xdotool("mousemove_relative", "--", -6, -6)
            time.sleep(0.05)
        xdotool("mousemove", target_x, target_y)
        time.sleep(0.3)
        xdotool("mousemove", target_x + 3, target_y + 3)
        time.sleep(0.5)
        xdotool("mouseup", 1)
    except Exception as e:  # reported through the done file
        GLib.timeout_add(100, finish, "error: %s" % e)
        return
    # Let the drop finish (the target asks for the data) before leaving.
    GLib.timeout_add(1500, finish, "ok")


def start(button):
    # xdotool runs beside the main loop, which must keep serving the drag.
    import threading

    _, ox, oy = button.get_window().get_origin()
    alloc = button.get_allocation()
    x = ox + alloc.x + alloc.width // 2
    y = oy + alloc.y + alloc.height // 2
    threading.Thread(target=drag, args=(x, y), daemon=True).start()
    return False


window = Gtk.Window(title="drag source")
window.move(900, 700)
window.set_default_size(200, 120)
button = Gtk.Button(label="Drag files")
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
button.drag_source_add_uri_targets()
button.connect("drag-data-get", on_drag_data_get)
window.add(button)
window.show_all()
GLib.timeout_add(800, start, button)
GLib.timeout_add(30000, finish, "error: timed out")
Gtk.main()
