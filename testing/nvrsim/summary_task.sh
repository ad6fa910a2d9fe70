#!/usr/bin/env bash
# The synopsis folder of the simulated NVR's finished task, made once in the build folder:
#   summary_task.sh clip CLIP             a 2-minute recording (H.264): three striped boxes
#                                         cross a still grid in lanes of their own, each
#                                         coming back as it leaves, so that one is always seen
#   summary_task.sh task CLIP MAKER DIR [START]
#                                         the recording decoded and extracted into DIR, as
#                                         recorded from START (seconds since 1970), by
#                                         default the start of the task book's first task
#                                         (day 4 of 1970, sim_summary.h)
set -euo pipefail
W=352
H=288
case "$1" in
clip)
  # Lane 1 goes right at 48 px/s, lane 2 left at 40 px/s, lane 3 right at 56 px/s; a box
  # runs 440 px, from just left of the picture to just right of it. The stripes across each
  # box's way make its inside move too.
  ffmpeg -nostdin -v error -y -filter_complex \
    "color=c=0x606060:s=${W}x${H}:r=25:d=120,drawgrid=w=16:h=16:t=2:c=0x303030[bg];
     color=c=red:s=40x32:r=25,drawgrid=w=8:h=100:t=2:c=0x800000[b1];
     color=c=yellow:s=32x40:r=25,drawgrid=w=8:h=100:t=2:c=0x808000[b2];
     color=c=0x2060ff:s=44x36:r=25,drawgrid=w=8:h=100:t=2:c=0x102080[b3];
     [bg][b1]overlay=x='mod(t*48,440)-44':y=30:shortest=1[v1];
     [v1][b2]overlay=x='396-mod(t*40+200,440)':y=124:shortest=1[v2];
     [v2][b3]overlay=x='mod(t*56+300,440)-44':y=220:shortest=1,format=yuv420p" \
    -c:v libx264 -preset veryfast -crf 16 -g 50 "$2"
  ;;
task)
  ffmpeg -nostdin -v error -i "$2" -f rawvideo -pix_fmt yuv420p - | "$3" "${W}x${H}" 40 "$4" "${5:-259200}"
  ;;
*)
  echo "usage: $0 clip CLIP | task CLIP MAKER DIR [START]" >&2
  exit 2
  ;;
esac
