// A TV-wall body for tests: the cache of one NVR with its 16 schemes and its channels, and a
// window that holds the body with its pane controls.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/tvwall/tv_wall_auto_size_label.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_pane_decor.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace tvwalltest {

inline constexpr uint16_t kNvr = 3;

// The cache of one NVR: its 16 schemes and its channels.
class FakeEnv : public ITvWallBodyEnv {
public:
    FakeEnv() : schemes(16) {}
    TNcTvWallTables* SchemeBlocks(uint16_t nvr, int scheme) override {
        return nvr == kNvr && scheme >= 0 && scheme < 16 && !missing.count(scheme) ? &schemes[scheme] : nullptr;
    }
    bool EncChnRecord(uint16_t, uint8_t dev, uint8_t chn, uint8_t* rec) override {
        auto it = enc.find(dev * 256 + chn);
        if (it == enc.end()) return false;
        std::memset(rec, 0, 68);
        rec[0] = dev;
        rec[5] = chn;
        std::strcpy(reinterpret_cast<char*>(rec + 26), it->second.c_str());
        return true;
    }
    bool DecChnRecord(uint16_t, uint8_t dev, uint8_t chn, uint8_t* rec) override {
        auto it = dec.find(dev * 256 + chn);
        if (it == dec.end()) return false;
        std::memset(rec, 0, 75);
        rec[0] = dev;
        rec[5] = chn;
        std::strcpy(reinterpret_cast<char*>(rec + 40), it->second.c_str());
        return true;
    }
    bool CommitScheme(uint16_t, uint32_t key) override {
        commits.push_back(key);
        return true;
    }
    bool RevertScheme(uint16_t, uint32_t key) override {
        reverts.push_back(key);
        return revertOk;
    }
    bool IsCurTvWallScheme(int scheme) override { return scheme == current; }
    void SetTvWallSchemeSaved(bool modified, int scheme) override { saved.push_back({modified, scheme}); }
    void UpdateTvWallPlayTitle(int) override {}
    int ModelChnCapacity(uint16_t) override { return capacity; }
    // With `askLater` the answer waits in `rollAsks`.
    void AskChnRollRunsOnOutput(uint16_t, int output, std::function<void(bool)> take) override {
        if (askLater)
            rollAsks.push_back([this, output, take] { take(output == rollOutput); });
        else
            take(output == rollOutput);
    }
    bool RemoteSourceRecord(uint16_t src, uint8_t* record) override {
        if (src != 9) return false;
        std::memset(record, 0, 143);
        std::strcpy(reinterpret_cast<char*>(record + 76), "far");
        return true;
    }
    bool RemoteSourcesRefused(uint16_t) override { return refuseRemote; }
    // Refused at once without `applyOk`; with `answerLater` the answer waits in `answers`.
    bool ApplyTvWallScheme(int scheme, std::function<void(bool)> done) override {
        applied.push_back(scheme);
        if (!applyOk) return false;
        if (answerLater)
            answers.push_back(std::move(done));
        else if (done)
            done(true);
        return true;
    }
    void ShowTvWallChnRollWnd(int pane) override { rollWnds.push_back(pane); }
    int FreeRecPlayTask() override { return freeTask; }
    void ShowTvWallPlaybackWnd(int task, uint8_t decChn, uint16_t nvr, uint8_t decDev) override {
        playbacks.push_back({task, decChn, nvr, decDev});
    }
    void StopTvWallPlayback(int task) override { stoppedTasks.push_back(task); }
    int StopChnRollOnOutput(uint16_t, int output) override {
        if (output != rollOutput) return -1;
        rollStops.push_back({output, int(applied.size())});
        return 0;
    }
    std::string TxtResource(uint32_t code) override { return "error " + std::to_string(code); }
    void ShowBox(const std::string& text) override { boxes.push_back(text); }

    // Pane i of a scheme: camera (dev, chn) on output (ddev, dchn), geometry x, y, w, h.
    void Pane(int scheme, int i, uint8_t dev, uint8_t chn, uint8_t ddev, uint8_t dchn, std::vector<uint16_t> geo) {
        uint8_t* e = schemes[scheme].abyStyle + 42 + i * 36;
        e[0] = dev;
        e[5] = chn;
        e[16] = ddev;
        e[21] = dchn;
        std::memcpy(schemes[scheme].abyPane + i * 8, geo.data(), 8);
        schemes[scheme].abyStyle[8] = uint8_t(std::max<int>(schemes[scheme].abyStyle[8], i + 1));
    }
    // Pane i's source belongs to another NVR: the remote flag and record (address, NVR and
    // channel names).
    void RemotePane(int scheme, int i, uint32_t address, const char* nvr, const char* chn) {
        uint8_t* record = schemes[scheme].abyDetail + 64 + i * 143;
        schemes[scheme].abyDetail[i] = 1;
        std::memcpy(record, &address, 4);
        std::strcpy(reinterpret_cast<char*>(record + 76), nvr);
        std::strcpy(reinterpret_cast<char*>(record + 109), chn);
    }
    uint16_t* Geo(int scheme, int i) { return reinterpret_cast<uint16_t*>(schemes[scheme].abyPane) + i * 4; }

    std::vector<TNcTvWallTables> schemes;
    std::set<int> missing;  // schemes the cache does not hold
    std::map<int, std::string> enc, dec;
    std::vector<uint32_t> commits, reverts;
    std::vector<std::pair<bool, int>> saved;
    std::vector<std::string> boxes;
    bool revertOk = true;
    int current = 0;
    int capacity = 16;
    std::vector<int> applied;
    bool applyOk = true, answerLater = false;
    std::vector<std::function<void(bool)>> answers;
    int rollOutput = 0;
    bool askLater = false;
    std::vector<std::function<void()>> rollAsks;
    bool refuseRemote = false;
    std::vector<int> rollWnds;
    int freeTask = -1;
    std::vector<std::vector<int>> playbacks;  // task, decoder channel, NVR, decoder device
    std::vector<int> stoppedTasks;
    std::vector<std::pair<int, int>> rollStops;  // output, schemes applied before the stop
};

// The pane skin the program takes from its resources (number 395), read here as the file it
// is built from, wherever the test's resource folder is.
inline std::string PaneSkinFile() { return std::filesystem::absolute(TVWALL_RES_DIR "/XML/395.xml").string(); }

// A window of the body alone with `panes` pane controls; `attrs` are further attributes of
// the body (its colour, its scroll bar).
inline std::string BodyXml(int panes, const std::string& attrs = "") {
    std::string xml = "<Window size=\"1200,800\"><VerticalLayout><TVWallBody name=\"TvwallBody\" " + attrs + ">";
    const std::string pane = PaneSkinFile();
    for (int i = 1; i <= panes; ++i)
        xml += "<TVWallBodyPane name=\"TvwallBodyPane_" + std::to_string(i) +
               "\" bordersize=\"1\" bordercolor=\"#FF2F3235\" visible=\"false\"><Include source=\"" + pane +
               "\" /></TVWallBodyPane>";
    xml += "<Label name=\"TvEmptyTip\" float=\"true\" pos=\"10,10,310,32\" text=\"tip\" />";
    return xml + "</TVWallBody></VerticalLayout></Window>";
}

class BodyWnd : public uikittest::TestWnd {
public:
    BodyWnd(ITvWallBodyEnv* env, int panes, const std::string& attrs = "")
        : TestWnd(BodyXml(panes, attrs)), env_(env) {}
    CControlUI* CreateControl(const char* cls) override {
        if (std::strcmp(cls, "TVWallBody") == 0) return new CTVWallBodyUI(env_);
        if (std::strcmp(cls, "TVWallBodyPane") == 0) return new CTVWallBodyPaneUI(this);
        if (std::strcmp(cls, "TVWallAutoSizeLabel") == 0) return new CTVWallAutoSizeLabelUI;
        return CreateTvWallPaneDecor(cls);
    }

private:
    ITvWallBodyEnv* env_;
};

}  // namespace tvwalltest
