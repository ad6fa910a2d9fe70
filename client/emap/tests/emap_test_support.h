// What the e-map tests share: a manager in a folder of its own that records its events and
// message boxes, and small file helpers.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "testing/support/test_support.h"

using corvane_test::CTempDir;

inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A JPEG-signed file of the given size (only its signature is ever looked at).
inline std::string FakeJpeg(size_t size) {
    std::string b(size, '\0');
    for (size_t i = 0; i < size; ++i) b[i] = char(i * 7 + 3);
    b[0] = char(0xFF), b[1] = char(0xD8);
    return b;
}

class CRecordingEMapManager : public CNCDataEMapManagerEx, public CObserver {
public:
    explicit CRecordingEMapManager(const std::string& dir) : CNCDataEMapManagerEx(nullptr, nullptr, dir) {
        Attach(this);
    }
    ~CRecordingEMapManager() override { Detach(this); }
    void Update(CObserver*, uint32_t event, uint32_t value, uint32_t) override { events.emplace_back(event, value); }
    std::vector<std::pair<uint32_t, uint32_t>> Take() { return std::exchange(events, {}); }

    std::vector<std::pair<uint32_t, uint32_t>> events;
    std::vector<int> messages;

protected:
    void ShowMessage(CTextNo text, CTextNo) override { messages.push_back(text.Number()); }

public:
    void ShowMessageText(int textId, const std::string& text) override {
        messages.push_back(textId);
        messageTexts.push_back(text);
    }
    std::vector<std::string> messageTexts;
};

using EMapEvents = std::vector<std::pair<uint32_t, uint32_t>>;
