"""apt refuses a .deb built for another Debian release, and says why.

Usage: refused.py DEB

Runs `apt-get install -y DEB` as a user would on this system: it must fail,
change nothing, and its message must name bpmcounter's unmet Depends on
QtGui, the library that binds a release's build to its Qt
(debian/release-depends). Prints apt's words.
"""

import re
import subprocess
import sys


def installed():
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "bpmcounter"],
                            capture_output=True, text=True)
    return result.returncode == 0 and result.stdout.strip() not in ("", "not-installed")


def main(deb):
    if installed():
        print("FAIL: bpmcounter is installed before the try")
        return 1
    release = open("/etc/os-release").read()
    name = re.search(r'^PRETTY_NAME="?([^"\n]*)', release, re.M)
    argv = ["apt-get", "install", "-y", "-q", deb]
    result = subprocess.run(argv, capture_output=True, text=True,
                            env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8",
                                 "DEBIAN_FRONTEND": "noninteractive"})
    said = (result.stdout + result.stderr).strip()
    print(f"{name.group(1) if name else 'this system'}: {' '.join(argv)}: exit {result.returncode}")
    print(said)
    failures = []
    if result.returncode == 0:
        failures.append("apt installed it")
    if not re.search(r"^ bpmcounter : Depends: libqt6gui6\S* \([<>]=? [^)]+\) but \S+ is to be installed$",
                     said, re.M):
        failures.append("apt's message does not name the Qt that bpmcounter's Depends rule out")
    if installed():
        failures.append("bpmcounter is installed after the try")
        subprocess.run(["apt-get", "remove", "--purge", "-y", "-q", "bpmcounter"])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
