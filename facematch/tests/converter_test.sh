#!/usr/bin/env bash
# The converter of the networks: refuses files that are not the cascade's or the embedding
# networks, and converts the fetched ones into exactly the models the build uses.
set -euo pipefail
tool="$(cd "$(dirname "$0")/../tools" && pwd)/tflite_to_convnet.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bad"
head -c 4096 /dev/urandom > "$work/bad/pnet.tflite"
cp "$work/bad/pnet.tflite" "$work/bad/rnet.tflite"
cp "$work/bad/pnet.tflite" "$work/bad/onet.tflite"
if python3 "$tool" "$work/bad" "$work/out-bad" 2>"$work/err"; then
  echo "FAIL: random bytes were converted"; exit 1
fi
[ ! -e "$work/out-bad/det1.bin" ] || { echo "FAIL: a model was written from random bytes"; exit 1; }

cache="${XDG_CACHE_HOME:-$HOME/.cache}/corvane/facematch"
assets="$cache/package/android/src/main/assets"
if [ ! -f "$assets/pnet.tflite" ]; then
  echo "SKIP: the detector networks are not fetched ($assets); scripts/bootstrap.d/facematch fetches them"
  exit 0
fi
# Stage files swapped: the refinement network is not a proposal network.
mkdir -p "$work/swap"
cp "$assets/rnet.tflite" "$work/swap/pnet.tflite"
if python3 "$tool" "$work/swap" "$work/out-swap" 2>"$work/err"; then
  echo "FAIL: a refinement network was accepted as the proposal network"; exit 1
fi
# A detector network in the embedding network's place.
mkdir -p "$work/feat"
cp "$assets"/pnet.tflite "$assets"/rnet.tflite "$assets"/onet.tflite "$work/feat/"
cp "$assets/onet.tflite" "$work/feat/MobileFaceNet.tflite"
if python3 "$tool" "$work/feat" "$work/out-feat" 2>"$work/err"; then
  echo "FAIL: a detector network was accepted as the embedding network"; exit 1
fi
[ ! -e "$work/out-feat/face_resnetv1_17_new.bin" ] || { echo "FAIL: a feature model was written from it"; exit 1; }
python3 "$tool" "$assets" "$work/out"
for m in det1.bin det2.bin det3.bin face_resnetv1_17_new.bin; do
  [ -s "$work/out/$m" ] || { echo "FAIL: $m not written"; exit 1; }
  if [ -f "$cache/models/$m" ]; then cmp "$work/out/$m" "$cache/models/$m"; fi
done
echo "PASS"
