# Sourced by script/test-debian and script/package-debian: the Debian
# releases the project builds for, the mirror their chroots come from, and
# the chroots themselves, kept in $BPM_CHROOTS (default
# /var/tmp/bpmcounter-chroots), outside any tree.

# debian_suite 12|13: the release's code name, or nothing for one the
# project does not build for. A new release is one line here.
debian_suite() {
  case $1 in
    12) echo bookworm ;;
    13) echo trixie ;;
  esac
}
debian_releases="12 13"

# debian_policy 12|13: the newest Debian Policy that release's lintian knows,
# which a source package built there declares as its Standards-Version:
# lintian of Debian 12 calls a newer one unknown (newer-standards-version),
# Debian 13's an older one out of date (docs/quirks.md:
# standards-version-per-release). A new release is a line here too.
debian_policy() {
  case $1 in
    12) echo 4.6.2 ;;
    13) echo 4.7.2 ;;
  esac
}

# debian_declare_policy TREE RELEASE: TREE's debian/control declares
# RELEASE's policy; for a release the project does not build for, the
# file's own (the newest release's) stays.
debian_declare_policy() {
  local policy
  policy=$(debian_policy "$2")
  [ -n "$policy" ] || return 0
  sed -i "s/^Standards-Version: .*/Standards-Version: $policy/" "$1/debian/control"
}

# debian_host_release: this machine's Debian release number, or nothing
# when it is not a numbered Debian release (testing, unstable, a derivative).
debian_host_release() {
  (. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}") || true
}

# The Debian mirror this machine's apt already uses, so that a chroot needs
# no other host: the first http(s) URI of a deb source, sources.list or
# deb822. A local one is no mirror: autopkgtest's null runner lists its
# folder of packages (file:/tmp/autopkgtest.*) while it runs.
debian_mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && awk '
      /^deb[ \t]/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) print $i }
      /^URIs:/ { for (i = 2; i <= NF; i++) print $i }' "$file"
  done | grep -E '^https?://' | grep -v security | head -n 1 || true
}

debian_chroots=${BPM_CHROOTS:-/var/tmp/bpmcounter-chroots}

# debian_chroot ROOT MADE SUITE URL MMDEBSTRAP-OPTIONS...: makes the chroot
# ROOT of SUITE from the mirror URL with
# mmdebstrap, or reuses it when it was made the same way (MADE, a line that
# names the release, the mirror and what went in, is kept in ROOT/.made-from).
# A chroot that stopped half made has no .made-from and is made again.
debian_chroot() {
  local root=$1 made=$2 suite=$3 url=$4; shift 4
  if [ -f "$root/.made-from" ] && [ "$(cat "$root/.made-from")" = "$made" ]; then
    echo "reusing $root ($made)" >&2
    return
  fi
  rm -rf --one-file-system "$root"
  mkdir -p "$(dirname "$root")"
  echo "making $root from $made" >&2
  mmdebstrap "$@" "$suite" "$root" "$url" >&2
  echo "$made" >"$root/.made-from"
}

# debian_build_depends DEBIAN_CONTROL: the source's Build-Depends on one line.
debian_build_depends() {
  sed -n '/^Build-Depends:/,/^[A-Z]/p' "$1" | sed '$d' | sed 's/^Build-Depends://' |
    tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

# debian_build_chroot RELEASE DEBIAN_CONTROL: prints the path of the build
# chroot of RELEASE (made if need be): mmdebstrap's buildd variant
# (build-essential) and the Build-Depends alone, from the release's archive,
# as Debian's build daemons have it. Nothing is installed in it afterwards.
debian_build_chroot() {
  local suite url depends root
  suite=$(debian_suite "$1")
  [ -n "$suite" ] || { echo "no Debian $1 here (releases: $debian_releases)" >&2; return 1; }
  url=$(debian_mirror)
  [ -n "$url" ] || { echo "no Debian mirror in /etc/apt's sources" >&2; return 1; }
  depends=$(debian_build_depends "$2")
  root=$debian_chroots/build-$suite
  debian_chroot "$root" "buildd $suite $url $depends" "$suite" "$url" \
    --variant=buildd \
    --customize-hook="chroot \"\$1\" apt-get satisfy -y -q --no-install-recommends '$depends'" \
    --customize-hook='mkdir -p "$1/build"' \
    --customize-hook='chroot "$1" apt-get clean' </dev/null
  echo "$root"
}
