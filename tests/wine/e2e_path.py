"""Puts tests/e2e, whose desktop, waiting and texts the Wine tests share, on
the module path. Imported first, before any module from there."""

import os
import sys

_E2E = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
if _E2E not in sys.path:
    sys.path.insert(0, _E2E)
