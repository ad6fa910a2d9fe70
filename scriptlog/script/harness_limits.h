// Settings for test and fuzz harnesses only; the library's exports never change them.
// A step limit bounds the sentences one run (with its nested scripts) may execute; a wait
// limit bounds each "waittask"; a file root confines the file commands to relative names
// below one folder.
#pragma once

#include <cstdint>
#include <string>

namespace script_harness {

void SetStepLimit(int64_t nSteps);  // 0: no limit
int64_t GetStepLimit();
void SetWaitLimitMs(int32_t nMs);  // 0: no limit
int32_t GetWaitLimitMs();
void SetFileRoot(const std::string& strRoot);  // empty: no confinement
std::string GetFileRoot();

}  // namespace script_harness
