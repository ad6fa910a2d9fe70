#include "camsdk/op_runner.h"

#include <cstdio>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/lib_state.h"
#include "camsdk/op_forms.h"

namespace camsdk {

int RunOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* name, const TBuildFn& build,
          const TAnalyseFn& analyse, bool looped) {
    if (!EnsureInterface()) return 4;
    const std::string buildLine = std::string("CAucManager::Build ") + name + " failed";
    const std::string sendLine = std::string("CAucManager::Send ") + name + " failed";
    const std::string analyseLine = std::string("CAucManager::Analyze ") + name + " failed";
    TCycleOp op{sizeClass, ECycleForm::Standard, looped, buildLine.c_str(), sendLine.c_str(), analyseLine.c_str()};
    return RunRequestCycle(Auc(), pHandle, pErr, op, build, analyse);
}

int RunOpLines(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const TStepLines& lines, const TBuildFn& build,
               const TAnalyseFn& analyse, bool looped) {
    if (!EnsureInterface()) return 4;
    TCycleOp op{sizeClass, ECycleForm::Standard, looped, lines.build, lines.send, lines.analyse};
    return RunRequestCycle(Auc(), pHandle, pErr, op, build, analyse);
}

int RunSystemOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* statusLine, const TBuildFn& build,
                const TAnalyseFn& analyse, const char* buildLine) {
    if (!EnsureInterface()) return 4;
    TCycleOp op{sizeClass, ECycleForm::Standard, false, buildLine, "CAucManager::Analvze_AucId failed", statusLine};
    return RunRequestCycle(Auc(), pHandle, pErr, op, build, analyse);
}

int RunSettingOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* words, const TBuildFn& build,
                 const TAnalyseFn& analyse, bool looped) {
    // "build words|status words" when the two differ.
    const std::string all = words;
    const size_t bar = all.find('|');
    const std::string buildWords = all.substr(0, bar);
    const std::string statusWords = bar == std::string::npos ? all : all.substr(bar + 1);
    const std::string buildLine = "CAucManager::build " + buildWords + " failed";
    const std::string statusLine =
        std::string(analyse ? "CAucManager::analyze " : "CAucManager::Analyze ") + statusWords + " failed";
    return RunOpLines(pHandle, pErr, sizeClass,
                      TStepLines{buildLine.c_str(), "CAucManager::Analvze_AucId failed", statusLine.c_str()}, build,
                      analyse, looped);
}

TBuildFn GetNoBody(std::string path, const char* method) {
    return [path = std::move(path), method](char* block, size_t cap, const std::string&) {
        return cginormal::Build_HttpHeader(path.c_str(), block, cap, method, 0);
    };
}

TBuildFn PostAuc(std::string path) {
    return [path = std::move(path)](char* block, size_t cap, const std::string& auc) {
        return BuildAucBody(auc, path.c_str(), block, cap);
    };
}

std::string PathOf(const char* fmt, unsigned a) {
    char p[512];
    snprintf(p, sizeof p, fmt, a);
    return p;
}

std::string PathOf(const char* fmt, unsigned a, unsigned b) {
    char p[512];
    snprintf(p, sizeof p, fmt, a, b);
    return p;
}

}  // namespace camsdk
