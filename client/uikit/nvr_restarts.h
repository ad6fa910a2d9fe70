// The NVRs a page's question restarted: from the restart the NVR took until its link has come
// back, a save to it would go out while it goes down or during the reconnect and be lost, so
// the pages refuse it and say why.
#pragma once

#include <string>

// The NVR of that index took a restart command from a page.
void UikitNoteNvrRestart(int nvrIndex);
// Whether the NVR of that index is restarting: its restart was taken and its link has not
// been lost and made again since (nor has a minute and a half gone by with the link kept,
// the NVR having not restarted after all).
bool UikitNvrRestarting(int nvrIndex);
// "NVR(name) is restarting." for the NVR of that index.
std::string UikitNvrRestartingText(int nvrIndex);
