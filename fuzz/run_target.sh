#!/usr/bin/env bash
# run_target.sh BINARY NAME SECONDS WORK_DIR FUZZ_DIR
# Runs one fuzz target for SECONDS on its checked-in corpus (FUZZ_DIR/corpus/NAME,
# read only) with its dictionary; new inputs go to WORK_DIR/NAME/corpus and any
# finding to WORK_DIR/NAME/. Prints "NAME: N executions in S s, coverage C
# edges, F features, corpus K" and fails on a finding. FUZZ_TIMEOUT (seconds,
# default 20) is how long one input may take before it counts as a finding.
set -uo pipefail
binary=$1 name=$2 seconds=$3 work=$4/$2 fuzz_dir=$5
mkdir -p "$work/corpus"
dict=()
[[ -f $fuzz_dir/dict/$name.dict ]] && dict=(-dict="$fuzz_dir/dict/$name.dict")
log=$work/fuzz.log
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$fuzz_dir/../tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$binary" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-20}" -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$work/" "${dict[@]}" "$work/corpus" "$fuzz_dir/corpus/$name" >"$log" 2>&1
status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' | tail -1)
cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
echo "$name: ${runs:-?} executions in ${time:-$seconds} s, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corpus:-?}"
if ((status != 0)); then
  echo "$name: FINDING (exit $status); the input is in $work/ — last lines of $log:"
  tail -40 "$log"
  exit 1
fi
