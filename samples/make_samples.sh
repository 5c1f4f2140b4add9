#!/usr/bin/env bash
# Makes the sample files in this folder afresh with the project's own
# deterministic generators (tools/gen/). The results are committed, so the
# demo runs without this step; run it after changing a generator.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target gen_picture gen_sprites >/dev/null
gen=build/release/tools/gen
"$gen/gen_picture" picture 32000 1 >samples/title.pic
"$gen/gen_picture" picture 8000 2 >samples/level1.pic
"$gen/gen_picture" noise 4096 3 >samples/noise.pic
"$gen/gen_sprites" 40 1 >samples/sprites.bin
