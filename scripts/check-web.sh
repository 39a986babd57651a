#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and checks it in a browser: serves dist/web/ on 127.0.0.1 and
# drives Debian 13's chromium, headless, with puppeteer-core (web/check-web.mjs says what it checks):
#
#   scripts/check-web.sh [--no-build] [--port N]
#
# Not part of ./test.sh: it takes minutes. Run it before you stop when a change touches platform/ or the
# start-up. Chromium and node run in build-web.sh's Debian 13 root (apt there); puppeteer-core comes
# from npm, installed with this machine's npm into the root's /src/drive. Needs root, as build-web.sh.
# Screenshots and the measured figures go to $PW_WEB_CACHE/check/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

build=1
port=8391
while [ $# -gt 0 ]; do
  case $1 in
  --no-build) build=0; shift ;;
  --port) port=${2:?--port needs a number}; shift 2 ;;
  *) echo "usage: $0 [--no-build] [--port N]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then exec sudo -E PW_WEB_CACHE="${PW_WEB_CACHE:-$HOME/.cache/proportion-walk/web}" "$0" "$@"; fi
cache=${PW_WEB_CACHE:-$HOME/.cache/proportion-walk/web}
export PW_WEB_CACHE=$cache
[ $build = 1 ] && scripts/build-web.sh
[ -f dist/web/index.html ] || { echo "no dist/web/: run scripts/build-web.sh" >&2; exit 1; }

if [ -z "${PW_WEB_NS:-}" ]; then
  args=(--no-build --port "$port")
  exec env PW_WEB_NS=1 unshare --mount --propagation private "$0" "${args[@]}"
fi
root=$cache/root
[ -f "$root/.pw-complete" ] || { echo "no build root in $cache: run scripts/build-web.sh" >&2; exit 1; }
exec 9>"$cache/lock"
flock -n 9 || { echo "build-web.sh or check-web.sh is running on $cache" >&2; exit 1; }

cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }

if ! in_root sh -c 'command -v chromium && command -v node' >/dev/null; then
  echo "installing chromium and nodejs in the root"
  in_root sh -c "apt-get update -q && apt-get install -y -q --no-install-recommends chromium nodejs" >"$cache/apt-check.log" 2>&1 ||
    { tail -20 "$cache/apt-check.log" >&2; exit 1; }
fi
# npm in the root may not trust this machine's certificates; this machine's npm installs it there.
if [ ! -d "$root/src/drive/node_modules/puppeteer-core" ]; then
  command -v npm >/dev/null || { echo "npm is not installed (apt-get install npm)" >&2; exit 1; }
  mkdir -p "$root/src/drive"
  (cd "$root/src/drive" && npm install --no-audit --no-fund puppeteer-core@24 >/dev/null)
fi
cp web/check-web.mjs "$root/src/drive/check-web.mjs"

mkdir -p "$root/srv/web" "$cache/check"
mount --bind -o ro "$top/dist/web" "$root/srv/web"
# The server itself, not a subshell, is the one to stop; it does not hold the lock.
chroot "$root" python3 -m http.server "$port" --bind 127.0.0.1 --directory /srv/web >"$cache/check/server.log" 2>&1 9>&- &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  in_root python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
mkdir -p "$root/src/check-out"
rm -f "$root/src/check-out"/*
echo "chromium $(in_root chromium --version 2>/dev/null | sed 's/[^0-9.]//g')"
rc=0
in_root sh -c "cd /src/drive && node check-web.mjs http://127.0.0.1:$port/ /usr/bin/chromium /src/check-out" || rc=$?
cp "$root/src/check-out"/* "$cache/check/" 2>/dev/null || true
echo "screenshots and figures: $cache/check/"
exit $rc
