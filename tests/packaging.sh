#!/usr/bin/env bash
# Checks of the desktop integration and the Debian package, one per ctest test:
#
#   bash tests/packaging.sh desktop|metainfo|install|deb|lintian SOURCE-DIR BUILD-DIR VERSION
#
#   desktop   the .desktop file passes desktop-file-validate and names the program and the icon
#   metainfo  the AppStream file passes appstreamcli validate (no network) and matches the build
#   install   cmake --install into a DESTDIR holds exactly the expected files, with no RUNPATH
#   deb       cpack builds the .deb into BUILD-DIR/packaging/deb: its fields, Depends and contents
#   lintian   lintian finds no error and no warning in that .deb (skipped without lintian)
set -euo pipefail

check=${1:?usage: packaging.sh CHECK SOURCE-DIR BUILD-DIR VERSION}
src=${2:?}
build=${3:?}
version=${4:?}

id=io.github.proportion_walk
program=proportion-walk
fails=0

fail() {
    echo "FAIL: $*" >&2
    fails=$((fails + 1))
}
expect_eq() { # WHAT GOT WANT
    [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pw-packaging.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Every file an install puts under the prefix /usr.
expected_files() {
    printf '%s\n' \
        "usr/bin/$program" \
        "usr/share/applications/$id.desktop" \
        "usr/share/doc/$program/changelog.gz" \
        "usr/share/doc/$program/copyright" \
        "usr/share/icons/hicolor/128x128/apps/$id.png" \
        "usr/share/icons/hicolor/256x256/apps/$id.png" \
        "usr/share/icons/hicolor/48x48/apps/$id.png" \
        "usr/share/icons/hicolor/64x64/apps/$id.png" \
        "usr/share/icons/hicolor/scalable/apps/$id.svg" \
        "usr/share/man/man1/$program.1.gz" \
        "usr/share/metainfo/$id.metainfo.xml" | LC_ALL=C sort
}

# A validator passes when it reports nothing at all, not even a hint.
validate_quietly() { # WHAT CMD...
    local what=$1 out
    shift
    if ! out=$("$@" 2>&1); then
        fail "$what: $out"
    elif [ -n "$out" ] && [ "$out" != "✔ Validation was successful." ]; then
        fail "$what reports: $out"
    fi
}

# AppStream before 1.0 (Debian 12) does not know <developer>, which 1.0 (Debian 13) asks for in place
# of <developer_name>, and passes over it with a note; that note alone does not fail.
validate_appstream() { # WHAT CMD...
    local what=$1 out
    shift
    if ! out=$("$@" 2>&1); then
        fail "$what: $out"
        return
    fi
    local notes=$out
    if [ "$(appstreamcli --version | sed -n 's/.*version: *\([0-9]*\)\..*/\1/p')" = 0 ]; then
        notes=$(grep -Ev '^ *I: [^ ]+:[0-9~]+: unknown-tag developer$' <<<"$notes" || true)
    fi
    # Every note, even a hint, is a line "E:", "W:", "I:" or "P:".
    if grep -Eq '^ *[EWIP]: ' <<<"$notes"; then fail "$what reports: $out"; fi
}

desktop_key() { sed -n "s/^$2=//p" "$1"; }

no_runpath() { # BINARY
    if readelf -d "$1" | grep -Eq 'RPATH|RUNPATH'; then
        fail "$1 keeps a search path: $(readelf -d "$1" | grep -E 'RPATH|RUNPATH')"
    fi
}

case $check in
desktop)
    f=$src/packaging/$id.desktop
    validate_quietly "desktop-file-validate" desktop-file-validate "$f"
    expect_eq "Exec" "$(desktop_key "$f" Exec)" "$program"
    expect_eq "Icon" "$(desktop_key "$f" Icon)" "$id"
    expect_eq "Categories" "$(desktop_key "$f" Categories)" "Education;Math;"
    expect_eq "Name[ja]" "$(desktop_key "$f" 'Name\[ja\]')" "比例の利用"
    [ -n "$(desktop_key "$f" 'Comment\[ja\]')" ] || fail "no Japanese Comment"
    # Desktops match the running window to this file by the id the program reports.
    grep -q "setDesktopFileName(QStringLiteral(\"$id\"))" "$src/app/main.cpp" ||
        fail "app/main.cpp does not report the desktop id $id"
    ;;
metainfo)
    f=$src/packaging/$id.metainfo.xml
    validate_appstream "appstreamcli validate" appstreamcli validate --no-net "$f"
    grep -q "<id>$id</id>" "$f" || fail "component id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$f" || fail "launchable is not $id.desktop"
    grep -q "<release version=\"$version\"" "$f" || fail "no release entry for version $version"
    grep -q '<p xml:lang="ja">' "$f" || fail "no Japanese description"
    grep -q "<developer id=\"$id\">" "$f" || fail "no developer with the id $id"
    # The screenshot is the README's, docs/screenshot.png, with its real size.
    shot=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/main/\(.*\)</image>|\1 x \2 \3|p' "$f")
    read -r w _ h path <<<"$shot"
    if [ ! -f "$src/$path" ]; then
        fail "the screenshot $path is not in the repository"
    else
        file "$src/$path" | grep -q "PNG image data, $w x $h," || fail "$path is not a $w x $h PNG: $(file -b "$src/$path")"
    fi
    ;;
install)
    DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/install.log" ||
        { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
    expect_eq "installed files" "$(cd "$tmp/root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)" \
        "$(expected_files)"
    bin=$tmp/root/usr/bin/$program
    [ -x "$bin" ] || fail "$bin is not executable"
    no_runpath "$bin"
    icons=$tmp/root/usr/share/icons/hicolor
    for size in 48 64 128 256; do
        png=$icons/${size}x$size/apps/$id.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file -b "$png")"
    done
    # The scalable icon is drawn by hand after the program's own: rendered at 64 x 64 it must look
    # like the drawn one (today some 3% RMSE apart, from anti-aliasing).
    svg=$icons/scalable/apps/$id.svg
    if ! command -v rsvg-convert >/dev/null; then
        echo "rsvg-convert not found (librsvg2-bin): the scalable icon is not compared"
    elif ! rsvg-convert -w 64 -h 64 "$svg" -o "$tmp/svg.png" 2>"$tmp/rsvg.log"; then
        fail "the scalable icon does not render: $(cat "$tmp/rsvg.log")"
    else
        rmse=$(/usr/bin/compare -metric RMSE "$tmp/svg.png" "$icons/64x64/apps/$id.png" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p' || true)
        echo "scalable icon against the drawn one: RMSE $rmse"
        awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.06) }' || fail "the scalable icon differs from the drawn one: RMSE ${rmse:-?}"
    fi
    validate_quietly "installed .desktop" desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop"
    # The tree as a software centre sees it: metainfo, its desktop file and icon found together.
    validate_appstream "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$tmp/root/usr"
    ;;
deb)
    out=$build/packaging/deb
    rm -rf "$out"
    (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$tmp/cpack.log" 2>&1) ||
        { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
    shopt -s nullglob
    debs=("$out"/*.deb)
    if [ ${#debs[@]} -ne 1 ]; then
        cat "$tmp/cpack.log" >&2
        fail "expected one .deb, found ${#debs[@]}"
    else
        deb=${debs[0]}
        arch=$(dpkg --print-architecture)
        expect_eq "file name" "$(basename "$deb")" "${program}_${version}_$arch.deb"
        expect_eq "Package" "$(dpkg-deb -f "$deb" Package)" "$program"
        expect_eq "Version" "$(dpkg-deb -f "$deb" Version)" "$version"
        expect_eq "Section" "$(dpkg-deb -f "$deb" Section)" "education"
        depends=$(dpkg-deb -f "$deb" Depends)
        echo "Depends: $depends"
        names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
        # Debian 13 names the libraries of the 64-bit time ABI with a suffix "t64" (libqt6core6t64).
        for pkg in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic libc6 libstdc++6; do
            grep -Eqx "${pkg//+/\\+}(t64)?" <<<"$names" || fail "Depends does not name $pkg"
        done
        # A program on Qt's private API runs only on the Qt it was built with: the Qt libraries'
        # symbols files pin that release (qt6-base-abi on Debian 12, qt6-base-private-abi on 13).
        qt=${PW_QT_VERSION:?the Qt version the build found}
        abi=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -E '^qt6-base(-private)?-abi ' || true)
        if [ "${PW_SCALE_PRIVATE:-}" = ON ]; then
            grep -Eqx "qt6-base(-private)?-abi \(= ${qt//./\\.}\)" <<<"$abi" ||
                fail "Depends does not pin Qt $qt's private ABI: '${abi:-nothing}'"
        else
            [ -z "$abi" ] || fail "a build without Qt's private API pins its ABI: '$abi'"
        fi
        expect_eq "contents" "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)" \
            "$(expected_files)"
        dpkg-deb -x "$deb" "$tmp/x"
        no_runpath "$tmp/x/usr/bin/$program"
        # The changelog is written by hand: its latest entry is this version, by this maintainer.
        changelog=$src/packaging/changelog
        expect_eq "changelog version" "$(dpkg-parsechangelog -l "$changelog" -S Version)" "$version"
        expect_eq "changelog maintainer" "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" \
            "$(dpkg-deb -f "$deb" Maintainer)"
    fi
    ;;
lintian)
    if ! command -v lintian >/dev/null; then
        echo "lintian not found: the .deb is not checked (install lintian)"
        exit 77 # ctest: skipped
    fi
    shopt -s nullglob
    debs=("$build"/packaging/deb/*.deb)
    [ ${#debs[@]} -eq 1 ] || { echo "FAIL: no .deb in $build/packaging/deb; run packaging_deb first" >&2; exit 1; }
    # Exit status 2: an error or a warning; 1: lintian itself failed. Its note on running as root,
    # which is how CI runs it, is left out.
    rc=0
    lintian --info --fail-on error,warning "${debs[0]}" >"$tmp/lintian.log" 2>&1 || rc=$?
    grep -v 'running with root privileges' "$tmp/lintian.log" || true
    [ "$rc" -eq 0 ] || fail "lintian exits $rc: $(grep -Ec '^E: ' "$tmp/lintian.log") errors, $(grep -Ec '^W: ' "$tmp/lintian.log") warnings"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac

[ "$fails" -eq 0 ] || exit 1
echo "packaging $check: all checks passed"
