// The built-in drivers of the manager, on FFmpeg's libavcodec: "FFmpeg" (G.711 A-law and
// µ-law, IMA ADPCM, G.722, G.723.1, G.729 decoding, MPEG layer 3 decoding, AAC-LC) and
// "LAME MP3" (MPEG layer 3 encoding through libmp3lame).
#pragma once

#include "compat/acm/acm_types.h"

namespace acm {

LRESULT FfmpegDriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2);
LRESULT LameDriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

}  // namespace acm
