#!/bin/bash
# Runs libFuzzer targets side by side: at most JOBS at once, each for SECONDS, an input that takes longer
# than TIMEOUT seconds counting as a finding, each target's output in
# <build>/logs/<target>.log. Each target starts from what it found before (<build>/corpus/<target>/),
# its seeds and its past failing inputs; a failing input goes to <build>/findings/<target>/. Ends with
# one line per target (executions, and "found nothing", the finding's file or files the target wrote
# into the folder it runs in) and a non-zero status when any target found something or did not end
# cleanly.
#
#   fuzz/run_targets.sh <fuzz build folder> <seconds> <jobs> <timeout> <target>...
set -u
build=$(realpath "$1") seconds=$2 jobs=$3 timeout=$4
shift 4
source_folder=$(cd "$(dirname "$0")/.." && pwd)
logs=$build/logs
mkdir -p "$logs"

# Leaks are looked for after every input that allocates more than it frees. The check at exit would
# report the caches the application's libraries (fonts, plugins) keep for the whole process, which
# are no leak of any input.
export ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0
export LSAN_OPTIONS=suppressions=$source_folder/test_support/leak_suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

# libFuzzer's entropic schedule keeps a feature "rare", and counts it for every input that reaches it,
# until it was met more often than this threshold (255 by default). A target whose inputs each reach a
# whole model (the engine's) meets thousands of features per input, and with 255 it spends most of
# its time on that bookkeeping. At 8 the engine targets ran 1.5 to 2 times the inputs per second;
# in equal time every target compared (engine_configuration, engine_recompute, layer_stack,
# formula, collector_view_3d) reached as many features as with 255 or more, and in equal inputs
# about as many.
entropic_threshold=8

run_target() {
    local target=$1
    local past=()
    [ -d "$source_folder/fuzz/regressions/$target" ] && past=("$source_folder/fuzz/regressions/$target")
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    # Each target runs in an empty folder of its own: what an input writes there went outside the
    # folders it was given.
    rm -rf "$build/work/$target"
    mkdir -p "$build/work/$target"
    cd "$build/work/$target"
    "$build/fuzz/fuzz_$target" "$build/corpus/$target" "$source_folder/fuzz/corpus/$target" "${past[@]}" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout="$timeout" \
        -entropic_feature_frequency_threshold="$entropic_threshold" \
        -artifact_prefix="$build/findings/$target/" -print_final_stats=1 >"$logs/$target.log" 2>&1
    echo $? >"$logs/$target.status"
}

for target in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
    echo "started $target ($(date +%T))"
    run_target "$target" &
done
wait

status=0
for target in "$@"; do
    log=$logs/$target.log
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # libFuzzer also writes the slowest input it met ("slow-unit-"): a note, not a finding.
    finding=$(sed -n 's/.*Test unit written to //p' "$log" | grep -v /slow-unit- | tail -n 1)
    code=$(cat "$logs/$target.status")
    if [ -n "$finding" ]; then
        result="found $finding"
    elif [ -n "$(ls -A "$build/work/$target")" ]; then
        result="wrote files outside its folders (see $build/work/$target)"
    elif [ "$code" -ne 0 ]; then
        result="ended with status $code (see $log)"
    else
        result="found nothing"
    fi
    [ "$result" = "found nothing" ] || status=1
    printf '%-28s %12s executions  %s\n' "$target" "${executions:-?}" "$result"
done
exit $status
