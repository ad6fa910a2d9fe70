// TLocalPlayFile: one entry of the player's play list (a record file or a backup folder).
#pragma once

#include "compat/win32/win32_types.h"

struct TLocalPlayFile {
    u32 m_bCurrent = 0;
    u32 m_bFailed = 0;
    u32 m_bBackup = 0;
    u32 m_dwId = 0;
    char m_szPath[260] = {};
};

// The list keeps at most this many entries: the profile holds no more ("recfile0" to
// "recfile999" of "nvrplayerlist").
constexpr size_t kMaxPlayFiles = 1000;
