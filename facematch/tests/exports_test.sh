#!/usr/bin/env bash
# The library exports exactly its nine interface functions and nothing else.
set -euo pipefail
want="GetVersionInfo IMGVideoAlgClose IMGVideoAlgDetection IMGVideoAlgFeaCompare IMGVideoAlgFeaExtract IMGVideoAlgInit IMGVideoAlgOpen IMGVideoAlgRelease SaveDIB2Bmp"
got=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
  echo "FAIL: exports are: $got"
  exit 1
fi
echo "PASS"
