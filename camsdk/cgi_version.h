// The per-handle cache of each camera's CGI version, and the test whether a camera speaks
// the newer request forms (from version "7.1.3.1" on, compared as text).
#ifndef CAMSDK_CGI_VERSION_H
#define CAMSDK_CGI_VERSION_H

#include "camsdk/ipc_types.h"

namespace camsdk {

class CAucManager;

// Reads the version once for a handle (the entry stays empty when the request fails).
void CgiVersionFill(CAucManager* pMgr, TIpcHandle h);
// False for a handle without an entry (which is filled now) or a version before 7.1.3.1.
bool CgiVersionCheck(CAucManager* pMgr, TIpcHandle h);
void CgiVersionClear();

}  // namespace camsdk

#endif
