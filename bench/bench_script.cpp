// Script engine speed, side by side with tclsh running the same work in the same run:
// a counting loop, and a loop that calls a command on every pass (a host-registered command
// here, a Tcl proc there). The Tcl figures are measured inside tclsh with its "time"
// command, so its start-up does not count.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scriptlog/script/script.h"

namespace {

constexpr int kCount = 10000;

std::string CountingLoop() {
    return "int i;\nset i 0;\nwhile (less $(i) " + std::to_string(kCount) + ") {\n  add $(i) 1;\n  set i GRET;\n}\n";
}

std::string CallLoop() {
    return "int i;\nset i 0;\nwhile (less $(i) " + std::to_string(kCount) + ") {\n  bump $(i);\n  set i GRET;\n}\n";
}

int32_t Bump(int32_t nArgc, char** ppszArgv, int32_t* pnGRet, char*) {
    *pnGRet = nArgc > 0 ? std::atoi(ppszArgv[0]) + 1 : 0;
    return 0;
}

// Runs a script with the engine's messages sent away.
void RunQuiet(benchmark::State& state, const std::string& strScript) {
    ScriptInit();
    ScriptCmdRegister("bump", Bump);
    std::fflush(stdout);
    int nSaved = dup(STDOUT_FILENO);
    int nNull = open("/dev/null", O_WRONLY);
    dup2(nNull, STDOUT_FILENO);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScriptRun(strScript.c_str()));
    }
    std::fflush(stdout);
    dup2(nSaved, STDOUT_FILENO);
    close(nNull);
    close(nSaved);
    ScriptRelease();
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Runs the Tcl body once inside tclsh and reads the microseconds that "time" reports.
void RunTcl(benchmark::State& state, const std::string& strBody) {
    std::string strCommand = "printf '%s\\n' '" + strBody + "' | tclsh 2>/dev/null";
    for (auto _ : state) {
        std::FILE* pPipe = popen(strCommand.c_str(), "r");
        if (pPipe == nullptr) {
            state.SkipWithError("tclsh cannot be started");
            return;
        }
        double fMicros = -1;
        if (std::fscanf(pPipe, "%lf", &fMicros) != 1) {
            fMicros = -1;
        }
        pclose(pPipe);
        if (fMicros < 0) {
            state.SkipWithError("tclsh gave no timing (is the tcl package installed?)");
            return;
        }
        state.SetIterationTime(fMicros / 1e6);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ScriptCountingLoop(benchmark::State& state) { RunQuiet(state, CountingLoop()); }
void BM_ScriptCallLoop(benchmark::State& state) { RunQuiet(state, CallLoop()); }

void BM_TclCountingLoop(benchmark::State& state) {
    RunTcl(state, "puts [lindex [time {set i 0; while {$i < " + std::to_string(kCount) + "} {incr i}} 1] 0]");
}

void BM_TclCallLoop(benchmark::State& state) {
    RunTcl(state, "proc bump {x} {return [expr {$x + 1}]}; puts [lindex [time {set i 0; while {$i < " +
                      std::to_string(kCount) + "} {set i [bump $i]}} 1] 0]");
}

}  // namespace

BENCHMARK(BM_ScriptCountingLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TclCountingLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptCallLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TclCallLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
