#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build tree (see fuzz/README.md).
#   fuzz/run.sh fuzz  BUILD SECONDS JOBS [TARGET...]   fuzz each target for SECONDS
#   fuzz/run.sh check BUILD SECONDS JOBS [TARGET...]   replay seeds and regression inputs,
#                                                      then SECONDS of fixed-seed fuzzing
# In check mode a slow target that did fewer than FUZZ_CHECK_RUNS (500)
# executions past its inputs in SECONDS goes on, from a second fixed seed,
# until it has, for at most FUZZ_CHECK_MAX_SECONDS (120) more.
# Targets run niced, at most JOBS at a time. Per target: the growing corpus in
# BUILD/corpus/<t>, findings in BUILD/findings/<t>, the log in BUILD/logs/<t>.log;
# a summary line each (inputs run, coverage) ends the run: in check mode the
# inputs replayed (seeds, regressions, corpus) and those fuzzed past them,
# which is what a slow target lacks. Any finding fails it.
set -uo pipefail
mode=$1 build=$(realpath "$2") seconds=$3 jobs=$4
shift 4
cd "$build"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in fuzz_*; do
    [ "$t" = fuzz_seeds ] || [ ! -x "$t" ] || targets+=("${t#fuzz_}")
  done
fi
./fuzz_seeds inputs >/dev/null || exit 1
mkdir -p logs

# A hang over 10 s, an allocation or a footprint over 2 GB are findings; the
# reader's own messages are not wanted (libFuzzer keeps its report stream).
# Leaks are checked by the harness (fuzz/harness.h), not after every input.
common=(-timeout=10 -malloc_limit_mb=2048 -rss_limit_mb=2048 -close_fd_mask=3 -detect_leaks=0 -print_final_stats=1)
# Targets run side by side: each draws on one raster thread (a pool per
# process, waking for every tiny draw of a movie frame, took a two-frame
# movie past the time-out on a busy machine).
export BRISKO_RASTER_THREADS=1

run() {
  local t=$1 log=logs/$1.log replayed='' fuzzed=''
  mkdir -p "corpus/$t" "findings/$t"
  if [ "$mode" = check ]; then
    # The regression inputs one by one (each must end cleanly), then a short
    # deterministic run from the seeds.
    local r
    for r in inputs/"$t"/regressions/*; do
      [ -e "$r" ] || continue
      nice -n 10 "./fuzz_$t" "${common[@]}" "$r" >"$log" 2>&1 || { echo "FINDING $t: $r"; tail -40 "$log"; return 1; }
    done
    nice -n 10 "./fuzz_$t" "${common[@]}" -seed=1 -max_total_time="$seconds" \
      -artifact_prefix="findings/$t/" "corpus/$t" "inputs/$t/seeds" "inputs/$t/regressions" >"$log" 2>&1
    local rc1=$? done inited
    done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    inited=$(grep -o '^#[0-9]*.INITED' "$log" | tr -dc 0-9)
    local past=$((${done:-0} - ${inited:-${done:-0}}))
    replayed=${inited:-?} fuzzed=$past
    if [ $rc1 -eq 0 ] && [ "$past" -lt "$check_runs" ]; then
      # The replay of what the corpus holds now, then the executions missing.
      local held
      held=$(cat <(ls "corpus/$t") <(ls "inputs/$t/seeds") <(ls "inputs/$t/regressions") | wc -l)
      nice -n 10 "./fuzz_$t" "${common[@]}" -seed=2 -runs=$((held + check_runs - past)) \
        -max_total_time="$check_max" -artifact_prefix="findings/$t/" "corpus/$t" "inputs/$t/seeds" \
        "inputs/$t/regressions" >"$log.more" 2>&1
      local rc2=$? more inited2
      more=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log.more")
      inited2=$(grep -o '^#[0-9]*.INITED' "$log.more" | tr -dc 0-9)
      fuzzed=$((past + ${more:-0} - ${inited2:-${more:-0}}))
      cat "$log.more" >>"$log"
      rm -f "$log.more"
      echo "stat::number_of_executed_units: $((${done:-0} + ${more:-0}))" >>"$log"  # both runs
      (exit $rc2)
    else
      (exit $rc1)
    fi
  else
    # One worker process, restarted job by job: what refused inputs leave
    # behind (fuzz/harness.h) never piles up over a long run.
    nice -n 10 "./fuzz_$t" "${common[@]}" -fork=1 -max_total_time="$seconds" \
      -artifact_prefix="findings/$t/" "corpus/$t" "inputs/$t/seeds" "inputs/$t/regressions" >"$log" 2>&1
  fi
  local rc=$?
  local runs cov ft rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -z "$runs" ]; then  # fork mode: "#runs: cov: N ft: N corp: N exec/s N ..."
    runs=$(grep -o '^#[0-9]*: cov' "$log" | tail -1 | tr -dc 0-9)
    rate=$(grep -o 'exec/s [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  fi
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  local inputs="${runs:-?} runs"
  [ "$mode" = check ] && inputs=$(printf '%6s replayed + %7s fuzzed' "$replayed" "${fuzzed:-?}")
  printf '%-16s %s %7s/s  cov %6s  ft %6s  corpus %5s  %s\n' "$t" "$inputs" "${rate:-?}" "${cov:-?}" \
    "${ft:-?}" "$(ls "corpus/$t" | wc -l)" "$([ $rc -eq 0 ] && echo ok || echo FINDING)"
  if [ $rc -ne 0 ]; then
    grep -m1 -A30 'ERROR\|FUZZ_CHECK\|runtime error\|==[0-9]*==' "$log"
    return 1
  fi
}
export -f run
check_runs=${FUZZ_CHECK_RUNS:-500} check_max=${FUZZ_CHECK_MAX_SECONDS:-120}
export mode seconds check_runs check_max
export common_s="${common[*]}"

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'common=($common_s); run "$@"' _ {} || status=1
exit $status
