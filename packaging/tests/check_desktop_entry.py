"""Validates the desktop entry and checks that it launches and pairs with the program.

Usage: check_desktop_entry.py DESKTOP_FILE EXECUTABLE_NAME

The program's WM_CLASS is its title: the executable's name cut at the first
".", every character after the first lower-cased. The launcher's
StartupWMClass must be the same, or desktops do not pair the two.
"""

import configparser
import os
import subprocess
import sys

KEYWORDS = {"tempo", "bpm", "tap", "beat"}


def title(executable):
    name = executable.split(".", 1)[0]
    return name[:1] + name[1:].lower()


def main(path, executable):
    failures = []
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    report = (result.stdout + result.stderr).strip()
    print(f"desktop-file-validate {os.path.basename(path)}: exit {result.returncode}")
    if report:
        print(report)
    if result.returncode != 0 or report:
        failures.append("desktop-file-validate is not silent")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    fields = entry["Desktop Entry"]
    app_id = os.path.basename(path).removesuffix(".desktop")
    expected = {
        "Type": "Application",
        "Exec": executable,
        "Icon": app_id,
        "StartupWMClass": title(executable),
        "Terminal": "false",
    }
    for key, want in expected.items():
        if fields.get(key) != want:
            failures.append(f"{key}={fields.get(key)!r}, expected {want!r}")
    for key in ("Name", "Comment"):
        if not fields.get(key, "").strip():
            failures.append(f"{key} is empty")
    missing = KEYWORDS - set(fields.get("Keywords", "").rstrip(";").split(";"))
    if missing:
        failures.append(f"Keywords lack {sorted(missing)}")
    categories = set(fields.get("Categories", "").rstrip(";").split(";"))
    if not {"Audio", "Music"} <= categories:
        failures.append(f"Categories {sorted(categories)} do not file it under Audio and Music")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
