"""A plain X client to hold the program against: a window of a fixed size
and a caption, nothing drawn in it, shown until the process is stopped.
What a window manager does to it, it does to any client of that size and
caption, so a difference from the program's window is the program's.

Usage: reference_window.py WIDTH HEIGHT CAPTION X Y
(X, Y: where the frame goes, asked as a user-given position.)
Prints "mapped WINDOW-ID" once the window is mapped.
"""

import sys

from Xlib import X, Xatom, Xutil, display as xdisplay


def main():
    width, height, caption = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    left, top = int(sys.argv[4]), int(sys.argv[5])
    x = xdisplay.Display()
    screen = x.screen()
    window = screen.root.create_window(
        left, top, width, height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
        background_pixel=screen.black_pixel, event_mask=X.StructureNotifyMask)
    window.set_wm_name(caption.encode("latin-1", "replace"))
    window.change_property(x.intern_atom("_NET_WM_NAME"), x.intern_atom("UTF8_STRING"), 8,
                           caption.encode())
    window.set_wm_class("reference", "Reference")
    # As the program's strip: a size that can't change.
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PMinSize | Xutil.PMaxSize,
                               x=left, y=top, min_width=width, min_height=height,
                               max_width=width, max_height=height)
    window.change_property(x.intern_atom("WM_PROTOCOLS"), Xatom.ATOM, 32,
                           [x.intern_atom("WM_DELETE_WINDOW")])
    window.map()
    x.flush()
    while True:
        if x.next_event().type == X.MapNotify:
            print(f"mapped {window.id}", flush=True)


if __name__ == "__main__":
    main()
