#!/bin/sh
# The shared library exports the SDK's functions, its records' methods and the platform's
# functions and classes under their own names, and nothing else of what it carries. Further
# arguments name the project's libraries it loads where they are built shared (the sanitizer
# trees): what it needs may be exported from those, and what it carries itself is checked alike.
set -eu
lib="$1"
shift
exports() { nm -DC --defined-only "$@" | awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }
names=$(exports "$lib")
all_names=$(exports "$lib" "$@")
for want in '^NET_NVR_SDKInit$' '^NET_NVR_GetRecItemTime$' '^NET_NVR_GroupRecordPlayback$' '^OspInit$' \
            '^IsOspInitd$' '^CApp::' '^CInstance::' '^NORV_RECSDK::TSDK_NVRLogin::SerializeParam'; do
  printf '%s\n' "$all_names" | grep -qE "$want" || { echo "missing export: $want"; exit 1; }
done
others=$(printf '%s\n' "$names" | grep -vE '^(NET_NVR_|NORV_RECSDK::|Osp|osphelp|ospver|CApp::|CInstance::|IsOspInitd|IsValidTime|DeleteRegKey|GetRegKey|SetRegKey|DesCipher|VxvAES|Msg(Dump2Buf|Hton|Ntoh|IdChange)|RcvQueIdFind|SendQueIdFind|RegCommand|SetTimerEx|TimerShowAll|Sock|StrLower|StrUpper|Trim|TeleCmdEcho|TelePrint)' || true)
if [ -n "$others" ]; then
  echo "unexpected exports:"
  printf '%s\n' "$others"
  exit 1
fi
echo "exports checked"
