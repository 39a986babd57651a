#!/usr/bin/env bash
# The real window under a comma locale (de_DE.UTF-8, written here with localedef, so that the test
# cannot pass by finding none): a manual P run stops at 5.0 and "次" takes it to 10.0, and the time
# display and the distance numbers look exactly as they do under C.UTF-8.
# shellcheck disable=SC2054,SC2317 # points are "X,Y" words; checks run through pw_check
set -euo pipefail
source "$(dirname "$0")/lib.bash"
pw_init "$@"

strip=224,224,224 # the course strip
yellow=255,255,0  # P's marker
# P's marker is a 50x33 circle at Left 144, centre column x 169: a point 2 px above its top edge and
# one 6 px inside it pin the Top.
at_5_0=(169,548="$strip" 169,556="$yellow" 169,578="$yellow" 169,586="$strip")    # top 550
at_10_0=(169,498="$strip" 169,506="$yellow" 169,528="$yellow" 169,536="$strip")   # top 500

# Crops, in window pixels: Text1 (352, 16, 81x33) and the distance numbers with room to their right
# for the long texts a comma locale would make (gamen 0..300, 85..420).
crop() { /usr/bin/convert "$PW_TMP/shot.png" -crop "$1" +repage "rgb:$PW_TMP/$2"; }
grab_crops() { # SUFFIX
    pw_grab
    crop 81x33+352+16 "time-$1.rgb"
    crop 300x335+282+183 "distances-$1.rgb"
}
same() { cmp -s "$PW_TMP/$1" "$PW_TMP/$2"; }

# Command4 ("Ｐさん" in Frame2): window (8, 368) + frame (16, 24), 81x41; Command6: + frame (56, 136).
run_to_10() { # SUFFIX
    pw_click 64 412
    pw_expect_pixels 30 "P at top 550" "${at_5_0[@]}" || pw_fail "the run did not reach 5.0"
    sleep 1
    pw_expect_pixels 0 "still at 5.0 a second later" "${at_5_0[@]}" || pw_fail "the run did not stop at 5.0"
    grab_crops "5-$1"
    pw_click 84 524
    pw_expect_pixels 30 "P at top 500" "${at_10_0[@]}" || pw_fail "\"次\" did not take the run to 10.0"
    sleep 1
    pw_expect_pixels 0 "still at 10.0 a second later" "${at_10_0[@]}" ||
        pw_fail "the run did not stop at 10.0"
    grab_crops "10-$1"
}

pw_step "make de_DE.UTF-8 with localedef"
mkdir "$PW_TMP/locale"
localedef -i de_DE -f UTF-8 "$PW_TMP/locale/de_DE.UTF-8" ||
    pw_fail "localedef could not make de_DE.UTF-8 (Debian's locales package)"
comma=(LOCPATH="$PW_TMP/locale" LC_ALL=de_DE.UTF-8)
point=$(env "${comma[@]}" locale -k decimal_point)
[ "$point" = 'decimal_point=","' ] || pw_fail "the made locale's decimal point is not a comma ($point)"

pw_step "the manual P run under C.UTF-8, for reference"
pw_start
run_to_10 c
pw_close
pw_expect_exit 0 10

pw_step "the same run under de_DE.UTF-8"
pw_start "${comma[@]}"
grep -q "$PW_TMP/locale/de_DE.UTF-8/LC_NUMERIC" "/proc/$PW_PID/maps" ||
    pw_fail "the program did not load the comma locale"
run_to_10 de
pw_check "the time display at 5.0 is the same" same time-5-c.rgb time-5-de.rgb
pw_check "the time display at 10.0 is the same" same time-10-c.rgb time-10-de.rgb
pw_check "the distance numbers are the same" same distances-5-c.rgb distances-5-de.rgb
pw_close
pw_expect_exit 0 10

pw_finish
