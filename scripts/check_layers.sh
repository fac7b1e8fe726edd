#!/bin/sh
# Checks the layer order over the #include "folder/file.h" lines of the product folders (tests/
# and benchmarks/ may include anything): a folder includes headers of its own layer and lower
# ones; a higher folder's header is allowed only when it is a narrow *_service.h, except in the
# folders of STRICT, which reach higher layers only through hook tables of their own and include
# no higher header at all; core/ includes nothing outside core/. Includes listed in
# scripts/layer_exceptions.txt ("file target reason" per line) are reported but do not fail the
# check; each is a known upward call still to be narrowed, and
# the list only shrinks. It also counts the upward service includes of each folder: every pair
# of a folder and a higher one it reaches through service headers must be listed there as
# "pair <from> <to> <reason>", and listed pairs no longer reached are reported. With --graph,
# prints which folders each folder includes instead (a * marks a folder reached only through
# its *_service.h headers).
# The layers, bottom to top (keep in step with the README):
LAYERS='
1 core
2 model geometry
3 colour textures surfaces terrain objects modelfile
4 display render
5 panels
6 interaction tools
7 shell exchange demo
'
# Folders that include no header of a higher layer, not even a *_service.h.
STRICT='geometry model modelfile'
cd "$(dirname "$0")/.." || exit 2
mode=check
[ "$1" = "--graph" ] && mode=graph

folders=$(printf '%s\n' "$LAYERS" | awk 'NF { for (i = 2; i <= NF; i++) print $i }')
files=$(for f in $folders; do
  [ -d "$f" ] && find "$f" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \)
done | sort)
[ -n "$files" ] || { echo "check_layers: no product files found" >&2; exit 2; }

# One line per include: file line-number target-path
report=$(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files |
  sed 's/^\([^:]*\):\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2 \3/' |
  awk -v mode="$mode" -v layers="$LAYERS" -v strict="$STRICT" -v exfile=scripts/layer_exceptions.txt '
    # The upward folder pairs: a folder that reaches a higher layer through its *_service.h
    # headers. Each must be listed as "pair <from> <to> <reason>"; a listed pair no longer
    # reached is reported, so that its line goes and the list only shrinks.
    function pass_pairs(   f, e, p, s, m, n) {
      s = ""
      for (f in upward) s = s sprintf("%d %s\n", layer[f], f)
      m = sortlines(s, l)
      if (m) print "check_layers: upward service includes per folder:"
      for (n = 1; n <= m; n++) { split(l[n], p, " "); printf "  %-12s %d\n", p[2], upward[p[2]] }
      s = ""
      for (e in upair) {
        npairs++
        split(e, p, " ")
        if (!(e in listed)) s = s sprintf("%d %s %d %s\n", layer[p[1]], p[1], layer[p[2]], p[2])
      }
      m = sortlines(s, l)
      for (n = 1; n <= m; n++) {
        split(l[n], p, " ")
        printf "check_layers: %s reaches %s of a higher layer through its service headers; give %s a hook or list \"pair %s %s <reason>\" in %s\n", p[2], p[4], p[2], p[2], p[4], exfile
        badp++
      }
      for (e in listed) if (!(e in upair))
        printf "check_layers: the listed pair %s is no longer reached; drop its line from %s\n", e, exfile
      for (n = 1; n <= nbadpair; n++) {
        printf "check_layers: a pair line without its reason in %s: %s\n", exfile, badpair[n]
        badp++
      }
      printf "check_layers: %d upward folder pair(s) through service headers, each listed with its reason\n", npairs - m
    }
    # Sorts the lines of s into out[1..n] (plain string order) and returns n.
    function sortlines(s, out,   m, a, b, x) {
      m = split(s, out, "\n"); if (m && out[m] == "") m--
      for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++)
        if (out[b] < out[a]) { x = out[a]; out[a] = out[b]; out[b] = x }
      return m
    }
    BEGIN {
      while ((getline ex < exfile) > 0) {
        if (ex ~ /^[[:space:]]*(#|$)/) continue
        split(ex, xw, " ")
        if (xw[1] == "pair") {                     # pair <from> <to> <reason>
          if (ex !~ /^[[:space:]]*pair[[:space:]]+[^[:space:]]+[[:space:]]+[^[:space:]]+[[:space:]]+[^[:space:]]/)
            badpair[++nbadpair] = ex
          else listed[xw[2] " " xw[3]] = 1
        } else allowed[xw[1] " " xw[2]] = 1
      }
      ns = split(strict, sw, " ")
      for (i = 1; i <= ns; i++) isStrict[sw[i]] = 1
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) {
        k = split(rows[i], w, " ")
        for (j = 2; j <= k; j++) layer[w[j]] = w[1] + 0
      }
      bad = 0
    }
    {
      file = $1; line = $2; target = $3
      from = file; sub(/\/.*/, "", from)
      if (target !~ /\//) next                     # same-folder include without a path
      to = target; sub(/\/.*/, "", to)
      if (!(to in layer)) next                     # not a product folder
      base = target; sub(/.*\//, "", base)
      if (to != from) {
        if (base !~ /_service\.h$/) face[from " " to] = 1
        edge[from " " to] = 1
        # the few upward includes of the strict folders are listed one by one instead
        if (from != "core" && !(from in isStrict) && layer[to] > layer[from] && base ~ /_service\.h$/) {
          upward[from]++; upair[from " " to] = 1
        }
      }
      if (mode != "check" || to == from) next
      msg = ""
      if (from == "core")
        msg = sprintf("core includes %s (core includes nothing outside core/)", target)
      else if (layer[to] > layer[from] && (from in isStrict))
        msg = sprintf("%s (layer %d) includes %s of layer %d; %s/ calls up only through its hooks",
                      from, layer[from], target, layer[to], from)
      else if (layer[to] > layer[from] && base !~ /_service\.h$/)
        msg = sprintf("%s (layer %d) includes %s of layer %d; only a *_service.h of a higher layer is allowed",
                      from, layer[from], target, layer[to])
      if (msg == "") next
      if ((file " " target) in allowed) { known++; next }
      printf "%s:%s: %s\n", file, line, msg
      bad++
    }
    END {
      if (mode == "graph") {
        for (e in edge) { split(e, p, " "); out[p[1]] = out[p[1]] " " p[2] }
        for (f in layer) if (f in out) {
          m = split(substr(out[f], 2), t, " ")
          # sort the targets by layer, then by name
          for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++)
            if (layer[t[b]] < layer[t[a]] || (layer[t[b]] == layer[t[a]] && t[b] < t[a])) {
              x = t[a]; t[a] = t[b]; t[b] = x
            }
          s = ""
          for (a = 1; a <= m; a++)
            s = s (a > 1 ? "," : "") t[a] (((f " " t[a]) in face) ? "" : "*")
          printf "%d %s -> %s\n", layer[f], f, s
        }
        for (f in layer) if (!(f in out)) printf "%d %s -> (none)\n", layer[f], f
        exit 0
      }
      if (known) printf "check_layers: %d known upward include(s) listed in %s\n", known, exfile
      pass_pairs()
      if (bad) printf "check_layers: %d include(s) against the layer order\n", bad
      if (badp) printf "check_layers: %d upward pair(s) or pair line(s) not listed as they should be\n", badp
      if (bad || badp) exit 1
      print "check_layers: includes follow the layer order"
    }')
status=$?
if [ "$mode" = graph ]; then
  printf '%s\n' "$report" | sort -n | cut -d' ' -f2-
else
  printf '%s\n' "$report"
fi
exit $status
