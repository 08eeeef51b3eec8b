#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12, as a new user types them: makes a clean
# bookworm chroot with mmdebstrap (from the Debian archive that this machine's apt uses), adds
# a user "dev" who has sudo and works under umask 002, puts the committed tree (git archive
# HEAD) in dev's home, and runs there, as dev and with no terminal, scripts/run.sh --version
# (which must install what it needs, build, and print the version) and scripts/package.sh
# (which must make a package that lintian passes). It fails when the install asks a question,
# which it would if sudo dropped the non-interactive front end.
# It needs root (for the chroot); its mounts live in a mount namespace of its own and go with
# it, and the chroot is removed at the end.
#   tests/fresh_machine.sh [KEEP_DIR]   with KEEP_DIR, the chroot is made there and kept
# VORTANIQ_FRESH_SUITE=trixie (or another suite of the same archive) tries that release.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ $(id -u) == 0 ]] || { echo "fresh_machine: needs root (mmdebstrap, chroot)" >&2; exit 1; }

# Inside the namespace: the mounts, the user, the two commands.
if [[ ${1:-} == --inside ]]; then
  root=$2
  mount -t proc proc "$root/proc"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  trap 'umount "$root/dev/pts" "$root/dev" "$root/proc"' EXIT
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
  chroot "$root" useradd --create-home --shell /bin/bash --groups sudo dev
  echo 'dev ALL=(ALL:ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/dev"
  chmod 0440 "$root/etc/sudoers.d/dev"
  mkdir "$root/home/dev/vortaniq"
  git -C "$source_dir" archive HEAD | tar -xf - -C "$root/home/dev/vortaniq"
  chroot "$root" chown -R dev:dev /home/dev/vortaniq
  as_dev() {
    chroot "$root" runuser -l dev -c "umask 002 && cd ~/vortaniq && $1" </dev/null
  }
  status=0
  as_dev "scripts/run.sh --version" >"$root/run.log" 2>&1 || status=$?
  grep -Eq '^vortaniq [0-9]+\.[0-9]+\.[0-9]+' "$root/run.log" && ((status == 0)) ||
    { tail -n 30 "$root/run.log" >&2; echo "FAIL: scripts/run.sh --version as dev (exit $status)" >&2; exit 1; }
  if grep -Eq 'falling back to frontend|Keyboard layout' "$root/run.log"; then
    grep -E -m3 'falling back to frontend|Keyboard layout' "$root/run.log" >&2
    echo "FAIL: installing asked a question: the front end was not non-interactive" >&2
    exit 1
  fi
  echo "ok: scripts/run.sh --version as dev: $(grep -E '^vortaniq [0-9]' "$root/run.log" | head -1)"
  as_dev "scripts/package.sh" >"$root/package.log" 2>&1 ||
    { tail -n 30 "$root/package.log" >&2; echo "FAIL: scripts/package.sh as dev" >&2; exit 1; }
  deb=$(sed -n 's/^package: //p' "$root/package.log")
  [[ -n $deb && -f $root$deb ]] || { echo "FAIL: scripts/package.sh made no package" >&2; exit 1; }
  echo "ok: scripts/package.sh as dev: $deb, passed by lintian"
  exit 0
fi

command -v mmdebstrap >/dev/null || { echo "fresh_machine: needs mmdebstrap (scripts/deps.sh --test)" >&2; exit 1; }
# The Debian archive that apt uses here.
mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
  sed -n -e 's|^URIs: *\([^ ]*/debian\)/\?$|\1|p' -e 's|^deb \(\[[^]]*\] \)\?\([^ ]*/debian\)/\? .*|\2|p' | head -1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

if [[ -n ${1:-} ]]; then
  root=$1
  mkdir -p "$root"
else
  root=$(mktemp -d /var/tmp/vortaniq-fresh.XXXXXX)
  trap 'findmnt -rn -o TARGET | grep -q "^$root/" || rm -rf "$root"' EXIT
fi
suite=${VORTANIQ_FRESH_SUITE:-bookworm}
echo "fresh_machine: a $suite chroot from $mirror in $root"
mmdebstrap --quiet --variant=apt --include=sudo,passwd "$suite" "$root" "$mirror" \
  "deb $mirror $suite-updates main" ||
  { echo "FAIL: mmdebstrap" >&2; exit 1; }
unshare --mount --propagation private "$0" --inside "$root"
