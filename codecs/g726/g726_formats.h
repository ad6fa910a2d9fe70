// The driver's format table and the answers to the format-tag, format and suggestion
// queries of the compression manager.
#pragma once

#include <atomic>
#include <cstdint>

#include "compat/acm/acm_types.h"

namespace vxg726 {

constexpr int kFormatCount = 5;
constexpr uint16_t kPcmEntry = 0;
constexpr uint16_t kFirstG726Entry = 1;

extern const WAVEFORMATEX FormatTable[kFormatCount];

// The G.726 entry last matched by IsG726Format anywhere in the process; the details and
// suggestion queries report it. It starts on the first G.726 entry.
extern std::atomic<uint16_t> CurrentG726Entry;

bool IsPcmFormat(const WAVEFORMATEX* pwfx);
bool IsG726Format(const WAVEFORMATEX* pwfx);  // moves CurrentG726Entry on a matching rate

// Code-word bits of a G.726 format in the table (2 to 5), by its bytes per second.
int G726BitsOfFormat(const WAVEFORMATEX* pwfx);

LRESULT GetFormatTagDetails(ACMFORMATTAGDETAILSW* paftd, DWORD fdwDetails);
LRESULT GetFormatDetails(ACMFORMATDETAILSW* pafd, DWORD fdwDetails);
LRESULT SuggestFormat(ACMDRVFORMATSUGGEST* padfs);

}  // namespace vxg726
