"""Every place a person reads the version shows the project's version.

Usage: check_versions.py VERSION ARTIFACT_OR_FOLDER...

Each artifact is read as a person or a tool meets it:
- the .deb: its file name, its Version field (dpkg -s), and inside it the
  manual page's .TH line, the newest changelog entry and the AppStream
  <release> (the software centre), whose dates must be the changelog's. A
  build for one Debian release is VERSION+debNN in its name, its field and
  its newest changelog entry, which stands on the project's own entry; the
  manual page and AppStream say VERSION;
- a Windows program or installer (.exe): the version resource that the file
  properties show (the fixed FILEVERSION and PRODUCTVERSION, a.b.c.0, and the
  FileVersion and ProductVersion texts), and an installer's file name;
- the portable .zip: its file name, its folder, the program in it and the
  first line of its README.txt;
- a source tarball (the release's .tar.gz, or the Debian source package's
  .tar.xz): its file name, its folder, and the version in its CMakeLists.txt
  and in the newest entry of its debian/changelog;
- the Debian source package's .dsc: its file name, its Version field, and
  the source tarball it names;
- release notes (release-notes.txt): the first line.
A folder stands for every artifact in it (it must hold at least one).
"""

import glob
import gzip
import io
import os
import re
import shlex
import subprocess
import sys
import tarfile
import xml.etree.ElementTree as ET
import zipfile

import pefile

METAINFO = "usr/share/metainfo/io.github.bpmcounter.BpmCounter.metainfo.xml"
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def changelog_newest(text):
    """The newest entry's version and its date as YYYY-MM-DD."""
    head = re.match(r"bpmcounter \(([^)]+)\) ", text)
    trailer = re.search(r"^ -- .+?>  \w\w\w, (\d+) (\w\w\w) (\d{4}) ", text, re.M)
    version = head.group(1) if head else None
    date = None
    if trailer and trailer.group(2) in MONTHS:
        date = (f"{trailer.group(3)}-{MONTHS.index(trailer.group(2)) + 1:02d}-"
                f"{int(trailer.group(1)):02d}")
    return version, date


def metainfo_newest(data):
    release = ET.fromstring(data).find("releases/release")
    return (None, None) if release is None else (release.get("version"), release.get("date"))


def file_name(path, pattern):
    """The version that the file's name holds where pattern's group is, or
    the whole name when it doesn't fit."""
    name = re.fullmatch(pattern, os.path.basename(path))
    return ("file name", name.group(1) if name else os.path.basename(path))


def top_folder(names):
    """The one folder that an archive's members are all in, or "" when they
    are not all in one."""
    folders = {n.split("/")[0] for n in names}
    return folders.pop() if len(folders) == 1 else ""


def deb_version(path, version):
    """The version a .deb must carry: the project's, or for a build for one
    Debian release, the project's with that release's +debNN."""
    name = re.fullmatch(r"bpmcounter_(.+)_[a-z0-9]+\.deb", os.path.basename(path))
    if name and re.fullmatch(re.escape(version) + r"\+deb\d+", name.group(1)):
        return name.group(1)
    return version


def deb(path, version):
    package_version = deb_version(path, version)
    found = [(*file_name(path, r"bpmcounter_(.+)_[a-z0-9]+\.deb"), package_version)]
    field = subprocess.run(["dpkg-deb", "-f", path, "Version"], capture_output=True, text=True)
    found.append(("Version field", field.stdout.strip() or field.stderr.strip(), package_version))
    fsys = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], capture_output=True, check=True)
    with tarfile.open(fileobj=io.BytesIO(fsys.stdout)) as tar:
        def member(name):
            return tar.extractfile("./" + name).read()
        log = gzip.decompress(member("usr/share/doc/bpmcounter/changelog.gz")).decode()
        log_version, log_date = changelog_newest(log)
        found.append(("changelog, newest entry", log_version, package_version))
        if package_version != version:
            # The release's entry stands on the project's.
            below = log[log.index("\n -- "):].split("\n\n", 1)[-1]
            found.append(("changelog, the entry below the release's", changelog_newest(below)[0]))
        th = gzip.decompress(member("usr/share/man/man1/bpmcounter.1.gz")).decode().splitlines()[0]
        words = shlex.split(th)
        man_version = words[4].removeprefix("BPM Counter ") if len(words) > 4 else th
        found.append(("manual page .TH", man_version))
        meta_version, meta_date = metainfo_newest(member(METAINFO))
        found.append(("AppStream newest <release>", meta_version))
    dates = [("manual page .TH date", words[3] if len(words) > 3 else th),
             ("AppStream <release> date", meta_date)]
    return found, [(place, date, log_date) for place, date in dates]


def resource(data):
    """The version resource of a PE file: the fixed numbers and the texts."""
    pe = pefile.PE(data=data, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return [("version resource", None)]
    fixed = pe.VS_FIXEDFILEINFO[0]

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    found = [("FILEVERSION", dotted(fixed.FileVersionMS, fixed.FileVersionLS)),
             ("PRODUCTVERSION", dotted(fixed.ProductVersionMS, fixed.ProductVersionLS))]
    texts = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                texts.update(table.entries)
    for key in ("FileVersion", "ProductVersion"):
        value = texts.get(key.encode())
        found.append((f"{key} text", value.decode() if value is not None else None))
    return found


def four_part(found, version):
    """The fixed numbers have four parts, the last one 0."""
    return [(place, value, f"{version}.0" if place.isupper() else version)
            for place, value in found]


def exe(path, version):
    with open(path, "rb") as f:
        found = four_part(resource(f.read()), version)
    if os.path.basename(path) != "bpmcounter.exe":
        setup = r"bpmcounter_(.+)_windows_x86-64_setup\.exe"
        found.insert(0, (*file_name(path, setup), version))
    return found, []


def portable_zip(path, version):
    found = [file_name(path, r"bpmcounter_(.+)_windows_x86-64\.zip")]
    with zipfile.ZipFile(path) as archive:
        folder = top_folder(archive.namelist())
        found.append(("folder", folder.removeprefix("bpmcounter-")))
        found += [("bpmcounter.exe " + place, value, want) for place, value, want in
                  four_part(resource(archive.read(folder + "/bpmcounter.exe")), version)]
        first = archive.read(folder + "/README.txt").decode().splitlines()[0]
        words = re.fullmatch(r"BPM Counter (\S+) for Windows \(64-bit\)", first)
        found.append(("README.txt first line", words.group(1) if words else first))
    return found, []


def tarball(path, version):
    # git archive's name for the release, dpkg-source's for the Debian source.
    name = r"bpmcounter-(.+)\.tar\.gz" if path.endswith(".gz") else r"bpmcounter_(.+)\.tar\.xz"
    found = [file_name(path, name)]
    with tarfile.open(path) as tar:
        folder = top_folder(tar.getnames())
        found.append(("folder", folder.removeprefix("bpmcounter-")))
        cmake = tar.extractfile(folder + "/CMakeLists.txt").read().decode()
        project = re.search(r"^project\(bpmcounter VERSION (\S+)", cmake, re.M)
        found.append(("CMakeLists.txt project VERSION", project.group(1) if project else None))
        log = tar.extractfile(folder + "/debian/changelog").read().decode()
        found.append(("changelog, newest entry", changelog_newest(log)[0]))
    return found, []


def dsc(path, version):
    found = [file_name(path, r"bpmcounter_(.+)\.dsc")]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    field = re.search(r"^Version: (\S+)$", text, re.M)
    found.append(("Version field", field.group(1) if field else None))
    named = re.findall(r"^ [0-9a-f]{64} \d+ (\S+)$", text, re.M)
    found.append(("the source tarball it names",
                  named[0] if len(named) == 1 else " ".join(named),
                  f"bpmcounter_{version}.tar.xz"))
    return found, []


def notes(path, version):
    with open(path, encoding="utf-8") as f:
        first = f.readline().strip()
    words = re.fullmatch(r"BPM Counter (\S+), released \d{4}-\d\d-\d\d", first)
    return [("first line", words.group(1) if words else first)], []


KINDS = [(r".*\.deb", deb), (r".*\.exe", exe), (r".*\.zip", portable_zip),
         (r".*\.tar\.gz", tarball), (r".*\.tar\.xz", tarball), (r".*\.dsc", dsc),
         (r"release-notes\.txt", notes)]


def kind(path):
    for pattern, reader in KINDS:
        if re.fullmatch(pattern, os.path.basename(path)):
            return reader
    return None


def main(version, *paths):
    artifacts, failures = [], []
    for path in paths:
        if os.path.isdir(path):
            inside = sorted(p for p in glob.glob(os.path.join(path, "*")) if kind(p))
            if not inside:
                failures.append(f"{path}: no artifact in it")
            artifacts += inside
        else:
            artifacts.append(path)
    for path in artifacts:
        reader = kind(path)
        if reader is None or not os.path.isfile(path):
            failures.append(f"{path}: not an artifact that this check reads")
            continue
        found, dates = reader(path, version)
        print(os.path.basename(path))
        for entry in found:
            place, value = entry[:2]
            want = entry[2] if len(entry) > 2 else version
            mark = "ok" if value == want else f"DIFFERS, the project's is {want}"
            print(f"  {place}: {value} ({mark})")
            if value != want:
                failures.append(f"{os.path.basename(path)}: {place} is {value!r}, "
                                f"the project's is {want!r}")
        for place, date, want in dates:
            mark = "ok" if date == want and want else "DIFFERS"
            print(f"  {place}: {date} ({mark}, the changelog's is {want})")
            if date != want or not want:
                failures.append(f"{os.path.basename(path)}: {place} is {date!r}, "
                                f"the newest changelog entry's is {want!r}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
