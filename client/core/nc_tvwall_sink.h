// What the result handlers hand to the TV-wall page: the wall NVR's scheme notices, the
// body's save and remote-login results, the page's device tree after a device change, and the
// record replies of its play tasks, which it takes before the record handler.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

class INcTvWallSink {
public:
    virtual ~INcTvWallSink() = default;
    virtual void OnTvWallSchemeSavedNty(LPARAM lParam) = 0;
    // The page's body once the skin made it, and the running scheme (index -1 when none).
    virtual bool HasTvWallBody() = 0;
    virtual void TvWallOnSaveSchemeRes(WPARAM wParam, LPARAM lParam) = 0;
    virtual void TvWallOnLoginAuthorizedNty(WPARAM wParam, LPARAM lParam) = 0;
    virtual int CurrentTvWallScheme() = 0;
    virtual void OnTvWallSchemeStopNtf() = 0;
    virtual void OnTvWallSchemeLoadNtf() = 0;
    virtual void RebuildTvWallNvrTree(uint16_t insId) = 0;
    virtual void RebuildNvrDevTree(uint16_t insId) = 0;
    // True when the record reply belonged to a play task of the wall.
    virtual bool OnTvWallRecordMsg(UINT, WPARAM, LPARAM) { return false; }
};
