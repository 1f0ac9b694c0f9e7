"""Checks docs/quirks.md against the tree that names its rows.

Usage: check_quirks.py SOURCE_DIR

docs/quirks.md has one "### NAME" section a workaround, each with its five
labelled fields, and an index that lists every section once. A comment
names a row as "docs/quirks.md: NAME" (or "[quirks.md](quirks.md): NAME"
in the documentation), a list of names after it separated by commas. This
fails when
- a name in the tree has no section (a row renamed or dropped, or a typo);
- a section is named by no file outside docs/quirks.md, unless it says why
  in a "No comment names it" field;
- the index and the sections disagree, or a section lacks a field;
- a line of docs/quirks.md is longer than 100 characters (lintian's
  very-long-line-length-in-source-file is at 512; shorter lines are read
  whole in a terminal and a review).
"""

import os
import re
import subprocess
import sys

QUIRKS = os.path.join("docs", "quirks.md")
WIDTH = 100
FIELDS = ["Program and versions", "What it does", "Where handled", "Test that guards it",
          "When it can go"]
UNNAMED = "No comment names it"
# A row's name: lower-case words joined by hyphens, dots inside ("qt-6.4-...").
NAME = r"[a-z0-9](?:[a-z0-9.]*[a-z0-9])?(?:-[a-z0-9](?:[a-z0-9.]*[a-z0-9])?)+"
# What may stand between "quirks.md:" and the name: spaces, line breaks and
# the comment leaders of the languages in the tree.
GAP = r"(?:\s|#|//|/\*|\*|<!--|;)*"
REFERENCE = re.compile(r"quirks\.md(?:\]\([^)\s]*quirks\.md\))?[:,]" + GAP + "(" + NAME + ")")
MORE = re.compile(r"," + GAP + "(" + NAME + ")")
SKIPPED_DIRS = {".git", "__pycache__", "out"}


def tree_files(source):
    """The tree's files, relative to source: git's list where there is one
    (tracked files and new ones it does not ignore, so no build tree), else
    a walk without build*."""
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True, check=True,
                                timeout=60).stdout.decode().split("\0")
        if any(listed):
            return [f for f in listed if f and os.path.isfile(os.path.join(source, f))]
    except (OSError, subprocess.SubprocessError):
        pass
    found = []
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
        found += [os.path.relpath(os.path.join(root, f), source) for f in files]
    return found


def references(text):
    """Every row name that text points at, with its line number."""
    for match in REFERENCE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield match.group(1), line
        end = match.end()
        while True:
            more = MORE.match(text, end)
            if not more:
                break
            yield more.group(1), line
            end = more.end()


def slug(heading):
    """The anchor that GitHub gives a heading."""
    return re.sub(r"[^a-z0-9 _-]", "", heading.lower()).replace(" ", "-")


def sections(lines):
    """{name: (line number, {field: text})} of the "### NAME" sections."""
    found, current = {}, None
    for number, line in enumerate(lines, 1):
        if line.startswith("### "):
            name = line[4:].strip()
            if name in found:
                errors.append(f"{QUIRKS}:{number}: a second section {name}")
                current = None
            else:
                current = {}
                found[name] = (number, current)
        elif line.startswith("## "):
            current = None
        elif current is not None:
            field = re.match(r"- \*\*([^*]+):\*\* ?(.*)", line)
            if field:
                current[field.group(1)] = field.group(2)
    return found


errors = []


def check(source):
    with open(os.path.join(source, QUIRKS), encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        if len(line) > WIDTH:
            errors.append(f"{QUIRKS}:{number}: {len(line)} characters, more than {WIDTH}")
    rows = sections(lines)
    if not rows:
        errors.append(f"{QUIRKS}: no ### section")
    for name, (number, fields) in rows.items():
        if not re.fullmatch(NAME, name):
            errors.append(f"{QUIRKS}:{number}: {name!r} is not a row name (lower-case-hyphened)")
        for field in FIELDS:
            if not fields.get(field):
                errors.append(f"{QUIRKS}:{number}: {name} has no '{field}'")

    index = {}
    in_index = False
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            in_index = line.strip() == "## Index"
            continue
        entry = re.match(r"- \[([^]]+)\]\(#([^)]+)\):", line)
        if in_index and entry:
            if entry.group(1) in index:
                errors.append(f"{QUIRKS}:{number}: {entry.group(1)} listed twice in the index")
            index[entry.group(1)] = (number, entry.group(2))
    for name, (number, anchor) in index.items():
        if name not in rows:
            errors.append(f"{QUIRKS}:{number}: the index lists {name}, which has no section")
        elif anchor != slug(name):
            errors.append(f"{QUIRKS}:{number}: {name}'s link is #{anchor}, not #{slug(name)}")
    for name, (number, _) in rows.items():
        if name not in index:
            errors.append(f"{QUIRKS}:{number}: {name} is not in the index")

    named = {}
    for path in tree_files(source):
        if os.path.normpath(path) == QUIRKS:
            continue
        try:
            with open(os.path.join(source, path), encoding="utf-8") as f:
                text = f.read()
        except (UnicodeDecodeError, OSError):
            continue
        if "quirks.md" not in text:
            continue
        for name, line in references(text):
            named.setdefault(name, []).append(f"{path}:{line}")
    for name, places in sorted(named.items()):
        if name not in rows:
            for place in places:
                errors.append(f"{place}: names docs/quirks.md: {name}, which has no section")
    for name, (number, fields) in rows.items():
        if name not in named and not fields.get(UNNAMED):
            errors.append(f"{QUIRKS}:{number}: no file names {name} (a comment "
                        f"'docs/quirks.md: {name}' where it is handled, or a '{UNNAMED}' field)")
    print(f"{len(rows)} rows; {sum(map(len, named.values()))} references in the tree "
          f"name {len(named)} of them")


def main(source):
    check(source)
    for error in errors:
        print("FAIL:", error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
