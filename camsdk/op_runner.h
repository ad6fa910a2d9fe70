// The operation exports' one request in the standard form of the request cycle, and the
// builders of the two bodiless shapes most reads use.
#ifndef CAMSDK_OP_RUNNER_H
#define CAMSDK_OP_RUNNER_H

#include <cstdint>
#include <string>

#include "camsdk/ipc_types.h"
#include "camsdk/request_cycle.h"

namespace camsdk {

// Runs one request; `name` completes the failure lines "CAucManager::Build <name> failed",
// "CAucManager::Send <name> failed" and "CAucManager::Analyze <name> failed". 4 when the
// interface object cannot be made, else the cycle's 1 or 0.
int RunOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* name, const TBuildFn& build,
          const TAnalyseFn& analyse = nullptr, bool looped = false);

// One request with the operation's own three failure lines.
int RunOpLines(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const TStepLines& lines, const TBuildFn& build,
               const TAnalyseFn& analyse = nullptr, bool looped = false);

// The cycle of the system and user operations: a failed exchange is traced as
// "CAucManager::Analvze_AucId failed", a status other than 1 with the operation's own status
// line and a failed build with its build line (either may be null: no trace).
int RunSystemOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* statusLine, const TBuildFn& build,
                const TAnalyseFn& analyse = nullptr, const char* buildLine = nullptr);

// A GET (or another method) of the path without body and without Content-Length.
TBuildFn GetNoBody(std::string path, const char* method = "GET");
// A POST of the path whose body is the authentication text reprinted.
TBuildFn PostAuc(std::string path);

// "%d"-style path text: the format with the numbers in place.
std::string PathOf(const char* fmt, unsigned a);
std::string PathOf(const char* fmt, unsigned a, unsigned b);

}  // namespace camsdk

#endif
