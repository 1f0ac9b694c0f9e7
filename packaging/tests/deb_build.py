"""Builds the .deb with CPack into a directory of its own and checks it as Debian would.

Usage: deb_build.py CPACK_CONFIG OUT_DIR VERSION

Checks the control fields (Depends computed from the binary's libraries,
Recommends, Section, Maintainer, Description), that the binary is stripped
and owned by root, and that lintian reports no error and no warning.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def main(config, out_dir, version):
    failures = []
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    built = run(["cpack", "-G", "DEB", "--config", config, "-B", out_dir])
    print(built.stdout + built.stderr)
    debs = glob.glob(os.path.join(out_dir, "*.deb"))
    if built.returncode != 0 or len(debs) != 1:
        print(f"FAIL: cpack exit {built.returncode}, packages {debs}")
        return 1
    deb = debs[0]
    if os.path.basename(deb) != f"bpmcounter_{version}_{run(['dpkg', '--print-architecture']).stdout.strip()}.deb":
        failures.append(f"package file is named {os.path.basename(deb)}")

    fields = {}
    for name in ("Package", "Version", "Section", "Priority", "Maintainer", "Depends",
                 "Recommends", "Description"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        print(f"{name}: {fields[name]}")
    expected = {"Package": "bpmcounter", "Version": version, "Section": "sound",
                "Priority": "optional",
                "Recommends": "fonts-horai-umefont | fonts-ipafont-gothic"}
    for name, want in expected.items():
        if fields[name] != want:
            failures.append(f"{name} is {fields[name]!r}, expected {want!r}")
    if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[^@<>\s]+>", fields["Maintainer"]):
        failures.append(f"Maintainer {fields['Maintainer']!r} is not 'Name <address>'")
    if not re.search(r"(^|, )qt6-wayland(,|$)", fields["Depends"]):
        failures.append(f"Depends lacks Qt's Wayland plugin, qt6-wayland: {fields['Depends']!r}")
    # Computed by dpkg-shlibdeps from what the binary links, with versions.
    for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"):
        if not re.search(rf"(^|, ){re.escape(library)} \(>= [^)]+\)", fields["Depends"]):
            failures.append(f"Depends lacks a versioned {library}: {fields['Depends']!r}")
    synopsis, _, extended = fields["Description"].partition("\n")
    if not synopsis or not extended.strip():
        failures.append("Description lacks a synopsis or the extended text")

    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        binary = os.path.join(root, "usr/bin/bpmcounter")
        kind = run(["file", "-b", binary]).stdout.strip()
        print(f"usr/bin/bpmcounter: {kind}")
        if ", stripped" not in kind:
            failures.append(f"the binary is not stripped: {kind}")
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    for line in listing:
        mode, owner = line.split()[:2]
        if owner != "root/root":
            failures.append(f"not owned by root: {line}")
        if mode[0] == "d" and mode != "drwxr-xr-x":
            failures.append(f"directory mode is not 755: {line}")

    lint = run(["lintian", "--fail-on", "error,warning", "--info", "--pedantic", deb])
    print(f"lintian --fail-on error,warning --info --pedantic: exit {lint.returncode}")
    print((lint.stdout + lint.stderr).strip())
    if lint.returncode != 0:
        failures.append("lintian reports errors or warnings")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"built {deb}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
