#!/bin/sh
# Runs two builds of a benchmark program in turns (old, new, old, new ...) and prints every
# figure of both side by side: the minimum over the rounds of each figure's minimum, the time a
# unit and new / old, with the load average before each run (the machine may be shared).
# Usage: scripts/compare_bench.sh ROUNDS OLD.exe NEW.exe [benchmark arguments...]
# Run from the project root with the build folder's wine prefix (build/wine).
set -eu
if [ $# -lt 3 ]; then
  echo "usage: $0 ROUNDS OLD.exe NEW.exe [arguments...]" >&2
  exit 2
fi
rounds=$1
old=$2
new=$3
shift 3
out=$(mktemp -d)  # the runs' own outputs stay there
echo "outputs in $out"
here=$(dirname "$0")
round=1
while [ "$round" -le "$rounds" ]; do
  for side in old new; do
    if [ "$side" = old ]; then program=$old; else program=$new; fi
    echo "round $round $side: load average $(cut -d' ' -f1-3 /proc/loadavg)"
    "$here/../cmake/wine-run.sh" --dir "$here/../build/wine" "$program" "$@" \
      > "$out/$side.$round" 2>&1 || { echo "$side failed:"; tail -5 "$out/$side.$round"; exit 1; }
  done
  round=$((round + 1))
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
# A figure line: the name in 40 columns, the size, the unit, "runs N", "min T s", ...
for side in old new; do
  cat "$out/$side".* | awk -v side="$side" '
    / runs +[0-9]+ +min / {
      name = substr($0, 1, 40); sub(/ +$/, "", name)
      split(substr($0, 42), f, " ")
      for (k = 1; f[k] != "min"; ++k) {}
      print side "\t" name "\t" f[1] "\t" f[k + 1]
    }'
done | awk -F '\t' '
  {
    key = $2 "\t" $3
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    if (!((key, $1) in best) || $4 < best[key, $1]) best[key, $1] = $4
  }
  END {
    printf "%-40s %10s %12s %12s %9s %9s %7s\n", "figure", "size", "old s", "new s", "old ns/u",
           "new ns/u", "new/old"
    for (i = 1; i <= n; ++i) {
      split(order[i], k, "\t")
      o = best[order[i], "old"]; w = best[order[i], "new"]
      printf "%-40s %10d %12.6f %12.6f %9.1f %9.1f %7.2f\n", k[1], k[2], o, w, o / k[2] * 1e9,
             w / k[2] * 1e9, (o > 0 ? w / o : 0)
    }
  }'
