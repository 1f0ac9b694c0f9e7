"""Runs lintian at every level on a .changes, as Debian checks an upload.

Usage: lint_changes.py CHANGES|DEB

A .deb alone (a release's build for one Debian release) is checked the same
way.

Passes when lintian reports no tag of any level on the .deb, the .dsc and the
source tarball the .changes names, with one exception, a tag whose cause this
project cannot honestly remove: a lintian that validates the AppStream data
(Debian 13's) may tag appstream-metadata-validation-failed, when the
package's tree passes appstreamcli validate-tree with url-homepage-missing
alone lowered: AppStream 1.0 wants a web address for the homepage, and the
project has none to name (docs/quirks.md: appstream-1.0-homepage).
The Standards-Version is no exception: each build declares the policy of the
release it is built on (script/debian-chroots.sh: debian_policy).
"""

import os
import re
import subprocess
import sys
import tempfile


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


def accepted(line, changes):
    """Whether LINE is the one tag let through (see above)."""
    if re.fullmatch(r"W: bpmcounter: appstream-metadata-validation-failed .*", line):
        return passes_without_a_homepage(changes)
    return False


def main(changes):
    # Pedantic, informational and experimental tags too, and any tag an
    # override would hide ("O:").
    argv = ["lintian", "--pedantic", "--display-info", "--display-experimental",
            "--show-overrides", changes]
    lint = subprocess.run(argv, capture_output=True, text=True)
    report = (lint.stdout + lint.stderr).strip()
    print(f"{' '.join(argv)}: exit {lint.returncode}")
    print(report)
    failures = []
    if lint.returncode != 0:
        failures.append(f"lintian exit {lint.returncode}")
    # Each tag is a line "X: PACKAGE[ TYPE]: TAG ...", whatever its level.
    for line in re.findall(r"^[A-Z]: \S+(?: \S+)?: .*$", report, re.M):
        if accepted(line, changes):
            print(f"accepted: {line}")
        else:
            failures.append(f"lintian reports {line}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
