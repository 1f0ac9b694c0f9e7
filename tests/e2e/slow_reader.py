"""A screen reader's keyboard side, as slow as Orca: an AT-SPI keystroke
listener that every toolkit must wait for before it handles a key.

Orca registers a synchronous keystroke listener and takes 15-35 ms to answer
for each key; a toolkit's accessibility bridge holds each key press and
release until the answer comes. This listener answers after a delay drawn
from that range (the same sequence every run), consumes nothing, and writes
"ready" on stdout once it is registered. It runs until it is stopped.

Usage: /usr/bin/python3 slow_reader.py [MIN_MS MAX_MS]
"""

import random
import sys
import time

import pyatspi


def main():
    low, high = (int(v) for v in sys.argv[1:3]) if len(sys.argv) == 3 else (15, 35)
    delays = random.Random(16)

    def answer(event):
        time.sleep(delays.uniform(low, high) / 1000)
        return False  # not consumed: the key goes on to the program

    # A toolkit hands keys to listeners only while some event listener is
    # registered, as a screen reader's always are.
    pyatspi.Registry.registerEventListener(lambda event: None, "window:activate")
    # Plain keys, and with every combination of Shift, Lock, Control and
    # Mod1-Mod3 (Alt, Num Lock) held.
    pyatspi.Registry.registerKeystrokeListener(answer, mask=list(range(64)), synchronous=True,
                                               preemptive=True)
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
