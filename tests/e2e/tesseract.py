"""tesseract on one line of text in a PNG file, as every desktop test reads a
title bar.

With OpenMP's default of a thread a core, a busy machine made one reading
take up to 10.6 s (2.1 s on average); with one thread it takes about 0.2 s,
loaded or not (docs/quirks.md: tesseract-openmp-threads)."""

import os
import subprocess

TIMEOUT = 30   # seconds; far above a one-thread reading under load


def read_line(path):
    """The text tesseract reads in the image at path, taken as one line."""
    return subprocess.run(["tesseract", path, "-", "--psm", "7"], capture_output=True, text=True,
                          check=True, timeout=TIMEOUT,
                          env={**os.environ, "OMP_THREAD_LIMIT": "1"}).stdout.strip()
