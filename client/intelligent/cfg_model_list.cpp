/*
 * Reads one ini value into a bounded buffer and splits it at the commas, keeping the order.
 */
#include "client/intelligent/cfg_model_list.h"

#include "compat/win32/win32_profile.h"

std::vector<std::string> CfgModelList(const std::string& cfgIni, const char* key, size_t capacity, bool dropSpaces) {
    std::vector<char> text(capacity ? capacity : 1, '\0');
    GetPrivateProfileStringA("stream", key, "", text.data(), DWORD(text.size()), cfgIni.c_str());
    std::vector<std::string> models;
    std::string item;
    for (const char* p = text.data();; ++p) {
        // The terminator ends the last name as a comma would. Empty items are skipped: "a,,b,"
        // gives "a" and "b".
        if (*p == ',' || *p == '\0') {
            if (!item.empty()) models.push_back(item);
            item.clear();
            if (!*p) break;
        } else if (!dropSpaces || *p != ' ') {
            item += *p;
        }
    }
    return models;
}
