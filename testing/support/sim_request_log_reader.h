// Reads the request log of a standalone nvrsim (--request-log FILE; the format is in
// testing/nvrsim/sim_request_log.h): one entry per line "EVENT VALUE BODY".
#ifndef TESTING_SUPPORT_SIM_REQUEST_LOG_READER_H
#define TESTING_SUPPORT_SIM_REQUEST_LOG_READER_H

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane_test {

struct TLoggedRequest {
    uint16_t wEvent = 0;
    uint16_t wValue = 0;
    std::vector<uint8_t> body;
};

// The whole lines of the file so far (a line still being written is left out); a line
// that does not parse is left out too.
inline std::vector<TLoggedRequest> ReadSimRequestLog(const std::string& path) {
    std::vector<TLoggedRequest> out;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (size_t eol; (eol = text.find('\n', start)) != std::string::npos; start = eol + 1) {
        std::istringstream line(text.substr(start, eol - start));
        unsigned event = 0, value = 0;
        std::string hex;
        if (!(line >> event >> value >> hex) || event > 0xFFFF || value > 0xFFFF) continue;
        TLoggedRequest r;
        r.wEvent = static_cast<uint16_t>(event);
        r.wValue = static_cast<uint16_t>(value);
        bool ok = hex == "-" || hex.size() % 2 == 0;
        for (size_t i = 0; ok && hex != "-" && i < hex.size(); i += 2) {
            unsigned byte = 0;
            ok = sscanf(hex.c_str() + i, "%2x", &byte) == 1;
            r.body.push_back(static_cast<uint8_t>(byte));
        }
        if (ok) out.push_back(std::move(r));
    }
    return out;
}

// The entries of one request event.
inline std::vector<TLoggedRequest> SimRequestsOf(const std::string& path, uint16_t event) {
    std::vector<TLoggedRequest> out;
    for (TLoggedRequest& r : ReadSimRequestLog(path))
        if (r.wEvent == event) out.push_back(std::move(r));
    return out;
}

}  // namespace corvane_test

#endif
