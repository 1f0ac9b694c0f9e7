"""Runs lintian --pedantic --display-info on a .changes, as Debian checks an upload.

Usage: lint_changes.py CHANGES|DEB

A .deb alone (a release's build for one Debian release) is checked the same
way; it has no Standards-Version, so the first exception below is no
exception for it.

Passes when lintian reports no tag of any level on the .deb, the .dsc and the
source tarball the .changes names, with two exceptions, each a tag whose cause
this project cannot honestly remove:
- a lintian that knows a newer Debian Policy than the Standards-Version in
  debian/control (Debian 13's knows 4.7.2; the package is released from
  Debian 12, whose newest is 4.6.2) may say exactly that, as
  out-of-date-standards-version naming the declared version
  (docs/quirks.md: standards-version-per-release);
- a lintian that validates the AppStream data (Debian 13's) may tag
  appstream-metadata-validation-failed, when the package's tree passes
  appstreamcli validate-tree with url-homepage-missing alone lowered: the
  project has no homepage to name (docs/quirks.md: appstream-1.0-homepage).
"""

import json
import os
import re
import subprocess
import sys
import tempfile

POLICY_RELEASES = "/usr/share/lintian/data/debian-policy/releases.json"


def version_key(version):
    """The normative part of a policy version: its fourth number is editorial."""
    return [int(part) for part in version.split(".")[:3]]


def newest_policy():
    """The newest Debian Policy this lintian knows."""
    with open(POLICY_RELEASES) as f:
        return max((r["version"] for r in json.load(f)["releases"]), key=version_key)


def standards_version(changes):
    """The Standards-Version of the .dsc that CHANGES names."""
    dsc = re.search(r"^ \S+ \d+ \S+ \S+ (\S+\.dsc)$", open(changes).read(), re.M).group(1)
    with open(os.path.join(os.path.dirname(changes), dsc)) as f:
        return re.search(r"^Standards-Version: (\S+)$", f.read(), re.M).group(1)


def deb(changes):
    """The .deb that CHANGES names, or CHANGES when it is a .deb."""
    if changes.endswith(".deb"):
        return changes
    name = re.search(r"^ \S+ \d+ \S+ \S+ (\S+\.deb)$", open(changes).read(), re.M).group(1)
    return os.path.join(os.path.dirname(changes), name)


def passes_without_a_homepage(changes):
    """Whether the .deb's AppStream data passes the validation lintian runs,
    with the missing homepage's warning lowered and nothing else."""
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", deb(changes), root], check=True)
        argv = ["appstreamcli", "validate-tree", "--no-net",
                "--override=url-homepage-missing=pedantic", root]
        result = subprocess.run(argv, capture_output=True, text=True)
    print(f"{' '.join(argv[:-1])} (the .deb's files): exit {result.returncode}")
    print((result.stdout + result.stderr).strip())
    return result.returncode == 0


def accepted(line, declared, newest, changes):
    """Whether LINE is one of the two tags let through (see above)."""
    if re.fullmatch(r"W: bpmcounter: appstream-metadata-validation-failed .*", line):
        return passes_without_a_homepage(changes)
    if declared is None or version_key(declared) >= version_key(newest):
        return False
    return re.fullmatch(rf"I: bpmcounter source: out-of-date-standards-version "
                        rf"{re.escape(declared)} \(released \S+\) \(current is \S+\)", line) is not None


def main(changes):
    lint = subprocess.run(["lintian", "--pedantic", "--display-info", changes],
                          capture_output=True, text=True)
    report = (lint.stdout + lint.stderr).strip()
    print(f"lintian --pedantic --display-info {changes}: exit {lint.returncode}")
    print(report)
    declared = None if changes.endswith(".deb") else standards_version(changes)
    newest = newest_policy()
    print(f"Standards-Version {declared or '(none: a binary package)'}; this lintian knows"
          f" Debian Policy up to {newest}")
    failures = []
    if lint.returncode != 0:
        failures.append(f"lintian exit {lint.returncode}")
    # Each tag is a line "X: PACKAGE[ TYPE]: TAG ...", whatever its level.
    for line in re.findall(r"^[A-Z]: \S+(?: \S+)?: .*$", report, re.M):
        if accepted(line, declared, newest, changes):
            print(f"accepted: {line}")
        else:
            failures.append(f"lintian reports {line}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
