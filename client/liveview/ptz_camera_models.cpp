/*
 * Turns comma-separated profile entries into model lists and hands them to CMonitorPtz through
 * static setters; a missing key gives an empty list.
 */
#include "client/liveview/ptz_camera_models.h"

#include "client/core/nc_data_profile.h"
#include "client/liveview/ptz_panel.h"

namespace {

constexpr char kSection[] = "PtzCameraModels";

std::vector<std::string> ListOf(const CNcDataProfile& profile, const char* key) {
    return ParsePtzModelList(profile.GetString(kSection, key, ""));
}

}  // namespace

std::vector<std::string> ParsePtzModelList(const std::string& text) {
    std::vector<std::string> models;
    size_t from = 0;
    // For "A1, ,B" the first pass takes "A1". In the second, the next non-blank is at 5, past the
    // comma at 4, so nothing is added. The third takes "B", and from becomes 7, past the size of
    // 6, which ends the loop.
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

void LoadPtzCameraModels(const CNcDataProfile& profile) {
    TPtzImageModels image;
    image.noAdjust = ListOf(profile, "NoImageAdjust");
    image.older = ListOf(profile, "LevelScaled");
    image.ownDefaults = ListOf(profile, "OwnImageDefaults");
    CMonitorPtz::SetImageModels(std::move(image));
    CMonitorPtz::SetHighNibbleModels(ListOf(profile, "HighNibbleChannel"));
}
