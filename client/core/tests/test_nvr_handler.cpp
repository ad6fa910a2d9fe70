/*
 * Feeds library messages to the NVR message handler and checks which window calls come out. The
 * handler finds its windows through the frame, which here hands out fakes. The fake disk window
 * and the frame write to one log, so the order of calls across both can be compared; the fake
 * alarm window keeps its last call in a string of its own. Replies travel as raw byte records in
 * lParam, so the tests build them by offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/center_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// Owns a real window handle, which it destroys at its end, but only borrows the log. The log
// belongs to the frame, so the frame must be declared before the disk and outlive it.
class CFakeDisk : public INcDiskWnd {
public:
    CFakeDisk(uint16_t ins, std::vector<std::string>* log)
        : m_ins(ins), m_log(log), m_wnd(win32test::MakeWindow(nullptr)) {}
    ~CFakeDisk() override { DestroyWindow(m_wnd); }
    HWND Hwnd() override { return m_wnd; }
    uint16_t InsId() override { return m_ins; }
    void ReloadDiskTable(uint16_t, int) override { m_log->push_back("reload"); }
    void OnFormatPartitionResult(uint16_t, const std::string&, int, int p) override {
        m_log->push_back("fmtpart:" + std::to_string(p));
    }
    void RefreshDisks() override { m_log->push_back("refresh"); }
    void OnFormatResult(uint16_t, const std::string&, int ok, int) override {
        m_log->push_back("fmt:" + std::to_string(ok));
    }
    // The value is logged before the text, so "table:7: " means the value 7 and a text of one
    // space.
    void OnDiskTableRes(uint16_t, const std::string& t, int, uint32_t v) override {
        m_log->push_back("table:" + std::to_string(v) + ":" + t);
    }
    void OnSmartInfo(uint16_t, uint8_t, const uint8_t*, const uint8_t*, int d) override {
        m_log->push_back("smart:" + std::to_string(d));
    }
    void SetPortalList(uint16_t, const uint8_t*, uint32_t n) override {
        m_log->push_back("portals:" + std::to_string(n));
    }
    void RefreshIpSan() override { m_log->push_back("ipsan"); }
    // The flag is not logged: "nowait" stands for any call of this method.
    void SetIpSanWaiting(bool) override { m_log->push_back("nowait"); }

private:
    uint16_t m_ins;
    std::vector<std::string>* m_log;
    HWND m_wnd;
};

// Keeps the kind of list and the number of alarms shown from the latest call; a test clears it to
// notice that no call came.
class CFakeAlarms : public INcAlarmManagerWnd {
public:
    explicit CFakeAlarms(uint16_t ins) : m_ins(ins), m_wnd(win32test::MakeWindow(nullptr)) {}
    ~CFakeAlarms() override { DestroyWindow(m_wnd); }
    HWND Hwnd() override { return m_wnd; }
    uint16_t InsId() override { return m_ins; }
    void SetCurrentAlarms(const uint8_t*, uint32_t, uint32_t n, const uint8_t*) override {
        got = "current:" + std::to_string(n);
    }
    void SetHistoryAlarms(const uint8_t*, uint32_t, uint32_t n, const uint8_t*) override {
        got = "history:" + std::to_string(n);
    }
    std::string got;

private:
    uint16_t m_ins;
    HWND m_wnd;
};

// Plays both roles the handler asks for, which is why tests pass it twice. Window pointers are
// null until a test sets them, and the frame doesn't own them.
class CNvrFrame : public CFakeMainFrame, public INcMgmtWnds {
public:
    explicit CNvrFrame(CNcLocalDataCenter* dc) : CFakeMainFrame(dc) {}
    void ShowInfoTips(const std::string&, bool) override { log.push_back("tip"); }
    INcDiskWnd* DiskManager() override { return disk; }
    INcAlarmManagerWnd* AlarmManager() override { return alarms; }
    // Runs nothing by itself: the work is kept so that the test can look at the log before and
    // after it. A second call would replace the first one's work.
    void Later(int ms, std::function<void()> work) override {
        log.push_back("later:" + std::to_string(ms));
        pending = std::move(work);
    }
    void MonitorWndsToggleNvrConnection(uint16_t) override { log.push_back("toggle"); }
    std::vector<std::string> log;
    INcDiskWnd* disk = nullptr;
    INcAlarmManagerWnd* alarms = nullptr;
    std::function<void()> pending;

private:
};

// Packs wParam as the handler reads it: result in the low 16 bits, instance in the high 16. W(51,
// 3) gives 3 * 65536 + 51 = 196659.
WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

TEST_F(CenterTest, NvrSettingsRepliesReachTheDiskWindow) {
    OpenAsAdmin();
    CNvrFrame f(m_center.get());
    CFakeDisk disk(3, &f.log);
    f.disk = &disk;
    CNclibMsgNVRHandle h(&f, &f);
    uint8_t op[8] = {};
    op[2] = 33;
    h.Handle(nullptr, WM_NCLIB_FOR_NVR_PAT_RES, W(51, 3), reinterpret_cast<LPARAM>(op));
    op[2] = 0;
    h.Handle(nullptr, WM_NCLIB_FOR_NVR_PAT_RES, W(51, 3), reinterpret_cast<LPARAM>(op));
    EXPECT_TRUE(f.log.empty());
    // Byte 2 holds the partition number. 33 and 0, sent with result 51, left no trace; 4 with
    // result 1 comes through as "fmtpart:4".
    op[2] = 4;
    h.Handle(nullptr, WM_NCLIB_FOR_NVR_PAT_RES, W(1, 3), reinterpret_cast<LPARAM>(op));
    h.Handle(nullptr, WM_NCLIB_GET_DISK_TAB_RES, W(0, 3), 0);
    // 53004 without a settings dispatcher: the limit class reads as 0, "16TB".
    uint8_t create[8] = {0xAC, 0xCF, 7, 0, 0, 0};  // code 53004, value 7
    h.Handle(nullptr, WM_NCLIB_CRE_DISK_PAR_RES, W(51, 3), reinterpret_cast<LPARAM>(create));
    EXPECT_EQ(f.log, (Strings{"fmtpart:4", "reload", "table:7: "}));
    f.log.clear();
    uint8_t smart[110] = {};
    h.Handle(nullptr, WM_NCLIB_GET_DISK_SMARTINFO_RES, W(0, 3), reinterpret_cast<LPARAM>(smart));  // disk 0: ignored
    // The disk number sits in byte 108; the record of zeros before this one was dropped because of
    // it.
    smart[108] = 2;
    h.Handle(nullptr, WM_NCLIB_GET_DISK_SMARTINFO_RES, W(0, 3), reinterpret_cast<LPARAM>(smart));
    // The leading 2 is the number of portals. The list for instance 5 still reaches the window of
    // instance 3 and ends its waiting, but only the list for instance 3 is followed by "ipsan".
    uint8_t list[12] = {2};
    h.Handle(nullptr, WM_NCLIB_GET_TARGETPORTAL_LIST_RES, W(0, 5),
             reinterpret_cast<LPARAM>(list));  // another NVR: no refresh
    h.Handle(nullptr, WM_NCLIB_GET_TARGETPORTAL_LIST_RES, W(0, 3), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(f.log, (Strings{"smart:2", "nowait", "portals:2", "nowait", "portals:2", "ipsan"}));
    f.log.clear();
    // The format success waits off the UI thread, then refreshes.
    uint8_t part[160] = {9};
    h.Handle(nullptr, WM_NCLIB_FOR_DISK_SUC_NTY, W(0, 3), reinterpret_cast<LPARAM>(part));
    EXPECT_EQ(f.log, (Strings{"later:1000"}));
    ASSERT_TRUE(f.pending);
    // Until now neither the refresh nor the result was logged. Running the kept work must give
    // both, the refresh first.
    f.pending();
    EXPECT_EQ(f.log, (Strings{"later:1000", "refresh", "fmt:1"}));
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_UPDATE_HISI_UPLOAD_NTY, W(0, 3), 0);
    EXPECT_TRUE(f.log.empty());
}

TEST_F(CenterTest, AlarmPagesReachTheAlarmManager) {
    OpenAsAdmin();
    CNvrFrame f(m_center.get());
    CFakeAlarms alarms(3);
    f.alarms = &alarms;
    CNclibMsgNVRHandle h(&f, &f);
    // The record as the dispatcher hands it over: u32 count, u32 total, count entries of 797
    // bytes, 20 aliases of 41 bytes, the caller's value (1 current, 2 history). The alias
    // block is filled so that a value read from the wrong place is seen.
    auto page = [](uint32_t count, uint32_t total, uint16_t kind) {
        // For page(3, 2, 2) this makes 8 + 2391 + 820 + 2 = 3221 bytes, with the kind in the last
        // two, at offset 3219.
        std::vector<uint8_t> p(8 + 797 * count + 820 + 2, 0);
        std::memcpy(p.data(), &count, 4);
        std::memcpy(p.data() + 4, &total, 4);
        std::memset(p.data() + 8 + 797 * count, 0x07, 820);
        std::memcpy(p.data() + 8 + 797 * count + 820, &kind, 2);
        return p;
    };
    // Three entries but a total of 2: the smaller number is shown.
    auto p1 = page(3, 2, 2);
    h.Handle(nullptr, WM_NCLIB_ALA_DAT_NTY, W(0, 3), reinterpret_cast<LPARAM>(p1.data()));
    EXPECT_EQ(alarms.got, "history:2");
    // An empty page must reach the window as well, otherwise a list shown earlier would stay.
    for (uint16_t kind : {1, 2}) {
        alarms.got.clear();
        auto empty = page(0, 0, kind);
        h.Handle(nullptr, WM_NCLIB_ALA_DAT_NTY, W(0, 3), reinterpret_cast<LPARAM>(empty.data()));
        EXPECT_EQ(alarms.got, kind == 1 ? "current:0" : "history:0");
    }
    // At most 20 alarms are shown, but the kind still lies behind all 25 entries, at 8 + 19925 +
    // 820 = 20753. An offset worked out from the capped 20 would be 16768, in the middle of the
    // zeroed entries, and the kind would read as 0.
    auto p3 = page(25, 30, 1);
    h.Handle(nullptr, WM_NCLIB_ALA_DAT_NTY, W(0, 3), reinterpret_cast<LPARAM>(p3.data()));
    EXPECT_EQ(alarms.got, "current:20");
    alarms.got.clear();
    h.Handle(nullptr, WM_NCLIB_ALA_DAT_NTY, W(0, 4), reinterpret_cast<LPARAM>(p3.data()));
    EXPECT_TRUE(alarms.got.empty());
}

}  // namespace
