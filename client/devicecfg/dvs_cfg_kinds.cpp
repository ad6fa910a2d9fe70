#include "client/devicecfg/dvs_cfg_kinds.h"

#include <iterator>

namespace {

// The models without base and network configuration.
constexpr const char* kNoBaseConfigModels[] = {"VX-IPC-LITE", "VX-ENC-LITE", "VX-DOME-LITE"};

// The dome models whose PTZ protocol is PELCO-P alone, found inside the model text.
constexpr const char* kPelcoPOnlyModels[] = {"VX-SD100", "VX-SD200", "VX-SD300", "VX-SD500"};

// The camera models with the offset brightness and saturation.
constexpr const char* kOffsetImageModels[] = {"VX-IPC-M1", "VX-IPC-M2"};

// The models adjusted by smoothness alone.
constexpr const char* kSmoothOnlyModels[] = {"VX-ENC-S1", "VX-ENC-S2", "VX-ENC-S4"};

bool IsOneOf(const std::string& typeText, const char* const* models, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (typeText == models[i]) return true;
    return false;
}

}  // namespace

bool IsDvsOffsetImage(const std::string& typeText) {
    return IsOneOf(typeText, kOffsetImageModels, std::size(kOffsetImageModels));
}

bool IsDvsSmoothOnly(const std::string& typeText) {
    return IsOneOf(typeText, kSmoothOnlyModels, std::size(kSmoothOnlyModels));
}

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
