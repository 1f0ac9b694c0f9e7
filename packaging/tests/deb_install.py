"""Installs the .deb, runs its autopkgtest and the installed program, removes the package.

Usage: deb_install.py DEB_DIR E2E_DIR

autopkgtest's null runner installs the .deb of DEB_DIR with apt, on this
machine, and runs debian/tests of the .dsc beside it; the package stays
installed for the checks here (its files, the icon cache, the program's
window). Needs root or password-less sudo, and changes the machine's package
set for the duration: it exits 77 (skipped) without them, and also when
bpmcounter is already installed, rather than replace the user's own copy.
Whatever it or autopkgtest installed it purges again, also when a check fails.
"""

import configparser
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

APP_ID = "io.github.bpmcounter.BpmCounter"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
FILES = sorted(
    ["/usr/bin/bpmcounter",
     f"/usr/share/applications/{APP_ID}.desktop",
     f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
     f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
     "/usr/share/man/man1/bpmcounter.1.gz",
     "/usr/share/doc/bpmcounter/copyright",
     "/usr/share/doc/bpmcounter/changelog.gz"]
    + [f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES])
ICON_CACHE = "/usr/share/icons/hicolor/icon-theme.cache"
SKIP = 77

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def as_root():
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"],
                                               capture_output=True).returncode == 0:
        return ["sudo", "-n"]
    return None


def installed_status():
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}", "bpmcounter"],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else "unknown"


def installed_packages():
    listing = subprocess.run(["dpkg-query", "-W", "-f=${Package}:${Architecture} ${db:Status-Status}\n"],
                             capture_output=True, text=True, check=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line.endswith(" installed")}


def autopkgtest(sudo, deb, dsc):
    """Runs the source package's tests with autopkgtest's null runner, which
    installs the .deb (and what the tests depend on) on this machine."""
    with tempfile.TemporaryDirectory() as out:
        # Its apt-get calls wait for another package run's lock, as ours do
        # (docs/quirks.md: autopkgtest-apt-lock).
        config = os.path.join(out, "apt.conf")
        with open(config, "w") as f:
            f.write('DPkg::Lock::Timeout "300";\n')
        run = subprocess.run(sudo + ["env", f"APT_CONFIG={config}", "autopkgtest",
                                     "--output-dir", os.path.join(out, "results"),
                                     deb, dsc, "--", "null"],
                             capture_output=True, text=True, timeout=720)
        print(f"autopkgtest {os.path.basename(deb)} {os.path.basename(dsc)} -- null:"
              f" exit {run.returncode}")
        print("\n".join(run.stdout.splitlines()[-60:]))
        summary = os.path.join(out, "results", "summary")
        if os.path.exists(summary):
            with open(summary) as f:
                print(f.read())
        print(run.stderr[-4000:])
        if run.returncode != 0:
            fail(f"autopkgtest exit {run.returncode} (0: every test passed)")


def expected_paths():
    paths = set(FILES)
    for path in FILES:
        parent = os.path.dirname(path)
        while parent != "/":
            paths.add(parent)
            parent = os.path.dirname(parent)
    return paths


def owned_by_others(path):
    result = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    owners = {o.strip() for line in result.stdout.splitlines()
              for o in line.rsplit(": ", 1)[0].split(",")}
    return result.returncode == 0 and bool(owners - {"bpmcounter"})


def icon_cache_names_us():
    with open(ICON_CACHE, "rb") as f:
        return APP_ID.encode() in f.read()


def check_files(listed):
    if listed != expected_paths():
        fail(f"dpkg -L differs: extra {sorted(listed - expected_paths())}, "
             f"missing {sorted(expected_paths() - listed)}")
    for path in FILES:
        if not os.path.isfile(path) or os.path.islink(path):
            fail(f"{path} is not a regular file")
    if not os.access("/usr/bin/bpmcounter", os.X_OK):
        fail("/usr/bin/bpmcounter is not executable")


def check_program(e2e_dir):
    """Starts /usr/bin/bpmcounter on a desktop of its own and looks at the strip."""
    sys.path.insert(0, e2e_dir)
    from desktop import Desktop
    from program_texts import CAPTION

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(f"/usr/share/applications/{APP_ID}.desktop", encoding="utf-8")
    wm_class = entry["Desktop Entry"]["StartupWMClass"]
    with Desktop(accessibility=False) as desktop:
        program = desktop.start("/usr/bin/bpmcounter")
        window = program.window
        caption = desktop.prop(window, "_NET_WM_NAME")
        if caption != CAPTION:
            fail(f"window caption {caption!r}, expected {CAPTION!r}")
        classes = (desktop.prop(window, "WM_CLASS") or "").split("\0")
        if len(classes) < 2 or classes[1] != wm_class:
            fail(f"WM_CLASS {classes}: its class is not the launcher's StartupWMClass {wm_class!r}")
        # The display is black with lime letters; let it paint first.
        deadline = time.monotonic() + 10
        while True:
            image = desktop.image(window)
            pixels = [image.rgb(x, y) for y in range(image.height) for x in range(image.width)]
            black = sum(p == (0, 0, 0) for p in pixels)
            # Smoothed letters: lime in the measure they cover a pixel.
            lime = sum(p[0] == p[2] == 0 and p[1] >= 0xC0 for p in pixels)
            if (black > len(pixels) // 3 and lime > 0) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        print(f"window {image.width} x {image.height}: {black} black and {lime} lime pixels")
        if black <= len(pixels) // 3 or lime == 0:
            fail("the window shows no black display with lime text")
        desktop.stop(program)


def main(deb_dir, e2e_dir):
    debs = glob.glob(os.path.join(deb_dir, "*.deb"))
    dscs = glob.glob(os.path.join(deb_dir, "*.dsc"))
    if len(debs) != 1 or len(dscs) != 1:
        print(f"FAIL: expected one .deb and one .dsc in {deb_dir}, found {debs + dscs}")
        return 1
    sudo = as_root()
    if sudo is None:
        print("SKIP: installing a package needs root or password-less sudo")
        return SKIP
    if installed_status() != "unknown" and installed_status() != "not-installed":
        print(f"SKIP: bpmcounter is already on this machine ({installed_status()}); "
              "not replacing it")
        return SKIP

    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # Another package run on this machine may hold dpkg's lock for a while.
    apt = sudo + ["apt-get", "-o", "DPkg::Lock::Timeout=300"]
    before = installed_packages()
    listed = set()
    try:
        autopkgtest(sudo, debs[0], dscs[0])
        if installed_status() != "installed":
            fail(f"after autopkgtest, bpmcounter is {installed_status()}, not installed")
            return 1
        listed = set(subprocess.run(["dpkg", "-L", "bpmcounter"], capture_output=True, text=True,
                                    check=True).stdout.split()) - {"/."}
        print("installed:\n  " + "\n  ".join(sorted(listed)))
        check_files(listed)
        if os.path.exists(ICON_CACHE) and not icon_cache_names_us():
            fail(f"{ICON_CACHE} was not refreshed with the new icons")
        try:
            check_program(e2e_dir)
        except Exception as error:  # a desktop that would not start, a window that never came
            fail(f"running /usr/bin/bpmcounter: {type(error).__name__}: {error}")
    finally:
        # bpmcounter, and what autopkgtest installed for the tests.
        added = sorted(installed_packages() - before)
        if installed_status() != "unknown" or added:
            remove = subprocess.run(apt + ["remove", "--purge", "-y", "bpmcounter", *added],
                                    env=env, capture_output=True, text=True)
            print(remove.stdout + remove.stderr)
            if remove.returncode != 0:
                fail(f"apt-get remove --purge exit {remove.returncode}")
        if installed_packages() - before:
            fail(f"still installed: {sorted(installed_packages() - before)}")

    if installed_status() != "unknown":
        fail(f"after purging, dpkg still knows bpmcounter as {installed_status()}")
    for path in sorted(listed):
        if os.path.lexists(path) and not os.path.isdir(path):
            fail(f"left behind: {path}")
        elif os.path.isdir(path) and not os.listdir(path) and not owned_by_others(path):
            fail(f"left behind, empty and nobody's: {path}")
    if os.path.exists(ICON_CACHE) and icon_cache_names_us():
        fail(f"{ICON_CACHE} still names {APP_ID}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
