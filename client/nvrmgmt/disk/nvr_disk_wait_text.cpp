// The NVR's waiting texts while it activates a disk or a partition: shown in the pane of that
// disk, whichever NVR the window shows.
#include "client/nvrmgmt/disk/disk_panes.h"
#include "client/nvrmgmt/disk/disk_texts.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"

using disk_text::N;

namespace {

// The disk number inside a partition record.
constexpr size_t kPartitionDiskByte = 2;

}  // namespace

void CNVRDiskManagerWnd::ShowDiskWaitText(const std::string& text, uint8_t diskId) {
    const int pane = PaneOfDisk(diskId);
    if (!pane) return;
    ShowCtl(N("nvrdisk_smart_serialno", pane), true);
    SetPaneText(N("nvrdisk_smart_serialno", pane), text);
}

void CNVRDiskManagerWnd::ShowPartitionWaitText(const std::string& text, const uint8_t* rec) {
    if (!rec) return;
    const int pane = PaneOfDisk(rec[kPartitionDiskByte]);
    if (!pane) return;
    SetPaneText(N("nvrdisk_recorduse_errtips", pane), text);
}
