#!/usr/bin/env bash
# A card of 15 copies of one RAW file converted in one run: velinxcmd's batch against the shell
# loop of single runs and the usual parallel pipelines, all measured here in one go.
#
#   bash bench/batch.sh [BUILD_DIR] [ROUNDS] [RAW_FILE]
#
# Needs: dcraw, libjpeg-turbo-progs (cjpeg, djpeg), time; darktable-cli is used when installed.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-3}"
raw="${3:-/usr/share/doc/rawtran/IMG_5952.CR2}"
velinx="$build/velinxcmd"
cores="$(nproc)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/card" "$work/out"
ext="${raw##*.}"
for i in $(seq -w 1 15); do cp "$raw" "$work/card/IMG_$i.$ext"; done

# Peak of the summed resident memory of every process below the measured command, in KiB,
# sampled every 20 ms.
tree_rss() {
  local total=0 pid kib queue=("$1")
  while [ ${#queue[@]} -gt 0 ]; do
    pid=${queue[0]}; queue=("${queue[@]:1}")
    kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    total=$(( total + ${kib:-0} ))
    queue+=($(pgrep -P "$pid" 2>/dev/null || true))
  done
  echo "$total"
}
# Seconds of one run of a shell command, timed alone.
time_once() {
  local t0 t1
  rm -rf "$work/out" && mkdir -p "$work/out"
  t0=$EPOCHREALTIME
  bash -c "$1" >/dev/null 2>&1 || true
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
}
# Peak KiB of one more run, sampled every 20 ms; apart from the timed runs, which the
# sampling would slow down.
peak_once() {
  local peak=0 now
  rm -rf "$work/out" && mkdir -p "$work/out"
  bash -c "$1" >/dev/null 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    now=$(tree_rss "$pid"); (( now > peak )) && peak=$now
    sleep 0.02
  done
  wait "$pid" || true
  echo "$peak"
}

declare -A cmds labels
order=()
add() { order+=("$1"); labels[$1]="$2"; cmds[$1]="$3"; }
full="--raw-load-as=24"
add batch "velinxcmd batch, --jobs default, full decode" "'$velinx' -q -i '$work/card' -o '$work/out' $full"
add batch1 "velinxcmd batch, --jobs=1, full decode" "'$velinx' -q -i '$work/card' -o '$work/out' $full --jobs=1"
add loop "shell loop of single runs, full decode" "for f in '$work'/card/*; do '$velinx' -q -i \"\$f\" -o '$work/out' $full; done"
add xargs "xargs -P$cores velinxcmd, full decode" "ls '$work'/card/* | xargs -P$cores -I{} '$velinx' -q -i {} -o '$work/out' $full"
add dcraw "xargs -P$cores dcraw -w | cjpeg q95 444" "ls '$work'/card/* | xargs -P$cores -I{} sh -c 'dcraw -c -w \"\$1\" | cjpeg -quality 95 -sample 1x1 > \"$work/out/\$(basename \"\$1\").jpg\"' _ {}"
add preview "velinxcmd batch, preview (default)" "'$velinx' -q -i '$work/card' -o '$work/out'"
add dcrawe "xargs -P$cores dcraw -e + djpeg|cjpeg q95 444" "ls '$work'/card/* | xargs -P$cores -I{} sh -c 'dcraw -e -c \"\$1\" | djpeg | cjpeg -quality 95 -sample 1x1 > \"$work/out/\$(basename \"\$1\").jpg\"' _ {}"
add single "one full-decode conversion (memory reference)" "'$velinx' -q -i '$work/card/IMG_01.$ext' -o '$work/out' $full"
if command -v darktable-cli >/dev/null; then
  add darktable "darktable-cli on the folder" "darktable-cli '$work/card' '$work/out' --core --configdir '$work/dt' --library :memory:"
fi

declare -A best peak
for ((r = 0; r < rounds; r++)); do  # rounds alternate the tools, so load changes hit all of them
  for key in "${order[@]}"; do
    t=$(time_once "${cmds[$key]}")
    if [ -z "${best[$key]:-}" ] || awk -v a="$t" -v b="${best[$key]}" 'BEGIN { exit !(a < b) }'; then best[$key]=$t; fi
  done
done
for key in "${order[@]}"; do peak[$key]=$(peak_once "${cmds[$key]}"); done

printf '%-50s %9s %10s\n' "15 x $(basename "$raw") on $cores cores" best_s peak_MiB
for key in "${order[@]}"; do
  printf '%-50s %9s %10.0f\n' "${labels[$key]}" "${best[$key]}" "$(( ${peak[$key]} / 1024 ))"
done
ratio() { awk -v a="${best[$1]}" -v b="${best[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "batch / dcraw pipeline (target <= 1.10):         $(ratio batch dcraw)"
echo "preview batch / dcraw -e pipeline (target <= 1.20): $(ratio preview dcrawe)"
echo "shell loop / batch:                              $(ratio loop batch)"
echo "xargs velinxcmd / batch:                         $(ratio xargs batch)"
[ -n "${best[darktable]:-}" ] && echo "darktable-cli / batch (target >= 8):            $(ratio darktable batch)"
awk -v all="${peak[batch]}" -v one="${peak[single]}" -v j="$(( cores < 15 ? cores : 15 ))" \
  'BEGIN { printf "batch peak memory / (jobs x one conversion) (target <= 1.10): %.2f (jobs %d)\n", all / (j * one), j }'
