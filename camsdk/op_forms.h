// The two shapes most operation exports have: a write of the caller's record, and a read
// whose request is fixed and whose analyser fills the caller's outputs.
#ifndef CAMSDK_OP_FORMS_H
#define CAMSDK_OP_FORMS_H

#include <string>

#include "camsdk/op_runner.h"

namespace camsdk {

// Writes of settings (network, storage, events, PTZ) go through the looped exchange and its 3 s
// wait for the reply, as the login does; reads through the one-shot one.
constexpr bool kLooped = true;

// Build(rec, block, cap, auc); `looped`: the looped exchange instead of the one-shot one.
template <typename Rec, typename Build>
int32_t WriteOp(TIpcHandle* h, int32_t* err, int sizeClass, const char* name, const Rec* rec, Build build,
                bool looped = false) {
    return RunOp(
        h, err, sizeClass, name,
        [&](char* block, size_t cap, const std::string& auc) { return build(rec, block, cap, auc); }, nullptr, looped);
}

// A GET of the path without body, then `analyse(reply)`.
template <typename Analyse>
int32_t ReadOp(TIpcHandle* h, int32_t* err, int sizeClass, const char* name, const std::string& path, Analyse analyse) {
    return RunOp(h, err, sizeClass, name, GetNoBody(path), [&](const char* reply) { return analyse(reply); });
}

// The settings operations (network, storage, events, PTZ settings, colorize): a failed exchange
// is traced as "CAucManager::Analvze_AucId failed"; a read (one with an analyser) traces a
// refused request as "CAucManager::analyze <words> failed", a write a failed build as
// "CAucManager::build <words> failed" and a refused request as "CAucManager::Analyze <words>
// failed". Words "a|b" give the build line the words a and the status line the words b.
int RunSettingOp(TIpcHandle* pHandle, int32_t* pErr, int sizeClass, const char* words, const TBuildFn& build,
                 const TAnalyseFn& analyse = nullptr, bool looped = false);

template <typename Rec, typename Build>
int32_t SettingWrite(TIpcHandle* h, int32_t* err, int sizeClass, const char* words, const Rec* rec, Build build,
                     bool looped = false) {
    return RunSettingOp(
        h, err, sizeClass, words,
        [&](char* block, size_t cap, const std::string& auc) { return build(rec, block, cap, auc); }, nullptr, looped);
}

template <typename Analyse>
int32_t SettingRead(TIpcHandle* h, int32_t* err, int sizeClass, const char* words, const std::string& path,
                    Analyse analyse) {
    return RunSettingOp(h, err, sizeClass, words, GetNoBody(path), [&](const char* reply) { return analyse(reply); });
}

}  // namespace camsdk

#endif
