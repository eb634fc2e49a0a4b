#!/usr/bin/env bash
# The main job: convert a real camera RAW file to JPEG and say where it went.
set -euo pipefail
build="${1:-build}"
sample=/usr/share/doc/rawtran/IMG_5952.CR2
if [ ! -f "$sample" ]; then
  cmake --build "$build" --target make_sample_dng >/dev/null
  sample="$build/sample.dng"
  "$build/make_sample_dng" "$sample"
fi
out="$build/converted"
mkdir -p "$out"
"$build/velinxcmd" -i "$sample" -o "$out"
echo "JPEG written to: $out/$(basename "${sample%.*}").jpg"
