"""Validates the AppStream metainfo and checks it against the rest of the package.

Usage: check_metainfo.py METAINFO_FILE DESKTOP_FILE EXECUTABLE_NAME VERSION SOURCE_DIR
"""

import os
import subprocess
import sys
import xml.etree.ElementTree as ET

SCREENSHOT = "docs/screenshot.png"


def main(path, desktop, executable, version, source_dir):
    failures = []
    result = subprocess.run(["appstreamcli", "validate", "--no-net", path],
                            capture_output=True, text=True)
    print(f"appstreamcli validate --no-net {os.path.basename(path)}: exit {result.returncode}")
    print((result.stdout + result.stderr).strip())
    if result.returncode != 0:
        failures.append("appstreamcli validate failed")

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
