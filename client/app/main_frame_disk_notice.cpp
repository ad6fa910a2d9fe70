// The NVR's repeated disk-information notice: the main window shows the NVR's address and the
// text of the notice's event number in the program's box.
#include "client/app/main_frame.h"
#include "client/monitor/monitor_wnds_fanout.h"

void CMainFrame::OnDiskInfoRepeatNty(WPARAM wParam) { ShowNvrEventMessage(TreeEnv(), uint32_t(wParam)); }
