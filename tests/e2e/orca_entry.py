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


def settings_manager():
    """Orca's settings manager, and the name of its preferences folder's
    getter (docs/quirks.md: orca-48-settings-manager)."""
    if hasattr(orca, "getSettingsManager"):   # Orca 43
        return orca.getSettingsManager(), "getPrefsDir"
    from orca import settings_manager as module   # Orca 48
    return module.get_manager(), "get_prefs_dir"


def main():
    log, prefs = sys.argv[1:3]
    # Everything Orca says is logged at the information level.
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)
    manager, prefs_dir = settings_manager()
    manager.activate(prefs, {})
    sys.path.insert(0, getattr(manager, prefs_dir)())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
