#include "client/devicecfg/dvs_cfg_kinds.h"

namespace {

// The models without base and network configuration.
constexpr const char* kNoBaseConfigModels[] = {"VX-IPC-LITE", "VX-ENC-LITE", "VX-DOME-LITE"};

}  // namespace

bool IsDvsWithBaseConfig(const std::string& typeText) {
    for (const char* model : kNoBaseConfigModels)
        if (typeText == model) return false;
    return true;
}
