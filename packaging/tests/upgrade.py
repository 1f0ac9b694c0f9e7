"""What an upgrade to the next Debian release does with bpmcounter installed.

Usage: upgrade.py MIRROR SUITE NEXT_DEB

With this release's build of bpmcounter installed, apt is shown the next
release's archive alone (SUITE from MIRROR, in lists of its own: this system's
sources and lists stay as they are) and simulates what a user does:
- `apt-get full-upgrade`: bpmcounter must end removed, or kept with the Qt it
  was built for; never kept beside another Qt, where it would speak
  otherwise than it was tested;
- then `apt-get install NEXT_DEB`, the next release's build: it must replace
  this one as an upgrade (its version orders after it).
Prints apt's words for bpmcounter and QtGui.
"""

import os
import re
import subprocess
import sys
import tempfile


def version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def main(mirror, suite, next_deb):
    failures = []
    installed = version("bpmcounter")
    qt = subprocess.run(["dpkg-query", "-S", "*/libQt6Gui.so.6"], capture_output=True,
                        text=True).stdout.split(":")[0]
    if not installed or not qt:
        print(f"FAIL: bpmcounter ({installed}) and QtGui ({qt!r}) must be installed first")
        return 1
    with tempfile.TemporaryDirectory() as folder:
        lists = os.path.join(folder, "lists")
        os.makedirs(os.path.join(lists, "partial"))
        sources = os.path.join(folder, "sources.list")
        with open(sources, "w") as f:
            f.write(f"deb {mirror} {suite} main\n")
        apt = ["apt-get", "-q", "-o", f"Dir::Etc::SourceList={sources}",
               "-o", f"Dir::Etc::SourceParts={folder}/none", "-o", f"Dir::State::Lists={lists}"]
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8"}
        update = subprocess.run(apt + ["update"], capture_output=True, text=True, env=env)
        if update.returncode != 0:
            print(update.stdout + update.stderr)
            print(f"FAIL: apt-get update of {suite}: exit {update.returncode}")
            return 1
        for step, argv in (("full-upgrade", ["-s", "full-upgrade"]),
                           (f"install {os.path.basename(next_deb)}", ["-s", "install", next_deb])):
            run = subprocess.run(apt + argv, capture_output=True, text=True, env=env)
            out = run.stdout + run.stderr
            said = [line for line in out.splitlines()
                    if re.match(rf"(Inst|Remv|Conf) ({re.escape(qt)}|bpmcounter) ", line)]
            print(f"{installed} installed, {suite}'s archive: apt-get {' '.join(argv)}: "
                  f"exit {run.returncode}")
            print("\n".join(said) or out)
            removed = any(line.startswith("Remv bpmcounter ") for line in said)
            qt_moved = any(line.startswith(f"Inst {qt} ") for line in said)
            replaced = re.search(rf"^Inst bpmcounter \[{re.escape(installed)}\] \((\S+) ", out, re.M)
            if run.returncode != 0:
                failures.append(f"{step}: apt-get exit {run.returncode}")
            elif step == "full-upgrade":
                if qt_moved and not removed:
                    failures.append(f"{step}: {qt} upgraded with bpmcounter {installed} kept")
            elif not replaced or subprocess.run(
                    ["dpkg", "--compare-versions", replaced.group(1), "gt", installed]).returncode:
                failures.append(f"{step}: the next release's build does not replace {installed}"
                                " as an upgrade")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
