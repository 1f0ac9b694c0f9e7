"""Builds the Debian packages as script/package does and checks them as Debian would.

Usage: deb_build.py SCRIPT_PACKAGE OUT_DIR VERSION

Builds the source and binary packages from debian/ (dpkg-buildpackage, through
script/package) into OUT_DIR, then checks the control fields (Depends computed
from the binary's libraries, Recommends, Section, Maintainer, Description),
that the binary is stripped, has no .comment section and carries the hardening
flags, that every file is root's, and that lintian --pedantic --display-info
reports no tag of any level on the .deb, the .dsc and the .changes
(lint_changes.py, which says the one exception).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import lint_changes


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


# The libraries the program links, by soname, and the package Debian 12
# ships each in.
LIBRARIES = {"libc.so.6": "libc6", "libstdc++.so.6": "libstdc++6",
             "libQt6Core.so.6": "libqt6core6", "libQt6Gui.so.6": "libqt6gui6",
             "libQt6Widgets.so.6": "libqt6widgets6"}


def library_package(soname):
    """The package of this architecture that holds SONAME in its multiarch
    folder, as dpkg-shlibdeps finds it, or None."""
    multiarch = run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).stdout.strip()
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    for line in run(["dpkg-query", "-S", f"*/{multiarch}/{soname}"]).stdout.splitlines():
        package, _, path = line.partition(": ")
        if path.endswith(f"/{multiarch}/{soname}") and package.endswith(f":{arch}"):
            return package[:-len(arch) - 1]
    return None


def control_fields(deb, version):
    failures = []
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
    # Computed by dpkg-shlibdeps from what the binary links, with versions:
    # each library the package that holds it here, which Debian 13 may have
    # renamed for 64-bit time (docs/quirks.md: debian-t64-library-packages).
    for soname, library in LIBRARIES.items():
        holder = library_package(soname)
        if holder not in (library, library + "t64"):
            failures.append(f"{soname} is in {holder!r} here, not {library!r} or {library}t64")
        elif not re.search(rf"(^|, ){re.escape(holder)} \(>= [^)]+\)", fields["Depends"]):
            failures.append(f"Depends lacks a versioned {holder} ({soname}): {fields['Depends']!r}")
    synopsis, _, extended = fields["Description"].partition("\n")
    if not synopsis or not extended.strip():
        failures.append("Description lacks a synopsis or the extended text")
    return failures


def binary(deb):
    """The installed program: stripped, without the compiler's .comment, and
    built with what hardening=+all adds (PIE, full RELRO, the stack protector,
    fortified calls)."""
    failures = []
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        path = os.path.join(root, "usr/bin/bpmcounter")
        kind = run(["file", "-b", path]).stdout.strip()
        print(f"usr/bin/bpmcounter: {kind}")
        if ", stripped" not in kind:
            failures.append(f"the binary is not stripped: {kind}")
        if "pie executable" not in kind:
            failures.append(f"the binary is not position-independent: {kind}")
        sections = run(["readelf", "-W", "-S", path]).stdout
        if re.search(r"\] \.comment\s", sections):
            failures.append("the binary keeps a .comment section")
        if "GNU_RELRO" not in run(["readelf", "-W", "-l", path]).stdout:
            failures.append("the binary has no RELRO segment")
        dynamic = run(["readelf", "-W", "-d", path]).stdout
        if not re.search(r"\(FLAGS\).*BIND_NOW", dynamic):
            failures.append("the binary is not linked with -z now (BIND_NOW)")
        symbols = run(["readelf", "-W", "--dyn-syms", path]).stdout
        if "__stack_chk_fail" not in symbols:
            failures.append("the binary has no stack protector (__stack_chk_fail)")
        if not re.search(r"\b__\w+_chk\b", symbols.replace("__stack_chk_fail", "")):
            failures.append("the binary calls no fortified function (_FORTIFY_SOURCE)")
    return failures


def ownership(deb):
    failures = []
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        mode, owner = line.split()[:2]
        if owner != "root/root":
            failures.append(f"not owned by root: {line}")
        if mode[0] == "d" and mode != "drwxr-xr-x":
            failures.append(f"directory mode is not 755: {line}")
    return failures


def main(script, out_dir, version):
    shutil.rmtree(out_dir, ignore_errors=True)
    built = run([script, "--deb-dir", out_dir, "deb"])
    print(built.stderr[-6000:] + built.stdout)
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(out_dir, f"bpmcounter_{version}_{arch}.deb")
    dsc = os.path.join(out_dir, f"bpmcounter_{version}.dsc")
    source = os.path.join(out_dir, f"bpmcounter_{version}.tar.xz")
    changes = os.path.join(out_dir, f"bpmcounter_{version}_{arch}.changes")
    printed = built.stdout.split()
    if built.returncode != 0 or printed != [deb, dsc, source]:
        print(f"FAIL: script/package exit {built.returncode}, printed {printed},"
              f" expected {[deb, dsc, source]}")
        return 1

    failures = control_fields(deb, version) + binary(deb) + ownership(deb)
    if not os.path.isfile(changes):
        failures.append(f"no {os.path.basename(changes)}")
    else:
        # The .changes names the .deb, the .dsc and its tarball: lintian
        # reads all of them.
        if lint_changes.main(changes) != 0:
            failures.append("lintian reports tags")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"built {deb}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
