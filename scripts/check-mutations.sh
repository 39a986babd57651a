#!/usr/bin/env bash
# Plants each fault of scripts/mutations.txt, one at a time, in a scratch copy of the working tree,
# builds it, runs the offscreen tests, and reports which faults no test catches. Run it by hand
# after a change to the renderer, the canvas or the table; a surviving fault wants a test.
# A fault that only a real window shows names its window tests in the list ("window: NAME ..."):
# those run first, under an Xvfb of the script's own, on the first free display in
# PW_XVFB_FIRST..PW_XVFB_LAST (default 90..140).
#
#   scripts/check-mutations.sh [NAME-REGEX]   only the faults whose name matches
#   PW_MUTATION_JOBS=N      processors for the build and the tests (default 4)
#   PW_MUTATION_DIR=DIR     the scratch directory (default a new one under /tmp, removed at the end)
#   PW_MUTATION_TESTS=RE    only the ctest names matching RE (default every offscreen test)
#   PW_MUTATION_LIST=FILE   another list of faults
#   PW_MUTATION_BASELINE=0  no run of the unchanged copy first (it must pass for the verdicts to mean anything)
#
# Each fault is found by its snippet, never by a file's path: files may move. A snippet that is not
# there, or is there more than once, is reported and the fault skipped. A caught fault stops its
# tests at the first failure, so only the survivors cost a whole run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exec python3 - "$here" "$@" <<'PY'
import os, re, shutil, signal, subprocess, sys, tempfile, time

xvfb = None

root = sys.argv[1]
only = re.compile(sys.argv[2]) if len(sys.argv) > 2 else None
jobs = os.environ.get("PW_MUTATION_JOBS", "4")
tests = os.environ.get("PW_MUTATION_TESTS")
listing = os.environ.get("PW_MUTATION_LIST", os.path.join(root, "scripts", "mutations.txt"))
scratch = os.environ.get("PW_MUTATION_DIR")
own_scratch = not scratch
scratch = scratch or tempfile.mkdtemp(prefix="pw-mutations.")
src, build = os.path.join(scratch, "src"), os.path.join(scratch, "build")
SOURCE_DIRS = ("app", "graph", "platform", "sim")


def faults(path):
    out, cur, part = [], None, None
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("== "):
            cur = {"name": line[3:].strip(), "from": [], "to": [], "window": []}
            out.append(cur)
            part = None
        elif cur is not None and part is None and line.startswith("window:"):
            cur["window"] += line[len("window:"):].split()
        elif cur is not None and line == "---":
            part = "from"
        elif cur is not None and line == "+++":
            part = "to"
        elif line.startswith("#"):
            part = None  # a comment ends the fault's lines
        elif cur is not None and part:
            cur[part].append(line)
    for f in out:
        for k in ("from", "to"):
            while f[k] and f[k][-1] == "":  # blank lines between faults
                f[k].pop()
        f["from"], f["to"] = "\n".join(f["from"]), "\n".join(f["to"])
    return out


def find(snippet):
    hits = []
    for d in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(src, d)):
            for n in names:
                if n.endswith((".cpp", ".h")):
                    p = os.path.join(dirpath, n)
                    c = open(p, encoding="utf-8").read().count(snippet)
                    if c:
                        hits.append((p, c))
    return hits


def run(cmd, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def first_failure(log):
    for line in open(log, errors="replace"):
        m = re.search(r"\d+/\d+ Test +#\d+: (\S+) .*\*\*\*(Failed|Timeout|Exception)", line)
        if m:
            return m.group(1)
    return "?"


def display():
    # One Xvfb for the whole check, started on first need, like scripts/xvfb.bash does.
    global xvfb
    if xvfb:
        return xvfb[1]
    first, last = int(os.environ.get("PW_XVFB_FIRST", "90")), int(os.environ.get("PW_XVFB_LAST", "140"))
    for n in range(first, last + 1):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["xdpyinfo", "-display", f":{n}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                xvfb = (proc, f":{n}")
                return xvfb[1]
            if proc.poll() is not None:
                break
            time.sleep(0.1)
        proc.kill()
    sys.exit(f"no X display could be started in {first}..{last}")


def window_tests(names, log):
    # In turn, as ctest runs them (they share the display).
    env = dict(os.environ, DISPLAY=display())
    pattern = "^window_(" + "|".join(map(re.escape, names)) + ")$"
    with open(log, "w") as out:
        return subprocess.run(["ctest", "-L", "window", "-R", pattern, "--timeout", "300",
                               "--stop-on-failure"], cwd=build, env=env, stdout=out,
                              stderr=subprocess.STDOUT).returncode


def ctest(log, window=()):
    if window and window_tests(window, log + ".window"):
        shutil.copy(log + ".window", log)
        return 1
    base = ["ctest", "-LE", "window", "-j", jobs, "--timeout", "300", "--stop-on-failure"]
    if tests:
        return run(base + ["-R", tests], build, log)
    # The screen checks take the longest, and ctest lets the tests it started run on after a
    # failure: every other test first, the screen checks only for a fault that passed them.
    status = run(base + ["-E", "^test_screen"], build, log)
    if status == 0:
        status = run(base + ["-R", "^test_screen"], build, log + ".screen")
        if status:
            shutil.copy(log + ".screen", log)
    return status


def stop(*_):
    raise KeyboardInterrupt


signal.signal(signal.SIGTERM, stop)
try:
    print(f"scratch copy in {scratch}", flush=True)
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=root,
                           check=True, capture_output=True).stdout.decode().split("\0")
    if os.path.isdir(src):
        shutil.rmtree(src)
    for f in filter(None, files):
        if os.path.isfile(os.path.join(root, f)):
            os.makedirs(os.path.dirname(os.path.join(src, f)), exist_ok=True)
            shutil.copy2(os.path.join(root, f), os.path.join(src, f))
    log = os.path.join(scratch, "baseline.log")
    # No warnings as errors: a fault that leaves a variable unused is still a fault to test.
    if run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=ON",
            "-DPW_WERROR=OFF"], scratch, log) or run(["cmake", "--build", build, "-j", jobs], scratch, log):
        sys.exit(f"the unchanged copy does not build: {log}")
    chosen = [f for f in faults(listing) if not only or only.search(f["name"])]
    t0 = time.time()
    if os.environ.get("PW_MUTATION_BASELINE", "1") != "0":
        if ctest(log, sorted({w for f in chosen for w in f["window"]})):
            sys.exit(f"the unchanged copy fails {first_failure(log)}: {log}")
        print(f"unchanged: the tests pass ({time.time() - t0:.0f} s)", flush=True)

    results = []
    for i, f in enumerate(faults(listing), 1):
        if f not in chosen:
            continue
        hits = find(f["from"])
        if len(hits) != 1 or hits[0][1] != 1:
            where = ", ".join(f"{os.path.relpath(p, src)} ({c})" for p, c in hits) or "nowhere"
            results.append((f["name"], "SNIPPET", f"found {where}: update the list"))
            print(f"[{i}] {f['name']}: snippet found {where}", flush=True)
            continue
        path = hits[0][0]
        original = open(path, encoding="utf-8").read()
        log = os.path.join(scratch, f"fault{i}.log")
        t0 = time.time()
        try:
            with open(path, "w", encoding="utf-8") as out:
                out.write(original.replace(f["from"], f["to"], 1))
            if run(["cmake", "--build", build, "-j", jobs], scratch, log):
                verdict, detail = "NO BUILD", log
            elif ctest(log, f["window"]):
                verdict, detail = "caught", first_failure(log)
            else:
                verdict, detail = "SURVIVES", log
        finally:
            with open(path, "w", encoding="utf-8") as out:
                out.write(original)
        results.append((f["name"], verdict, detail))
        print(f"[{i}] {f['name']}: {verdict} ({detail}, {time.time() - t0:.0f} s) in "
              f"{os.path.relpath(path, src)}", flush=True)

    print("\nfault | verdict | by")
    for name, verdict, detail in results:
        print(f"{name} | {verdict} | {detail}")
    survivors = [r for r in results if r[1] != "caught"]
    print(f"\n{len(results) - len(survivors)} of {len(results)} caught")
    if own_scratch and not survivors:
        shutil.rmtree(scratch)
    elif survivors:
        print(f"logs in {scratch}")
    sys.exit(1 if survivors else 0)
except KeyboardInterrupt:
    sys.exit(130)
finally:
    if xvfb:
        xvfb[0].kill()
        xvfb[0].wait()
PY
