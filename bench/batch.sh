#!/usr/bin/env bash
# A card of 15 copies of one RAW file converted in one run: velinxcmd's batch against the usual
# parallel pipelines, each pair run in turn (ours, the peer, ours, ...), with wall time, CPU time
# and the summed peak memory of every process.
#
#   bash bench/batch.sh [BUILD_DIR] [ROUNDS] [RAW_FILE]
#
# The rows of runs of tens of milliseconds (previews, copied previews) take SHORT_ROUNDS rounds,
# by default eight times ROUNDS: their round ratios spread far more than a full decode's.
#
# BIG=240 also times a --preview-copy batch of that many copies against xargs dcraw -e.
# The floor rows load each file with FreeImage's RAW decoder alone (bench_freeimage_only, built
# here): no batch of ours can take less time or memory than that.
# Needs: dcraw, libjpeg-turbo-progs (cjpeg, djpeg), time, util-linux (taskset); darktable-cli and
# rawtherapee-cli are used when installed.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-5}"
short_rounds="${SHORT_ROUNDS:-$((rounds * 8))}"
raw="${3:-/usr/share/doc/rawtran/IMG_5952.CR2}"
velinx="$build/velinxcmd"
cores="$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ext="${raw##*.}"
mkdir -p "$work/card" "$work/out"
# Real copies: the batch queues a hard link to a file it already has once.
for i in $(seq -w 1 15); do cp "$raw" "$work/card/IMG_$i.$ext"; done
if [ -n "${BIG:-}" ]; then
  mkdir -p "$work/big"
  for i in $(seq -w 1 "$BIG"); do cp "$raw" "$work/big/IMG_$i.$ext"; done
fi

# The command line that runs a shell command, on the processors $2 when given.
on() { if [ -n "${1:-}" ]; then echo taskset -c "$1" bash -c; else echo bash -c; fi; }
# "wall cpu" seconds of one run of a shell command; cpu is user + system of every process it waited for.
time_once() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/cpu" $(on "${2:-}") "$1" >/dev/null 2>&1 || true
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" -v c="$(tail -n 1 "$work/cpu")" 'BEGIN { split(c, u, " "); printf "%.4f %.3f\n", b - a, u[1] + u[2] }'
}
# MiB of the peak of the summed resident memory of every process below the command, sampled
# every 20 ms in one more run; apart from the timed runs, which the sampling would slow down.
# Processes shorter than a sample (a preview's) may be missed.
peak_once() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  $(on "${2:-}") "$1" >/dev/null 2>&1 &
  local root=$! pid kib now peak=0
  while kill -0 "$root" 2>/dev/null; do
    local queue=("$root")
    now=0
    while [ ${#queue[@]} -gt 0 ]; do
      pid=${queue[0]}; queue=("${queue[@]:1}")
      kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      now=$(( now + ${kib:-0} ))
      queue+=($(pgrep -P "$pid" 2>/dev/null || true))
    done
    (( now > peak )) && peak=$now
    sleep 0.02
  done
  wait "$root" || true
  echo $(( peak / 1024 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }

# pair LABEL OURS PEER [PIN] [ROUNDS]: rounds of ours then the peer, the ratios taken round by round.
pair() {
  local label="$1" ours="$2" peer="$3" pin="${4:-}" n="${5:-$rounds}"
  local wall_ratios=() cpu_ratios=() ours_wall=() peer_wall=() ours_cpu=() peer_cpu=()
  for ((r = 0; r < n; r++)); do
    read -r aw ac < <(time_once "$ours" "$pin")
    read -r bw bc < <(time_once "$peer" "$pin")
    ours_wall+=("$aw"); peer_wall+=("$bw"); ours_cpu+=("$ac"); peer_cpu+=("$bc")
    wall_ratios+=("$(awk -v a="$aw" -v b="$bw" 'BEGIN { printf "%.3f", a / b }')")
    cpu_ratios+=("$(awk -v a="$ac" -v b="$bc" 'BEGIN { printf "%.3f", (b > 0) ? a / b : 0 }')")
  done
  local am bm
  am=$(peak_once "$ours" "$pin"); bm=$(peak_once "$peer" "$pin")
  printf '%-44s %8.3f %8.3f %7.2f %-11s %8.3f %8.3f %7.2f %-11s %6d %6d %6.2f\n' "$label" \
    "$(printf '%s\n' "${ours_wall[@]}" | median)" "$(printf '%s\n' "${peer_wall[@]}" | median)" \
    "$(printf '%s\n' "${wall_ratios[@]}" | median)" "$(printf '%s\n' "${wall_ratios[@]}" | range)" \
    "$(printf '%s\n' "${ours_cpu[@]}" | median)" "$(printf '%s\n' "${peer_cpu[@]}" | median)" \
    "$(printf '%s\n' "${cpu_ratios[@]}" | median)" "$(printf '%s\n' "${cpu_ratios[@]}" | range)" \
    "$am" "$bm" "$(awk -v a="$am" -v b="$bm" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')"
}

v="'$velinx' -q -o '$work/out'"
full="--raw-load-as=24"
each() {  # each FOLDER PARALLEL COMMAND-WITH-$1: xargs over the folder's files
  echo "ls '$1'/* | xargs -P$2 -I{} sh -c '$3' _ {}"
}
dcraw_full="$(each "$work/card" "$cores" "dcraw -c -w \"\$1\" | cjpeg -quality 95 -sample 1x1 > \"$work/out/\$(basename \"\$1\").jpg\"")"
dcraw_full2="$(each "$work/card" 2 "dcraw -c -w \"\$1\" | cjpeg -quality 95 -sample 1x1 > \"$work/out/\$(basename \"\$1\").jpg\"")"
dcraw_preview="$(each "$work/card" "$cores" "dcraw -e -c \"\$1\" | djpeg | cjpeg -quality 95 -sample 1x1 > \"$work/out/\$(basename \"\$1\").jpg\"")"
# The decoder's floor: FreeImage's RAW load and nothing more, against dcraw's decode written nowhere.
cmake --build "$build" --target bench_freeimage_only >/dev/null
floor_load="$(each "$work/card" "$cores" "OMP_NUM_THREADS=1 \"$build/bench/bench_freeimage_only\" \"\$1\"")"
dcraw_decode="$(each "$work/card" "$cores" "dcraw -c -w \"\$1\" > /dev/null")"
dcraw_extract="$(each "$work/card" "$cores" "dcraw -e -c \"\$1\" > \"$work/out/\$(basename \"\$1\").jpg\"")"

echo "15 x $(basename "$raw") on $cores cores, $rounds alternating rounds per row, $short_rounds for the previews (medians; ranges of the round ratios)"
printf '%-44s %8s %8s %7s %-11s %8s %8s %7s %-11s %6s %6s %6s\n' "" ours_s peer_s wall range ours_cpu peer_cpu cpu range ourMiB peerMiB mem
pair "full decode batch / xargs dcraw -w|cjpeg" "$v -i '$work/card' $full" "$dcraw_full"
pair "same on 2 cores (taskset -c 0,1)" "$v -i '$work/card' $full" "$dcraw_full2" 0,1
pair "floor: FreeImage RAW load / dcraw -w only" "$floor_load" "$dcraw_decode"
pair "full decode batch / the floor" "$v -i '$work/card' $full" "$floor_load"
pair "preview batch / xargs dcraw -e|djpeg|cjpeg" "$v -i '$work/card'" "$dcraw_preview" "" "$short_rounds"
pair "--preview-copy batch / xargs dcraw -e" "$v -i '$work/card' --preview-copy" "$dcraw_extract" "" "$short_rounds"
pair "one --preview-copy / dcraw -e" "$v -i '$work/card/IMG_01.$ext' --preview-copy" \
  "dcraw -e -c '$work/card/IMG_01.$ext' > '$work/out/one.jpg'" "" "$short_rounds"
pair "shell loop of single runs / batch" "for f in '$work'/card/*; do $v -i \"\$f\" $full; done" "$v -i '$work/card' $full"
pair "xargs -P$cores velinxcmd / batch" "ls '$work'/card/* | xargs -P$cores -I{} $v -i {} $full" "$v -i '$work/card' $full"
if [ -n "${BIG:-}" ]; then
  pair "--preview-copy batch of $BIG / xargs dcraw -e" "$v -i '$work/big' --preview-copy" \
    "$(each "$work/big" "$cores" "dcraw -e -c \"\$1\" > \"$work/out/\$(basename \"\$1\").jpg\"")"
fi
if command -v darktable-cli >/dev/null; then
  pair "darktable-cli / xargs dcraw -w|cjpeg" \
    "darktable-cli '$work/card' '$work/out' --core --configdir '$work/dt' --library :memory:" "$dcraw_full"
fi
if command -v rawtherapee-cli >/dev/null; then
  pair "rawtherapee-cli / xargs dcraw -w|cjpeg" "rawtherapee-cli -o '$work/out' -j95 -js3 -c '$work/card'" "$dcraw_full"
fi
echo
echo "targets: full decode batch wall and cpu <= 1.00, also on 2 cores, memory <= 1.0; preview batch <= 1.20;"
echo "         --preview-copy batch of 15 <= 2; one --preview-copy <= 3"
echo "floor: what FreeImage's RAW decoder alone costs, each file loaded and dropped, against dcraw's decode alone"
