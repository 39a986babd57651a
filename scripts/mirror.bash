# The Debian mirror apt uses on this machine, from either format of its sources; deb.debian.org where
# neither names one. Sourced by the scripts that bootstrap or fill a Debian root.
#   mirror=$(pw_debian_mirror)
pw_debian_mirror() {
  local m
  m=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 || true)
  [ -n "$m" ] || m=$(sed -n 's/^deb \(\[[^]]*\] \)\?\(http[^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1 || true)
  [ -n "$m" ] || m=http://deb.debian.org/debian
  printf '%s\n' "${m%/}"
}
