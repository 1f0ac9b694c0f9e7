"""A screen reader's ear for new texts: an AT-SPI listener for name changes
that, for each one, asks the object that raised it for its name and role,
as a screen reader does before it speaks. It writes "ready" on stdout once
it is registered and runs until it is stopped.

Usage: /usr/bin/python3 name_listener.py
"""

import pyatspi


def main():
    def hear(event):
        try:
            source = event.source
            source.name, source.getRole()
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-name")
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
