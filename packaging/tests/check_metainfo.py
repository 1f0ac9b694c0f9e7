"""Validates the AppStream metainfo and checks it against the rest of the package.

Usage: check_metainfo.py METAINFO_FILE DESKTOP_FILE EXECUTABLE_NAME VERSION SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SCREENSHOT = "docs/screenshot.png"
# The one pedantic hint kept on purpose: the ID has upper-case letters, and
# it was released so in 1.0.0, as the names of the desktop entry and the icon
# that docks and software centres keep (docs/releasing.md).
KEPT_HINTS = {"cid-contains-uppercase-letter"}


def main(path, desktop, executable, version, source_dir):
    failures = []
    result = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", path],
                            capture_output=True, text=True)
    report = (result.stdout + result.stderr).strip()
    print(f"appstreamcli validate --pedantic --no-net {os.path.basename(path)}:"
          f" exit {result.returncode}")
    print(report)
    if result.returncode != 0:
        failures.append("appstreamcli validate failed")
    # Each issue is a line "X: ID:LINE: TAG HINT".
    tags = set(re.findall(r"^[EWIP]: \S+ (\S+)", report, re.M))
    if tags - KEPT_HINTS:
        failures.append(f"appstreamcli reports {sorted(tags - KEPT_HINTS)}")

    root = ET.parse(path).getroot()
    app_id = root.findtext("id")
    if os.path.basename(path) != f"{app_id}.metainfo.xml":
        failures.append(f"file name {os.path.basename(path)} does not follow the id {app_id}")
    launchable = root.findtext("launchable[@type='desktop-id']")
    if launchable != os.path.basename(desktop):
        failures.append(f"launchable {launchable!r} is not the desktop entry "
                        f"{os.path.basename(desktop)!r}")
    if root.findtext("provides/binary") != executable:
        failures.append(f"provides binary {root.findtext('provides/binary')!r}, "
                        f"expected {executable!r}")
    releases = root.findall("releases/release")
    if not releases or releases[0].get("version") != version:
        found = releases[0].get("version") if releases else None
        failures.append(f"newest release is {found!r}, the project is at {version}")
    rating = root.find("content_rating")
    if rating is None or rating.get("type") != "oars-1.1":
        failures.append("no OARS 1.1 content rating")
    images = [i.text or "" for i in root.findall("screenshots/screenshot/image")]
    if not any(i.endswith("/" + SCREENSHOT) for i in images):
        failures.append(f"no screenshot refers to {SCREENSHOT}: {images}")
    if not os.path.isfile(os.path.join(source_dir, SCREENSHOT)):
        failures.append(f"the screenshot {SCREENSHOT} is not in the source tree")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
