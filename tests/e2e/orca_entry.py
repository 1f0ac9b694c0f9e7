"""Runs Orca, the installed screen reader, as /usr/bin/orca runs it, with
its debug output written line by line to LOG and its preferences in PREFS.

Usage: /usr/bin/python3 orca_entry.py LOG PREFS

What differs from /usr/bin/orca: that one refuses to start while any other
Orca of the same user runs anywhere on the machine (and its --replace ends
them all), so a test could neither run beside another nor beside a
developer's own Orca. And its debug file is block-buffered, so what Orca said
would show late, a block at a time."""

import sys

from orca import debug, orca


def main():
    log, prefs = sys.argv[1:3]
    # Everything Orca says is logged at the information level.
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)
    manager = orca.getSettingsManager()
    manager.activate(prefs, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
