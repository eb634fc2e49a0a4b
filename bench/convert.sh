#!/usr/bin/env bash
# Conversion speed and memory of velinxcmd against the usual command-line tools,
# all run here in one go on the same files.
#
#   bash bench/convert.sh [BUILD_DIR] [RUNS] [FILE...]
#
# BASE=OTHER_BUILD_DIR also runs that build's full decode in turn with this one's.
#
# Needs: dcraw, libraw-bin (dcraw_emu), libjpeg-turbo-progs (cjpeg, djpeg), imagemagick, time.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-5}"
shift $(( $# > 2 ? 2 : $# ))
files=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ ${#files[@]} -eq 0 ]; then
  [ -f /usr/share/doc/rawtran/IMG_5952.CR2 ] && files+=(/usr/share/doc/rawtran/IMG_5952.CR2)
  # A 20-megapixel frame for the resize and rotation rows.
  cmake --build "$build" --target make_sample_dng >/dev/null
  big="$work/bench-20mp.dng"
  "$build/make_sample_dng" "$big" 5472 3648
  files+=("$big")
fi
velinx="$build/velinxcmd"
cmake --build "$build" --target bench_freeimage_only >/dev/null
mkdir -p "$work/out" "$work/magick"

# ImageMagick 6 hands RAW to a missing helper; point its decoder at dcraw instead.
cat > "$work/magick/delegates.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<delegatemap>
  <delegate decode="dng:decode" command="&quot;dcraw&quot; -c -w &quot;%i&quot; &gt; &quot;%u.ppm&quot;"/>
</delegatemap>
XML
export MAGICK_CONFIGURE_PATH="$work/magick"

# Prints "median_seconds peak_rss_kib" for a shell command run $runs times.
measure() {
  local cmd="$1" times=() rss=0 t0 t1 r
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time" bash -c "$cmd" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    r="$(tail -n 1 "$work/time")"  # after a "Command exited with non-zero status" line
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
    (( r > rss )) && rss=$r
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")" "$rss"
}

# Prints "median_a median_b" for two commands run alternately $3 times each, so that a
# change of the machine's load during the run falls on both alike.
measure_pair() {
  local a=() b=() t0 t1 t2
  for ((i = 0; i < $3; i++)); do
    t0=$EPOCHREALTIME; bash -c "$1" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME; bash -c "$2" >/dev/null 2>&1 || true
    t2=$EPOCHREALTIME
    a+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.5f", b - a }')")
    b+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.5f", b - a }')")
  done
  local mid=$(( ($3 + 1) / 2 ))
  printf '%s %s\n' "$(printf '%s\n' "${a[@]}" | sort -n | sed -n "${mid}p")" \
    "$(printf '%s\n' "${b[@]}" | sort -n | sed -n "${mid}p")"
}

printf '%-12s %-28s %-22s %6s %9s %7s %9s\n' tool mode file MP median_s ratio peak_MiB
for f in "${files[@]}"; do
  name="$(basename "$f")"
  mp="$(dcraw -i -v "$f" 2>/dev/null | awk -F': ' '/^Image size/ {split($2, a, " x "); printf "%.1f", a[1]*a[2]/1e6}')"
  declare -A rows=()
  run() {  # label mode command
    read -r t r < <(measure "$3")
    rows["$1|$2"]="$t $r"
  }
  run harness "true (start-up of a command)" "true"
  run velinxcmd "preview (default)" "'$velinx' -q -i '$f' -o '$work/out'"
  # The metadata write against the decoder's own few tags: a small difference, so more
  # runs, alternating; peak memory is not measured for these two.
  read -r t_all t_basic < <(measure_pair "'$velinx' -q -i '$f' -o '$work/out' --metadata=ALL" \
    "'$velinx' -q -i '$f' -o '$work/out' --metadata=BASIC" $((runs * 8)))
  rows["velinxcmd|preview, metadata ALL"]="$t_all 0"
  rows["velinxcmd|preview, metadata BASIC"]="$t_basic 0"
  # The full decode as the peers render it; the camera look against it in a row of its own.
  run velinxcmd "full decode (24)" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --raw-look=NEUTRAL"
  read -r t_camera t_neutral < <(measure_pair "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --raw-look=CAMERA" \
    "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --raw-look=NEUTRAL" $((runs * 4)))
  rows["velinxcmd|full decode, look CAMERA"]="$t_camera 0"
  rows["velinxcmd|full decode, look NEUTRAL"]="$t_neutral 0"
  run velinxcmd "full decode (24) FIXED" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --raw-brightness=FIXED"
  run velinxcmd "preview copy" "'$velinx' -q -i '$f' -o '$work/out' --preview-copy"
  run velinxcmd "half size (48HS)" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=48HS"
  run velinxcmd "frame" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --fr-solid-left=40 --fr-solid-right=40 --fr-solid-top=40 --fr-solid-bottom=40 --fr-solid-left-color=FF0000"
  run velinxcmd "text watermark" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 '--wm-text=(c) bench %yyyy%' --wm-font-size=48 --wm-text-antialiasing"
  for filter in BOX BILINEAR BSPLINE BICUBIC CATMULLROM LANCZOS; do
    run velinxcmd "resize 1920 $filter" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --width=1920 --height=1920 --keep-aspect-ratio --resize-algorithm=$filter"
  done
  run velinxcmd "rotate 90" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --rotation=90"
  run velinxcmd "rotate 33" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24 --rotation=33"
  run dcraw "-e + djpeg|cjpeg q95 444" "dcraw -e -c '$f' | djpeg | cjpeg -quality 95 -sample 1x1 > '$work/a.jpg'"
  run dcraw "-e (extract only)" "dcraw -e -c '$f' > '$work/a.jpg'"
  run dcraw "-w | cjpeg q95 444" "dcraw -c -w '$f' | cjpeg -quality 95 -sample 1x1 > '$work/b.jpg'"
  run dcraw "-h -w | cjpeg q95 444" "dcraw -h -c -w '$f' | cjpeg -quality 95 -sample 1x1 > '$work/c.jpg'"
  run dcraw_emu "-w | cjpeg q95 444" "dcraw_emu -w -Z - '$f' | cjpeg -quality 95 -sample 1x1 > '$work/d.jpg'"
  run dcraw_emu "-h -w | cjpeg q95 444" "dcraw_emu -h -w -Z - '$f' | cjpeg -quality 95 -sample 1x1 > '$work/e.jpg'"
  run convert "dng:decode -> jpg" "/usr/bin/convert 'dng:$f' -quality 95 '$work/f.jpg'"

  ref() { echo "${rows[$1]}" | cut -d' ' -f1; }
  ratio_of() {  # our row, peer row
    awk -v a="$(ref "$1")" -v b="$(ref "$2")" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
  }
  # The same ratios with the harness's own start-up taken off both sides.
  net_ratio_of() {
    awk -v a="$(ref "$1")" -v b="$(ref "$2")" -v h="$(ref "harness|true (start-up of a command)")" \
      'BEGIN { if (b - h > 0) printf "%.2f", (a - h) / (b - h); else print "-" }'
  }
  order=("harness|true (start-up of a command)" "velinxcmd|preview (default)" "velinxcmd|preview, metadata ALL" "velinxcmd|preview, metadata BASIC"
         "velinxcmd|full decode (24)" "velinxcmd|full decode, look CAMERA" "velinxcmd|full decode, look NEUTRAL"
         "velinxcmd|full decode (24) FIXED"
         "velinxcmd|preview copy" "velinxcmd|half size (48HS)"
         "velinxcmd|frame" "velinxcmd|text watermark")
  for filter in BOX BILINEAR BSPLINE BICUBIC CATMULLROM LANCZOS; do order+=("velinxcmd|resize 1920 $filter"); done
  order+=("velinxcmd|rotate 90" "velinxcmd|rotate 33"
          "dcraw|-e + djpeg|cjpeg q95 444" "dcraw|-e (extract only)" "dcraw|-w | cjpeg q95 444"
          "dcraw|-h -w | cjpeg q95 444" "dcraw_emu|-w | cjpeg q95 444" "dcraw_emu|-h -w | cjpeg q95 444"
          "convert|dng:decode -> jpg")
  for key in "${order[@]}"; do
    read -r t r <<< "${rows[$key]}"
    ours="$(ref "velinxcmd|full decode (24)")"
    printf '%-12s %-28s %-22s %6s %9.3f %7s %9.1f\n' "${key%%|*}" "${key#*|}" "$name" "$mp" "$t" \
      "$(awk -v a="$t" -v b="$ours" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')" "$(awk -v r="$r" 'BEGIN { print r / 1024 }')"
  done
  echo "targets on $name:"
  echo "  full decode / (dcraw_emu + cjpeg):        $(ratio_of "velinxcmd|full decode (24)" "dcraw_emu|-w | cjpeg q95 444") (at most 1.2)"
  echo "  preview / (dcraw -e + re-encode q95 444): $(ratio_of "velinxcmd|preview (default)" "dcraw|-e + djpeg|cjpeg q95 444") (at most 1.2)"
  echo "  full decode AUTO / FIXED brightness:      $(ratio_of "velinxcmd|full decode (24)" "velinxcmd|full decode (24) FIXED") (at most 1.1)"
  echo "  preview copy / dcraw -e:                  $(ratio_of "velinxcmd|preview copy" "dcraw|-e (extract only)"), net of the harness $(net_ratio_of "velinxcmd|preview copy" "dcraw|-e (extract only)") (at most 3)"
  echo "  preview (default) / preview copy:         $(ratio_of "velinxcmd|preview (default)" "velinxcmd|preview copy"), net of the harness $(net_ratio_of "velinxcmd|preview (default)" "velinxcmd|preview copy") (at least 5)"
  echo "  full decode look CAMERA / NEUTRAL:       $(ratio_of "velinxcmd|full decode, look CAMERA" "velinxcmd|full decode, look NEUTRAL") (at most 1.15)"
  echo "  preview metadata ALL / BASIC:             $(ratio_of "velinxcmd|preview, metadata ALL" "velinxcmd|preview, metadata BASIC") (at most 1.05)"
  rss_ours="$(echo "${rows["velinxcmd|full decode (24)"]}" | cut -d' ' -f2)"
  rss_emu="$(echo "${rows["dcraw_emu|-w | cjpeg q95 444"]}" | cut -d' ' -f2)"
  echo "  peak memory / dcraw_emu's:                $(awk -v a="$rss_ours" -v b="$rss_emu" 'BEGIN { printf "%.2f", a / b }') (at most 1.3)"
  unset rows
done
echo "(ratio column: the row's time / velinxcmd full decode time)"

# The issue's single-file ratios: each pair run in turn $((runs * 4)) times, every round timing
# the harness (`true` through the same bash -c and time) too, so each ratio is also given net of
# it. Peak memory is each side's largest process. BASE=OTHER_BUILD_DIR adds that build's full
# decode against this one's.
pair_ratios() {  # label ours peer
  local n=$((runs * 4)) t0 t1 t2 t3 ratios=() nets=() ta=() tb=() th=() pa=0 pb=0 m
  for ((i = 0; i < n; i++)); do
    t0=$EPOCHREALTIME; /usr/bin/time -f '%M' -o "$work/ma" bash -c "$2" >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME; /usr/bin/time -f '%M' -o "$work/mb" bash -c "$3" >/dev/null 2>&1 || true
    t2=$EPOCHREALTIME; /usr/bin/time -f '%M' -o "$work/mh" bash -c "true" >/dev/null 2>&1 || true
    t3=$EPOCHREALTIME
    m="$(tail -n 1 "$work/ma")"; (( m > pa )) && pa=$m
    m="$(tail -n 1 "$work/mb")"; (( m > pb )) && pb=$m
    read -r a b h < <(awk -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" 'BEGIN { printf "%.5f %.5f %.5f\n", t1 - t0, t2 - t1, t3 - t2 }')
    ta+=("$a"); tb+=("$b"); th+=("$h")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
    nets+=("$(awk -v a="$a" -v b="$b" -v h="$h" 'BEGIN { if (b - h > 0) printf "%.3f", (a - h) / (b - h); else print 0 }')")
  done
  med() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  rng() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }
  printf '  %-40s %8.4f %8.4f %6.2f %-10s %6.2f %8.1f %8.1f %6.2f\n' "$1" "$(med "${ta[@]}")" "$(med "${tb[@]}")" \
    "$(med "${ratios[@]}")" "$(rng "${ratios[@]}")" "$(med "${nets[@]}")" \
    "$(awk -v k="$pa" 'BEGIN { print k / 1024 }')" "$(awk -v k="$pb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v a="$pa" -v b="$pb" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
}
for f in "${files[@]}"; do
  echo "in turn on $(basename "$f"), $((runs * 4)) rounds (medians; range of the round ratios; net: harness taken off):"
  printf '  %-40s %8s %8s %6s %-10s %6s %8s %8s %6s\n' "" ours_s peer_s ratio range net ourMiB peerMiB mem
  pair_ratios "full decode / dcraw -w | cjpeg" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24" \
    "dcraw -c -w '$f' | cjpeg -quality 95 -sample 1x1 > '$work/p1.jpg'"
  pair_ratios "full decode / dcraw_emu -w | cjpeg" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24" \
    "dcraw_emu -w -Z - '$f' | cjpeg -quality 95 -sample 1x1 > '$work/p2.jpg'"
  pair_ratios "floor: FreeImage RAW load / dcraw -w only" "OMP_NUM_THREADS=1 '$build/bench/bench_freeimage_only' '$f'" \
    "dcraw -c -w '$f' > /dev/null"
  pair_ratios "preview / dcraw -e | djpeg | cjpeg" "'$velinx' -q -i '$f' -o '$work/out'" \
    "dcraw -e -c '$f' | djpeg | cjpeg -quality 95 -sample 1x1 > '$work/p3.jpg'"
  pair_ratios "--preview-copy / dcraw -e (target <= 3)" "'$velinx' -q -i '$f' -o '$work/out' --preview-copy" \
    "dcraw -e -c '$f' > '$work/p4.jpg'"
  if [ -n "${BASE:-}" ]; then
    pair_ratios "full decode / the BASE build's" "'$velinx' -q -i '$f' -o '$work/out' --raw-load-as=24" \
      "'$(cd "$BASE" && pwd)/velinxcmd' -q -i '$f' -o '$work/out' --raw-load-as=24"
  fi
done
