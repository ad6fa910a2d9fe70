/*
 * Sends picture and FTP replies to the picture message handler and checks which windows react, and
 * in which order. Three fake windows share one log and put their name before each entry, so
 * "snap.tip" and "query.tip" can be told apart. Two of them belong to instance 3 and one to
 * instance 4, which shows where the handler goes by instance and where it doesn't.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/fake_main_frame.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// A picture window that records the calls of the handler.
class CFakePicWnd : public INcPictureWnd {
public:
    CFakePicWnd(uint16_t ins, std::vector<std::string>* log, const char* name)
        : m_ins(ins), m_log(log), m_name(name), m_wnd(win32test::MakeWindow(nullptr)) {}
    ~CFakePicWnd() override {
        if (IsWindow(m_wnd)) DestroyWindow(m_wnd);
    }
    // Destroys only the native window; the object and the frame's pointer to it stay. The handler
    // must therefore ask whether the window still exists, and the destructor must not destroy it
    // twice.
    void Close() { DestroyWindow(m_wnd); }
    HWND Hwnd() override { return m_wnd; }
    uint16_t InsId() override { return m_ins; }
    void ShowErrorTip(const std::string&) override { Log("tip"); }
    void SetWaiting(bool on) override { Log(on ? "wait" : "nowait"); }
    void OnSnapStarted(const uint8_t* rec) override { Log(rec ? "started" : "started without record"); }
    void OnPicInfoAdded() override { Log("added"); }
    void SetLastSnapshot(const uint8_t*) override { Log("last"); }
    void RefreshResolutionLabel() override { Log("label"); }
    void MarkDone() override { Log("done"); }
    void SetFtpInfo(const uint8_t*) override { Log("ftp"); }
    void SetPicTags(LPARAM) override { Log("tags"); }
    void OnQueryResult(LPARAM l) override { Log(l ? "result" : "noresult"); }

private:
    void Log(const char* what) { m_log->push_back(std::string(m_name) + "." + what); }
    uint16_t m_ins;
    std::vector<std::string>* m_log;
    const char* m_name;
    HWND m_wnd;
};

// Has no data center, and disk2 stays null throughout, so the handler has to cope with both.
class CPicFrame : public CFakeMainFrame, public INcMgmtWnds {
public:
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    INcPictureWnd* PicSnapShotWnd() override { return snap; }
    INcPictureWnd* PicQueryWnd() override { return query; }
    INcPictureWnd* DiskManagerWnd() override { return disk; }
    INcPictureWnd* DiskWnd2() override { return disk2; }
    INcPictureWnd *snap = nullptr, *query = nullptr, *disk = nullptr, *disk2 = nullptr;
};

WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

TEST(PictureHandler, RepliesReachTheWindowsOfTheirInstance) {
    std::vector<std::string> log;
    CFakePicWnd snap(3, &log, "snap"), query(3, &log, "query"), disk(4, &log, "disk");
    CPicFrame frame;
    frame.snap = &snap;
    frame.query = &query;
    frame.disk = &disk;
    CNclibMsgPictureHandle h(&frame, &frame);
    // The begin reply hands its record of the new picture to the snapshot window.
    uint8_t begun[524] = {};
    h.Handle(nullptr, WM_NCLIB_BEG_SNA_PIC_RES, W(0, 3), reinterpret_cast<LPARAM>(begun));
    h.Handle(nullptr, WM_NCLIB_BEG_SNA_PIC_RES, W(0, 4), reinterpret_cast<LPARAM>(begun));
    // Result 1 is a failure: the user gets a tip and the waiting ends. The begin reply for
    // instance 4 before it left no entry.
    h.Handle(nullptr, WM_NCLIB_ADD_PICINFO_RES, W(1, 3), 0);
    EXPECT_EQ(log, (Strings{"snap.started", "snap.tip", "snap.nowait"}));
    log.clear();
    // A finished snapshot of another instance without success.
    uint8_t rec[524] = {};
    h.Handle(nullptr, WM_NCLIB_FIN_SNA_PIC_RES, W(0, 9), reinterpret_cast<LPARAM>(rec));
    EXPECT_EQ(log, (Strings{"snap.label", "snap.tip", "snap.nowait"}));
    log.clear();
    // Both finish replies carry result 0 in wParam. This one has byte 521 set and comes from the
    // window's own instance, so the picture is taken over and marked done instead of a tip being
    // shown.
    rec[521] = 1;
    h.Handle(nullptr, WM_NCLIB_FIN_SNA_PIC_RES, W(0, 3), reinterpret_cast<LPARAM>(rec));
    EXPECT_EQ(log, (Strings{"snap.last", "snap.label", "snap.done"}));
    log.clear();
    h.Handle(nullptr, WM_NCLIB_GRAB_PICNUM_NTY, W(51, 3), 5);
    h.Handle(nullptr, WM_NCLIB_ENQ_PIC_RES, W(0, 3), 0);
    EXPECT_TRUE(log.empty());
    // Here 51 comes with an error code in lParam: the query window shows a tip and is given an
    // empty result. The notice after it delivers a real one.
    h.Handle(nullptr, WM_NCLIB_ENQ_PIC_RES, W(51, 3), 42001);
    h.Handle(nullptr, WM_NCLIB_REC_ENQ_PIC_NTY, W(0, 3), 1234);
    h.Handle(nullptr, WM_NCLIB_GET_PIC_TAG_RES, W(0, 3), 99);
    // The tag names reach the snapshot window too, which shows them with its picture.
    EXPECT_EQ(log, (Strings{"query.tip", "query.noresult", "query.result", "snap.tags", "query.tags"}));
    log.clear();
    // FTP information while only the disk manager is open for the instance.
    snap.Close();
    uint8_t ftp[66] = {};
    // The query window belongs to instance 3, so a reply for instance 4 passes it by.
    h.Handle(nullptr, WM_NCLIB_GET_FTP_INFO_RES, W(0, 4), reinterpret_cast<LPARAM>(ftp));
    EXPECT_EQ(log, (Strings{"disk.ftp"}));
    log.clear();
    // A failed reply is spread wider than a good one: the query window shows the tip too, although
    // its instance is 3. The closed snapshot window stays silent.
    h.Handle(nullptr, WM_NCLIB_GET_FTP_INFO_RES, W(1, 4), 0);
    EXPECT_EQ(log, (Strings{"query.tip", "disk.tip"}));
    // Without a frame there is no window to reach, and the handler just returns 0.
    CNclibMsgPictureHandle none(nullptr);
    EXPECT_EQ(none.Handle(nullptr, WM_NCLIB_BEG_SNA_PIC_RES, W(0, 3), 0), 0);
}

}  // namespace
