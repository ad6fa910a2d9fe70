#!/usr/bin/env bash
# The long fuzz run: every fuzz test of a build runs with the time and seed given, grows its
# corpus outside the tree (its seed files untouched), and the table gives each target's
# executions and new coverage; a target that found a fault fails the run and keeps its input.
# Inputs that earlier runs left in the fault folders are kept but not reported again.
set -u
dir="$(cd "$(dirname "$0")" && pwd)/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

# A stand-in for a libFuzzer program: it notes its arguments, prints the lines libFuzzer
# prints, adds a file to its corpus, and with CRASH set writes a fault input and fails (one
# input named in its log as libFuzzer does, one only written).
cat > "$work/fake_fuzzer" <<'FAKE'
#!/usr/bin/env bash
name=$(basename "$0")
echo "$*" > "$ARGS_OUT/$name.args"
prefix=""; corpus=""
for a in "$@"; do
  case "$a" in -artifact_prefix=*) prefix=${a#-artifact_prefix=} ;; -*) ;; *) [ -z "$corpus" ] && corpus=$a ;; esac
done
touch "$corpus/grown"
echo "#2	INITED cov: 10 ft: 12 corp: 1/4b exec/s: 0 rss: 30Mb"
echo "#50	NEW    cov: 14 ft: 20 corp: 2/9b lim: 4 exec/s: 0 rss: 30Mb"
if [ -n "${CRASH:-}" ]; then echo "==1== ERROR: AddressSanitizer"; echo boom > "${prefix}crash-abc"
  echo "artifact_prefix='$prefix'; Test unit written to ${prefix}crash-abc"; echo slow > "${prefix}slow-unit-new"; exit 1; fi
echo "#900	DONE   cov: 17 ft: 25 corp: 3/12b lim: 4 exec/s: 90 rss: 31Mb"
echo "stat::number_of_executed_units: 900"
FAKE
chmod +x "$work/fake_fuzzer"
cp "$work/fake_fuzzer" "$work/fuzz_good"
cp "$work/fake_fuzzer" "$work/fuzz_bad"
mkdir -p "$work/build/corpus-work" "$work/seeds"
echo seed > "$work/seeds/one"
cat > "$work/build/CTestTestfile.cmake" <<CT
add_test([=[fuzz.fuzz_good]=] "$work/fuzz_good" "-max_total_time=10" "-seed=1" "-timeout=10" "-dict=x.dict" "$work/build/corpus-work" "$work/seeds")
set_tests_properties([=[fuzz.fuzz_good]=] PROPERTIES LABELS "fuzz" ENVIRONMENT "ARGS_OUT=$work")
add_test([=[fuzz.fuzz_bad]=] "$work/fuzz_bad" "-max_total_time=10" "-seed=1" "$work/build/corpus-work" "$work/seeds")
set_tests_properties([=[fuzz.fuzz_bad]=] PROPERTIES LABELS "fuzz" ENVIRONMENT "ARGS_OUT=$work;CRASH=1")
CT

# Inputs an earlier run found, mended since.
mkdir -p "$work/out/fuzz_good-faults" "$work/out/fuzz_bad-faults"
for t in good bad; do echo old > "$work/out/fuzz_$t-faults/crash-old"; touch -d '1 hour ago' "$work/out/fuzz_$t-faults/crash-old"; done
out=$(python3 "$dir/fuzz_long" "$work/build" 30 "$work/out" 2 4242)
status=$?
[ "$status" = 1 ] || fail "a run with a fault ended with $status: $out"
grep -qE '^fuzz_good +900 +10->17 +\+7 +3 +ok$' <<<"$out" || fail "the good target's figures are wrong: $out"
grep -qE '^fuzz_bad .*FAULT crash-abc slow-unit-new \(log ' <<<"$out" || fail "the faults of this run are not named alone: $out"
grep -qE '^total +900 .*1 target\(s\) with a fault or no run; seed 4242' <<<"$out" || fail "wrong total: $out"
args=$(cat "$work/fuzz_good.args")
grep -q -- "-max_total_time=30 -seed=4242 -artifact_prefix=$work/out/fuzz_good-faults/" <<<"$args" ||
    fail "the time, seed or fault folder were not given: $args"
grep -q -- "-timeout=10 -dict=x.dict $work/out/fuzz_good $work/seeds" <<<"$args" ||
    fail "the test's own options, the outside corpus or the seeds were lost: $args"
grep -q -- "-seed=1 \|-max_total_time=10" <<<"$args" && fail "the test's time or seed were kept: $args"
[ -f "$work/out/fuzz_good/grown" ] && [ ! -e "$work/seeds/grown" ] || fail "the corpus did not grow outside the seeds"
[ -f "$work/out/fuzz_bad-faults/crash-abc" ] || fail "the fault's input was not kept"
[ -f "$work/out/fuzz_good-faults/crash-old" ] || fail "an earlier run's input was removed"

# A fresh seed each run when none is given; a corpus inside the tree is refused.
out=$(python3 "$dir/fuzz_long" "$work/build" 5 "$work/out2" 2 2>&1)
grep -qE 'seed [0-9]+' <<<"$out" && ! grep -q "seed 4242" <<<"$out" || fail "no fresh seed: $out"
python3 "$dir/fuzz_long" "$work/build" 5 "$dir/../fuzz/corpus-grown" 1 >/dev/null 2>&1 && fail "a corpus in the tree was taken"
[ ! -e "$dir/../fuzz/corpus-grown" ] || fail "a folder was made in the tree"
echo "ok"
