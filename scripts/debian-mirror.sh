#!/bin/sh
# Prints the Debian archive URI this machine's apt configuration uses for the main archive
# (the first deb entry that is not a security or updates-only source). Used to fetch the
# libjpeg-turbo source package; the repository itself names no archive host.
set -e
uri=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  uri=$(awk 'BEGIN{IGNORECASE=1}
             /^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
  [ -n "$uri" ] && break
done
if [ -z "$uri" ]; then
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^(https?|ftp):/) { if ($i !~ /security/) { print $i; exit } break } }' "$f")
    [ -n "$uri" ] && break
  done
fi
[ -n "$uri" ] || { echo "no Debian archive found in the apt sources" >&2; exit 1; }
echo "${uri%/}"
