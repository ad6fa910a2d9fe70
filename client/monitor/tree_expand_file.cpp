#include "client/monitor/tree_expand_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::string TreeExpandFilePath(const std::string& folder) { return folder + "/" + TREE_EXPAND_FILE_NAME; }

std::string JoinExpandKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) text += ';';
        text += keys[i];
    }
    return text;
}

std::vector<std::string> SplitExpandKeys(const std::string& text) {
    std::vector<std::string> keys;
    size_t start = 0;
    for (;;) {
        size_t sep = text.find(';', start);
        if (sep == std::string::npos) {
            keys.push_back(text.substr(start));
            return keys;
        }
        keys.push_back(text.substr(start, sep - start));
        start = sep + 1;
    }
}

bool SaveExpandKeys(const std::string& path, const std::vector<std::string>& keys) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string text = JoinExpandKeys(keys);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
}

std::vector<std::string> LoadExpandKeys(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The text ends at its first zero byte, as the names in the tree do.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return SplitExpandKeys(text);
}

std::vector<std::string> CollectExpandedAreas(const std::vector<TExpandRow>& rows) {
    std::vector<std::string> keys;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->isArea && it->expanded && !it->text.empty()) keys.push_back(it->text);
    return keys;
}

std::vector<int> AreasToExpand(const std::vector<TExpandRow>& rows, const std::vector<std::string>& keys) {
    std::vector<int> out;
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        const TExpandRow& r = rows[i];
        if (r.isArea && r.expandable && std::find(keys.begin(), keys.end(), r.text) != keys.end()) out.push_back(i);
    }
    return out;
}
