// What the operation exports need of the library's start-up state: the interface object (made
// on demand) and the manager of handles and logins.
#ifndef CAMSDK_LIB_STATE_H
#define CAMSDK_LIB_STATE_H

namespace camsdk {

class CAucManager;

// False when the interface object cannot be made; the export then returns 4.
bool EnsureInterface();
// Null before IPC_InitDll and after IPC_ReleaseDll.
CAucManager* Auc();

}  // namespace camsdk

#endif
