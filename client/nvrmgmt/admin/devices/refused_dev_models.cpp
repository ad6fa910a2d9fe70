#include "client/nvrmgmt/admin/devices/refused_dev_models.h"

#include <algorithm>
#include <cstring>

#include "client/core/nc_data_profile.h"
#include "nvrlink/core/msg/dev_records.h"

namespace {

constexpr char kSection[] = "RefusedDevModels";
constexpr char kNoAddressChange[] = "NoAddressChange";
constexpr char kNoReplace[] = "NoReplace";
constexpr char kPrefixMark = '*';

bool Matches(const std::string& model, const std::string& type) {
    if (!model.empty() && model.back() == kPrefixMark)
        return type.compare(0, model.size() - 1, model, 0, model.size() - 1) == 0;
    return type == model;
}

bool AnyMatches(const std::vector<std::string>& models, const TDevInfo& dev) {
    const std::string type(dev.achTypeName, strnlen(dev.achTypeName, sizeof dev.achTypeName));
    return std::any_of(models.begin(), models.end(), [&type](const std::string& m) { return Matches(m, type); });
}

}  // namespace

std::vector<std::string> ParseRefusedModelList(const std::string& text) {
    std::vector<std::string> models;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find(',', from);
        if (end == std::string::npos) end = text.size();
        const size_t first = text.find_first_not_of(" \t", from);
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(" \t", end - 1);
            models.push_back(text.substr(first, last - first + 1));
        }
        from = end + 1;
    }
    return models;
}

TRefusedDevModels LoadRefusedDevModels(const CNcDataProfile& profile) {
    TRefusedDevModels m;
    m.noAddressChange = ParseRefusedModelList(profile.GetString(kSection, kNoAddressChange, ""));
    m.noReplace = ParseRefusedModelList(profile.GetString(kSection, kNoReplace, ""));
    return m;
}

bool RefusesAddressChange(const TRefusedDevModels& models, const TDevInfo& dev) {
    return AnyMatches(models.noAddressChange, dev);
}

bool RefusesReplace(const TRefusedDevModels& models, const TDevInfo& dev) {
    return AnyMatches(models.noAddressChange, dev) || AnyMatches(models.noReplace, dev);
}
