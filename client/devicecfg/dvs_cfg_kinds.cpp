#include "client/devicecfg/dvs_cfg_kinds.h"

namespace {

// The models without base and network configuration.
constexpr const char* kNoBaseConfigModels[] = {"VX-IPC-LITE", "VX-ENC-LITE", "VX-DOME-LITE"};

// The dome models whose PTZ protocol is PELCO-P alone, found inside the model text.
constexpr const char* kPelcoPOnlyModels[] = {"VX-SD100", "VX-SD200", "VX-SD300", "VX-SD500"};

}  // namespace

bool IsDvsWithBaseConfig(const std::string& typeText) {
    for (const char* model : kNoBaseConfigModels)
        if (typeText == model) return false;
    return true;
}

bool IsDvsPelcoPOnly(const std::string& typeText) {
    for (const char* model : kPelcoPOnlyModels)
        if (typeText.find(model) != std::string::npos) return true;
    return false;
}
