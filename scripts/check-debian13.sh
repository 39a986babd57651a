#!/usr/bin/env bash
# Builds and tests the committed HEAD on a fresh Debian 13 (trixie), as a new machine would:
#
#   scripts/check-debian13.sh [--cpus N]
#
# Bootstraps a minimal Debian 13 root once and keeps it, pristine, under the cache directory
# ($PW_DEBIAN13_CACHE, default /var/cache/proportion-walk/debian13); each run copies it, clones the
# project into the copy, installs the packages as a new user would (scripts/deps.sh, through sudo) and
# runs `CI=true ./test.sh` there. The downloaded .debs are kept in the cache too, so a second run does
# not fetch them again. --cpus N runs on N processors only (nproc, and so the build's -j, follow it).
# Needs root (debootstrap, chroot and mounts), debootstrap and network access to the Debian mirror.
# The copy of the last run stays in the cache directory until the next run, for a look at its build.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
. scripts/mirror.bash

cpus=""
while [ $# -gt 0 ]; do
  case $1 in
  --cpus) cpus=${2:?--cpus needs a number}; shift 2 ;;
  *) echo "usage: $0 [--cpus N]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then exec sudo -E "$0" "$@"; fi
command -v debootstrap >/dev/null || { echo "debootstrap is not installed (apt-get install debootstrap)" >&2; exit 1; }

# Mounts and processes live in namespaces of their own: they all go when the run ends.
if [ -z "${PW_DEBIAN13_NS:-}" ]; then
  args=()
  [ -n "$cpus" ] && args=(--cpus "$cpus")
  exec env PW_DEBIAN13_NS=1 unshare --mount --propagation private --pid --fork "$0" "${args[@]}"
fi

cache=${PW_DEBIAN13_CACHE:-/var/cache/proportion-walk/debian13}
base=$cache/base    # the bootstrapped root, never changed after
root=$cache/run     # this run's copy
mkdir -p "$cache/apt-archives/partial"
exec 9>"$cache/lock"
flock -n 9 || { echo "another check-debian13.sh is running on $cache" >&2; exit 1; }

mirror=$(pw_debian_mirror)

sha=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "note: the work tree has changes that are not committed; only the commit $sha is tested"

t0=$SECONDS
stamp() { printf '[debian13 %4ds] %s\n' $((SECONDS - t0)) "$*"; }
declare -A took

if [ ! -f "$base/.pw-complete" ]; then
  stamp "bootstrapping Debian 13 from $mirror into $base"
  rm -rf "$base"
  s=$SECONDS
  debootstrap --variant=minbase --include=ca-certificates,git,sudo trixie "$base" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; echo "debootstrap failed; see $cache/debootstrap.log" >&2; exit 1; }
  # A user of the machine, an administrator as on a desktop install.
  chroot "$base" useradd --create-home --shell /bin/bash --groups sudo teacher
  echo 'teacher ALL=(ALL) NOPASSWD: ALL' >"$base/etc/sudoers.d/teacher"
  chmod 0440 "$base/etc/sudoers.d/teacher"
  # No services are started inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
  chmod 0755 "$base/usr/sbin/policy-rc.d"
  rm -rf "$base/var/cache/apt/archives"/*.deb
  touch "$base/.pw-complete"
  took[bootstrap]=$((SECONDS - s))
else
  stamp "using the cached Debian 13 root $base"
fi

s=$SECONDS
rm -rf "$root"
cp -a --reflink=auto "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet --no-hardlinks "$top" "$root/home/teacher/proportion-walk"
git -C "$root/home/teacher/proportion-walk" checkout --quiet "$sha"
chroot "$root" chown -R teacher:teacher /home/teacher/proportion-walk
took[copy]=$((SECONDS - s))
stamp "cloned $(git log -1 --format='%h %s' "$sha" | cut -c1-90)"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"

pin=()
if [ -n "$cpus" ]; then
  first=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')
  pin=(taskset -c "$first-$((first + cpus - 1))")
fi

# As the user, in a login environment of the root's own.
as_teacher() { # [unshare -n] COMMAND...
  local pre=()
  if [ "$1" = "--no-net" ]; then pre=(unshare --net); shift; fi
  "${pre[@]}" "${pin[@]}" chroot "$root" runuser -u teacher -- env -i HOME=/home/teacher USER=teacher LOGNAME=teacher \
    SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin TERM=dumb CI=true \
    bash -c "cd ~/proportion-walk && $*"
}

# The packages first, with the network: the same scripts/deps.sh that ./test.sh begins with.
s=$SECONDS
stamp "scripts/deps.sh (apt-get through sudo)"
as_teacher scripts/deps.sh >"$cache/deps.log" 2>&1 ||
  { tail -30 "$cache/deps.log" >&2; echo "scripts/deps.sh failed; see $cache/deps.log" >&2; exit 1; }
took[deps]=$((SECONDS - s))
chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' qt6-base-dev clang-format cmake g++ | sed 's/^/  /'

# The tests without the network: the root's X servers then cannot meet this machine's through
# abstract sockets, nor its tests the displays of tests running out here.
s=$SECONDS
stamp "CI=true ./test.sh on $("${pin[@]}" nproc) processors"
rc=0
as_teacher --no-net ./test.sh 2>&1 | tee "$cache/test.log" || rc=$?
took[test]=$((SECONDS - s))

stamp "done: ./test.sh exits $rc"
for k in bootstrap copy deps test; do
  [ -n "${took[$k]:-}" ] && printf '  %-10s %4d s\n' "$k" "${took[$k]}"
done
printf '  %-10s %4d s\n' total $((SECONDS - t0))
echo "  log: $cache/test.log; the root stays in $root until the next run"
exit $rc
