// Feeds arbitrary bytes to what the video output pages read from an NVR: the display
// parameter block (each connector's mode made one it offers, its resolution and rate lists)
// and a screen's offered modes with the monitor's verdicts (the resolution and refresh
// lists for every kind of NVR the lists tell apart). The dispatcher hands the block over at
// its full size, so the bytes are cut or padded with zeros as it does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024_data.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output_data.h"

using namespace vidout;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Every selection is an item of its list.
void CheckList(const TListResult& r) { Check(r.selected >= -1 && r.selected < int(r.items.size())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDisplayParam block;
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    std::memcpy(static_cast<void*>(&block), data, std::min(size, sizeof block));
    SharesConnector(block.info);
    for (TDisplayInterface& i : block.inter) {
        NormaliseInterface(i);
        for (bool all : {true, false}) CheckList(ConnectorResolutions(i, all));
        CheckList(ConnectorRates(i, i.x, i.y));
    }

    TScreenModes modes;
    for (int i = 0; i < kModes; ++i) {
        const TScrModeCap& c = block.inter[i % kConnectors].modes[i];
        modes.modes[i] = {c.wX, c.wY, c.wRate};
        modes.caps[i] = c;
    }
    ComputeCounters(modes);
    const uint8_t pick = size > 0 ? data[0] : 0;
    const TVoKind kinds[] = {{40, 0x3200}, {40, 0x3214}, {71, 0x3214}, {100, 0x3214}, {86, 0x3214}};
    for (const TVoKind& kind : kinds)
        for (EScreen screen : {EScreen::Main, EScreen::Minor}) {
            TResolutionArgs a;
            a.screen = screen;
            a.width = block.inter[0].x, a.height = block.inter[0].y;
            a.maxWidth = pick & 1 ? kLimitDual.w : kLimitFull.w;
            a.maxHeight = pick & 1 ? kLimitDual.h : kLimitFull.h;
            a.mainOutputType = uint8_t(pick >> 1 & 7);
            a.screenType = pick >> 4 & 3;
            a.supportedOnly = (pick & 0x40) != 0;
            const TListResult r = BuildResolutionList(kind, modes, a);
            CheckList(r);
            for (const TListItem& item : r.items) {
                const uint64_t px = uint64_t(ItemWidth(item.value)) * ItemHeight(item.value);
                Check(px > 0 && px <= uint64_t(a.maxWidth) * a.maxHeight);
            }
            CheckList(BuildRefreshList(kind, modes, screen, a.width, a.height, block.inter[0].rate));
        }
    return 0;
}
