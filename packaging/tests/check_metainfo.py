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


def appstream_version():
    said = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
    return tuple(int(n) for n in re.search(r"(\d+)\.(\d+)", said).groups())


def main(path, desktop, executable, version, source_dir):
    failures = []
    kept = set(KEPT_HINTS)
    override = []
    if appstream_version() >= (1, 0):
        # AppStream 1.0 warns of a missing homepage, and lets a component
        # that has none lower the warning: the project has no web address
        # (docs/quirks.md: appstream-1.0-homepage).
        override = ["--override=url-homepage-missing=pedantic"]
        kept.add("url-homepage-missing")
    else:
        # 0.16 does not know the developer element yet
        # (docs/quirks.md: appstream-0.16-developer-element).
        kept.add("unknown-tag")
    argv = ["appstreamcli", "validate", "--pedantic", "--no-net", *override, path]
    result = subprocess.run(argv, capture_output=True, text=True)
    report = (result.stdout + result.stderr).strip()
    print(f"{' '.join(argv[:-1])} {os.path.basename(path)}: exit {result.returncode}")
    print(report)
    if result.returncode != 0:
        failures.append("appstreamcli validate failed")
    # Each issue is a line "X: ID:LINE: TAG HINT".
    issues = re.findall(r"^([EWIP]): \S+ (\S+)(?: (.*))?$", report, re.M)
    for level, tag, hint in issues:
        if tag not in kept:
            failures.append(f"appstreamcli reports {level} {tag} {hint}")
        elif tag == "unknown-tag" and (level, hint) != ("I", "developer"):
            failures.append(f"appstreamcli reports {level} {tag} {hint}: only developer is new")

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
    developer = root.find("developer")
    if developer is None or not developer.get("id") or not (developer.findtext("name") or "").strip():
        failures.append("no developer with an id and a name")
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
