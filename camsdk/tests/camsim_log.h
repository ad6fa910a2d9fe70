// The request log camsim writes: one JSON object per request with method, path, root element
// (the last child of "contentroot") and body.
#ifndef CAMSDK_TESTS_CAMSIM_LOG_H
#define CAMSDK_TESTS_CAMSIM_LOG_H

#include <fstream>
#include <string>
#include <vector>

struct TCamSimRequest {
    std::string method, path, root, body;
};

// The text of a string member of a one-line JSON object; empty for null or a missing key.
inline std::string JsonString(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos) return {};
    at += key.size() + 4;
    if (at >= line.size() || line[at] != '"') return {};
    std::string out;
    for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        char c = line[i];
        if (c != '\\' || i + 1 >= line.size()) {
            out += c;
            continue;
        }
        char e = line[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'r')
            out += '\r';
        else if (e == 'u' && i + 4 < line.size()) {
            out += char(std::stoi(line.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else
            out += e;
    }
    return out;
}

inline std::vector<TCamSimRequest> ReadCamSimLog(const std::string& path) {
    std::vector<TCamSimRequest> out;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        out.push_back(
            {JsonString(line, "method"), JsonString(line, "path"), JsonString(line, "root"), JsonString(line, "body")});
    }
    return out;
}

#endif
