// Fuzz target: script texts through ScriptRun.
//
// The run is confined for fuzzing: file commands only reach relative names inside a private
// temporary folder, no host command is registered, every run stops after a bounded number of
// sentences and every "waittask" after half a second, so loops, self-starting tasks and
// tasks that wait for each other always end. Each input gets a fresh
// engine, so its tasks are stopped and joined before the next input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scriptlog/script/harness_limits.h"
#include "scriptlog/script/script.h"

namespace {

std::string MakeSandbox() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "fuzz_script_XXXXXX").string();
    if (mkdtemp(strTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return strTemplate;
}

void RemoveSandbox() {
    std::error_code ec;
    std::filesystem::remove_all(script_harness::GetFileRoot(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    script_harness::SetFileRoot(MakeSandbox());
    script_harness::SetStepLimit(2000);
    script_harness::SetWaitLimitMs(500);
    std::atexit(RemoveSandbox);
    // The scripts' messages would drown the fuzzer's own output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::perror("freopen");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;  // the scanner's cost per token grows with the square of its length
    }
    std::string strScript(reinterpret_cast<const char*>(data), size);
    ScriptInit();
    ScriptRun(strScript.c_str());
    ScriptRelease();
    return 0;
}
