#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]: builds the fuzz preset (build-fuzz/) and runs
# each fuzz target for SECONDS (default 600) on its checked-in corpus and the
# inputs earlier runs found (build-fuzz/fuzz/long/TARGET/corpus), with its
# dictionary, one after the other. Reports each target's executions, time,
# coverage (edges and features) and corpus size; fails if any target found a
# fault (the input is kept beside its corpus: make it a corpus entry under
# fuzz/corpus/TARGET/ and a regression test).
# Targets: scenario panel_file state_file flight_file gauge http pe_image (default: all).
#   FUZZ_JOBS=2 runs two targets at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scenario panel_file state_file flight_file gauge http pe_image)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}" >/dev/null

jobs=${FUZZ_JOBS:-1}
status=0
summary=$(mktemp)
run() {
  fuzz/run_target.sh "build-fuzz/bin/${1}_fuzz" "$1" "$seconds" build-fuzz/fuzz/long fuzz >>"$summary" || return 1
}
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$summary"
rm -f "$summary"
exit $status
