// The tab over a record dispatcher that only records what it is asked (starts, VCR
// commands, stops, month lists and day queries) and an environment with fixed answers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/playback/playback_tab.h"
#include "client/playback/tests/task_tip_watch.h"
#include "nvrlink/core/tests/null_record.h"

struct CSeenRecord : CNullRecord {
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    std::vector<std::vector<uint8_t>> starts, vcrs;
    std::vector<uint32_t> vcrModes, stops;
    std::vector<uint16_t> startOwners, stopOwners;
    int StartPlayRec30(const void* rec, uint32_t size, uint16_t owner) override {
        const auto* p = static_cast<const uint8_t*>(rec);
        starts.emplace_back(p, p + size);
        startOwners.push_back(owner);
        return 0;
    }
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) override {
        vcrs.emplace_back(cmd, cmd + 11);
        vcrModes.push_back(mode);
        return 0;
    }
    int StopPlayRec30(uint32_t taskId, uint16_t owner) override {
        stops.push_back(taskId);
        stopOwners.push_back(owner);
        return 0;
    }
    // Month-list and day queries with their owner values.
    std::vector<std::vector<uint8_t>> months, days;
    std::vector<uint16_t> monthOwners, dayOwners;
    int GetRecMonthList30(const uint8_t req[8], uint16_t owner) override {
        months.emplace_back(req, req + 8);
        monthOwners.push_back(owner);
        return 0;
    }
    // Lock and unlock requests; the answer the NVR gives.
    std::vector<std::vector<uint8_t>> locks, unlocks;
    int lockResult = 0;
    int StartRecFileLock(const uint8_t rec[15]) override {
        locks.emplace_back(rec, rec + 15);
        return lockResult;
    }
    int StopRecFileLock(const uint8_t rec[15]) override {
        unlocks.emplace_back(rec, rec + 15);
        return lockResult;
    }
    // Intelligent searches and download starts.
    std::vector<std::vector<uint8_t>> searches;
    int downloadStarts = 0;
    int IntelligentQueryRecord(const uint8_t req[1624], uint16_t) override {
        searches.emplace_back(req, req + 1624);
        return 0;
    }
    int StartDownload30(const TNvrDownloadHead&, const TNvrRecItem*, uint16_t) override {
        ++downloadStarts;
        return 0;
    }
    int QueryDvsEvent30(const uint8_t req[15], uint16_t owner) override {
        days.emplace_back(req, req + 15);
        dayOwners.push_back(owner);
        return 0;
    }
};

struct TEnv : IPlaybackTabEnv {
    CSeenRecord rec;
    uint32_t now = 0;
    uint16_t version = 0x3214;
    std::vector<std::string> tips, messages;
    INVRRecord* Record(uint8_t) override { return &rec; }
    uint16_t NvrVersion(uint8_t) override { return version; }
    uint32_t Now() override { return now; }
    bool playRight = true;  // the NVR user's playback right on every camera
    bool CheckChnRight(uint8_t, uint8_t, uint8_t) override { return playRight; }
    bool PlayChnRecord(uint8_t, int chn, uint8_t out[16]) override {
        std::memset(out, 0, 16);
        out[12] = static_cast<uint8_t>(chn);
        return true;
    }
    // Free megabytes of the download drive (negative: the machine's own answer) and the
    // low-space question with its answer.
    int64_t freeMb = -1;
    int lowSpaceAsked = 0;
    bool lowSpaceAnswer = false;
    bool FreeSpaceMb(const std::string& folder, uint32_t* mb) override {
        if (freeMb < 0) return IPlaybackTabEnv::FreeSpaceMb(folder, mb);
        *mb = static_cast<uint32_t>(freeMb);
        return true;
    }
    bool AskLowSpace() override {
        ++lowSpaceAsked;
        return lowSpaceAnswer;
    }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }
    // Message boxes with their own caption (text, caption).
    std::vector<std::pair<std::string, std::string>> boxes;
    void ShowMessageBox(const std::string& t, const std::string& caption) override { boxes.emplace_back(t, caption); }
};

class TabTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.now = tab.MakeNvrTime(2026, 12, 27, 12, 0, 0, 0);
        pbtest::WatchTaskTips(tab, env.tips);
    }
    // A pane with a camera, ready on a day, holding one record [from, to).
    void Ready(int i, int y, int mo, int d, uint32_t from = 0, uint32_t to = 0) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = 1;
        v.byChnType = 1;
        v.byChn = static_cast<uint8_t>(i);
        v.byState = 1;
        tab.SetPaneDate(i, y, mo, d);
        if (from) {
            TNvrRecItem it;
            it.dwStart = from;
            it.dwEnd = to;
            tab.Records().m_atPane[i].AddDayRecords(y, mo, d, &it, 1, 0);
        }
    }
    // A pane that plays task 77 at `t` with a play type and speed step.
    void Playing(int i, uint8_t type, uint8_t step, uint32_t t) {
        Ready(i, 2026, 12, 27);
        TNcRecPlayView& v = tab.View(i);
        v.byState = 3;
        v.abyStartInfo[0] = 77;
        v.adwProgress[0] = type | static_cast<uint32_t>(step) << 16;
        v.adwProgress[1] = t;
    }
    TEnv env;
    CPlaybackTab tab{&env};
};
