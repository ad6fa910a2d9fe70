#include "client/app/auto_connect_settings.h"

#include <cstdlib>
#include <string>

namespace {
std::string& Setting() {
    static std::string pwd = [] {
        const char* env = getenv("CORVANE_NVR_FACTORY_PASSWORD");
        return std::string(env && *env ? env : "quorl846");
    }();
    return pwd;
}
}  // namespace

const char* NcFactoryDefaultPassword() { return Setting().c_str(); }
void NcSetFactoryDefaultPassword(const char* pwd) { Setting() = pwd ? pwd : ""; }
