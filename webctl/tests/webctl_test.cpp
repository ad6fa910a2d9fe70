// The control driven through its dispatch by name against the standalone simulated NVR:
// the result texts of the methods byte for byte, bad parameters, the events of the SDK's
// notifications, and creation by class id and ProgID from the registration file.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <thread>
#include <sstream>
#include <regex>

#include "compat/com/com_server.h"
#include "compat/com/type_library.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "testing/support/clip_support.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/stream_port_range.h"
#include "testing/support/test_support.h"
#include "webctl/webctl_ctrl.h"
#include "webctl/webctl_ids.h"
#include "webctl/webctl_lang.h"
#include "webctl/webctl_log.h"
#include "webctl/webctl_notify.h"
#include "webctl/webctl_typelib.h"

namespace {

using namespace NORV_RECSDK;
using corvane::com::CVariant;
using corvane_test::CPeerProcess;
using corvane_test::CTempDir;

// Records every event as "id:argument".
class CSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** o) override {
        return ComQueryInterface<IDispatch>(this, riid, IID_IDispatch, o);
    }
    // The counts are fixed because a sink is a local or a fixture member here: no Release by the
    // control may delete it. In return the sink has to stay alive until the control it is advised
    // to has been closed.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* c) override {
        *c = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // The argument is turned into text whatever its type, so the number 3 sent with event 2 is
    // kept as "2:3" and a JSON text as it stands. An event needs at least one argument, as
    // rgvarg[0] is read without a look at the count. The hook runs after the event is stored and
    // still inside the control's call, so a test can look at the control's state at that very
    // moment.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
        CVariant text;
        VariantChangeType(&text, &p->rgvarg[0], 0, VT_BSTR);
        heard.push_back(std::to_string(id) + ":" + corvane::com::Utf8FromBstr(text.bstrVal));
        if (onEvent) onEvent();
        return S_OK;
    }
    std::vector<std::string> heard;
    std::function<void()> onEvent;  // runs as each event arrives
};

// The SDK's port table is shared by every process that loads it: each test program takes a
// table of its own, so that programs running side by side do not wait on each other, and a
// range of stream ports of its own, so that two never take the same free port.
const bool g_ownPortTable = [] {
    // This runs in the initialiser of a namespace-scope variable, so both settings are in the
    // environment before a test body starts, and programs started by the tests inherit them. The
    // process id makes the table's name differ between programs running together. If no port range
    // can be claimed, the base stays unset and the table is still the program's own.
    setenv("RECSDK_PORT_TABLE", ("webctl_test_" + std::to_string(getpid())).c_str(), 1);
    if (const int ports = sdktest::ClaimStreamPorts()) setenv("RECSDK_PORT_BASE", std::to_string(ports).c_str(), 1);
    return true;
}();

// A file that cannot be opened reads as an empty string, so the caller's comparison fails on the
// text rather than here.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A host window of the test, and a control placed in it with its events advised to `sink`.
HWND MakeHost(int w, int h) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WebctlTestHost";
    // The class is registered on every call and the result is not looked at: after the first host
    // of the program the name is already there, and CreateWindowExA below needs just that.
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "WebctlTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr,
                           nullptr);
}

// Gives back a control that is active in the host and advised to the sink, or null with the
// control already released. The caller owns the one reference and has to call Close and then
// Release. The advise cookie is dropped, so a test cannot unadvise: the sink stays connected for
// as long as the control keeps the connection.
webctl::CWebctlCtrl* PlaceControl(HWND host, int w, int h, IDispatch* sink) {
    auto* ctrl = new webctl::CWebctlCtrl();
    RECT rc{0, 0, w, h};
    IConnectionPoint* cp = nullptr;
    DWORD cookie = 0;
    if (ctrl->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, host, &rc) != S_OK ||
        ctrl->FindConnectionPoint(webctl::kDispWebctlEvents, &cp) != S_OK) {
        ctrl->Release();
        return nullptr;
    }
    const HRESULT hr = cp->Advise(sink, &cookie);
    cp->Release();
    if (FAILED(hr)) {
        ctrl->Release();
        return nullptr;
    }
    return ctrl;
}

// One simulator with the devices 1 and 2 serves the whole suite, while host window, control and
// sink are new for each test. A test that logs in therefore shares the NVR with the tests before
// it, and reads the NvrID out of the login's answer instead of expecting a fixed one.
class WebctlSim : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new CTempDir("webctl_sim");
        sim_ = new CPeerProcess();
        port_ = corvane_test::FreeTcpPort();
        ASSERT_TRUE(sim_->Start({NVRSIM_PROGRAM, "--port", std::to_string(port_), "--device", "1:cam-1:online",
                                 "--device", "2:cam-2:online"},
                                dir_->File("nvrsim.log")));
        // Without this wait the first login could reach the port before the simulator listens on
        // it.
        ASSERT_TRUE(corvane_test::WaitPortAccepts(port_));
    }
    // The simulator goes before the folder, since its log file is inside.
    static void TearDownTestSuite() {
        delete sim_;
        delete dir_;
    }
    void SetUp() override {
        CoInitialize(nullptr);
        host_ = MakeHost(402, 302);
        ASSERT_NE(host_, nullptr);
        ctrl_ = PlaceControl(host_, 402, 302, &sink_);
        ASSERT_NE(ctrl_, nullptr);
    }
    // The order matters: the control leaves its host window and lets go of the sink's events
    // before the window is destroyed, and COM is left last, when no interface pointer is in use.
    // The sink itself is a member and outlives all of these steps.
    void TearDown() override {
        ctrl_->Close(OLECLOSE_NOSAVE);
        ctrl_->Release();
        DestroyWindow(host_);
        CoUninitialize();
    }
    std::string Call(const char* method, const CVariant& arg) {
        CVariant r;
        EXPECT_EQ(corvane::com::InvokeByName(ctrl_, method, {arg}, &r), S_OK) << method;
        if (r.vt != VT_BSTR) return "<none>";
        return r.bstrVal ? corvane::com::Utf8FromBstr(r.bstrVal) : "<null>";
    }
    std::string Call(const char* method, const std::string& json) { return Call(method, CVariant(json)); }
    std::string Login() {
        return "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port_) +
               ",\"username\":\"admin\",\"password\":\"admin123\"}";
    }
    // Handles what is queued now and returns without waiting. The tests that call SdkMsgCallback
    // themselves need this between the call and the look at the sink, because the events are
    // delivered from the control's message queue.
    void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    static CTempDir* dir_;
    static CPeerProcess* sim_;
    static uint16_t port_;
    HWND host_ = nullptr;
    webctl::CWebctlCtrl* ctrl_ = nullptr;
    CSink sink_;
};
CTempDir* WebctlSim::dir_ = nullptr;
CPeerProcess* WebctlSim::sim_ = nullptr;
uint16_t WebctlSim::port_ = 0;

TEST_F(WebctlSim, ResultTextsAreThoseOfTheMethods) {
    // A port found free a moment ago has no listener, so the login fails in the network. The
    // pattern asks for a positive code and leaves the number open; negative codes are kept for
    // parameters, as the table below shows.
    const uint16_t closed = corvane_test::FreeTcpPort();
    const std::string unreachable = Call("NVR_Login", "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(closed) +
                                                          ",\"username\":\"admin\",\"password\":\"admin123\"}");
    EXPECT_TRUE(std::regex_match(unreachable, std::regex(R"(\{"retcode":[1-9][0-9]*\})"))) << unreachable;

    const std::string login = Call("NVR_Login", Login());
    std::smatch m;
    // The whole text has to match, so an added key or a blank would fail. Group 1 is the NvrID,
    // which the later calls need.
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const int id = std::stoi(m[1]);
    const std::string nvr = std::to_string(id);
    EXPECT_TRUE(ctrl_->OwnsNvr(id));

    struct TCase {
        const char* method;
        std::string param;
        std::string expected;
    };
    // The rows fix the order of the checks. Text that is no JSON object gives -1, and so does the
    // 300-digit address, although its keys are incomplete too: length is judged before keys. A
    // missing, mistyped or unacceptable value gives -2, for example a user name of 33 characters.
    // Positive codes come from the SDK. The GPS method spells its key "retCode", ends with a line
    // feed and gives a null text for "abc". Playback control and snapshot succeed although nothing
    // is playing.
    const TCase cases[] = {
        {"NVR_Login", "{\"nvrip\":\"127.0.0.1\",\"username\":\"a\",\"password\":\"b\"}", "{\"retcode\":-2}"},
        {"NVR_Login", "abc", "{\"retcode\":-1}"},
        {"NVR_Login", "[1,2]", "{\"retcode\":-1}"},
        {"NVR_Login", "{\"nvrip\":\"" + std::string(300, '1') + "\"}", "{\"retcode\":-1}"},
        {"NVR_Login", "{\"nvrip\":1,\"port\":80,\"username\":\"a\",\"password\":\"b\"}", "{\"retcode\":-2}"},
        {"NVR_Login", "{\"nvrip\":\"nvr.local\",\"port\":80,\"username\":\"a\",\"password\":\"b\"}",
         "{\"retcode\":-2}"},
        {"NVR_Login",
         "{\"nvrip\":\"127.0.0.1\",\"port\":80,\"username\":\"" + std::string(33, 'u') + "\",\"password\":\"b\"}",
         "{\"retcode\":-2}"},
        {"NVR_QueryRecord", "{\"nNvrID\":" + nvr + ",\"nDvsID\":1,\"starttime\":\"2020-01-01 00:00:00\"}",
         "{\"retcode\":-2}"},
        {"NVR_QueryRecord",
         "{\"nNvrID\":" + nvr +
             ",\"nDvsID\":1,\"starttime\":\"2001-01-01 00:00:00\",\"endtime\":\"2001-01-01 01:00:00\"}",
         "{\"retcode\":60171}"},
        // Missing keys read as 0: the SDK answers for NvrID 0; the parameter has no bound.
        {"NVR_GetDvsGpsParams", "{}", "{\"retCode\":60001}\n"},
        {"NVR_GetDvsGpsParams", "{\"nNvrID\":" + nvr + ",\"nDevID\":1" + std::string(300, ' ') + "}",
         "{\"retCode\":60197}\n"},
        {"NVR_GetDvsGpsParams", "{\"nNvrID\":\"one\"}", "{\"retCode\":-2}\n"},
        {"NVR_GetDvsGpsParams", "abc", "<null>"},
        {"NVR_StartPreview", "{\"nNvrID\":" + nvr + ",\"nDvsID\":1,\"bVideo\":0,\"bAudio\":0,\"bMainStream\":1}",
         "{\"retcode\":-1}"},
        {"NVR_PlaybackControl", "{\"cmd\":3,\"param\":1}", "{\"retcode\":0}"},
        {"NVR_Snapshot", "{\"filepath\":\"/tmp/a.jpg\"}", "{\"retcode\":0}"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the method and its parameter.
    for (const TCase& c : cases) EXPECT_EQ(Call(c.method, c.param), c.expected) << c.method << " " << c.param;

    const std::string all = Call("NVR_GetAllDevice", CVariant(LONG(id)));
    // Just the frame of the list is fixed here, its start and its closing brackets; the devices in
    // between are left to other tests.
    EXPECT_EQ(all.rfind("{\"retcode\":0,\"AllDev\":[", 0), 0u) << all;
    EXPECT_EQ(all.substr(all.size() - 2), "]}");
    EXPECT_EQ(Call("NVR_StopPlay", CVariant(LONG(0))), "{\"retcode\":0}");
    EXPECT_EQ(Call("NVR_Logout", CVariant(LONG(id))), "{\"retcode\":0}");
    EXPECT_FALSE(ctrl_->OwnsNvr(id));
}

TEST_F(WebctlSim, GridFollowsTheStyleAndKeepsItsWindows) {
    Call("NVR_SetStyle", "{\"row\":2,\"col\":2}");
    ASSERT_EQ(ctrl_->WindowCount(), 4u);
    // The numbers follow from the 402 x 302 host: half of it is 201 x 151, and a cell leaves one
    // pixel free at its edges, so the first one runs from (1, 1) to (200, 150).
    const RECT c = ctrl_->Window(1)->m_rcCell;
    EXPECT_EQ(c.left, 1);
    EXPECT_EQ(c.top, 1);
    EXPECT_EQ(c.right, 200);
    EXPECT_EQ(c.bottom, 150);
    EXPECT_EQ(ctrl_->Selected(), ctrl_->Window(1));
    // Rows or columns below one, or not numbers, change nothing.
    Call("NVR_SetStyle", "{\"row\":0,\"col\":2}");
    Call("NVR_SetStyle", "{\"row\":\"2\",\"col\":1}");
    EXPECT_EQ(ctrl_->WindowCount(), 4u);
    // Going back to one cell hides the windows that no longer fit and keeps them: the count stays
    // at 4 and window 2 is there but not visible. Code that walks the windows must therefore not
    // take the count for the number of cells shown.
    Call("NVR_SetStyle", "{\"row\":1,\"col\":1}");
    EXPECT_EQ(ctrl_->WindowCount(), 4u);
    EXPECT_FALSE(IsWindowVisible(ctrl_->Window(2)->GetHwnd()));
    // An idle title is the window's number in two digits, a blank and the text of the language
    // table.
    EXPECT_EQ(ctrl_->Window(1)->TitleText(), "01 " + webctl::LangText(webctl::kStrNoCamera));
    // Full screen twice, or leaving it without having entered, does nothing.
    Call("NVR_FullScreen", CVariant(LONG(0)));
    EXPECT_FALSE(ctrl_->IsFullScreen());
}

TEST_F(WebctlSim, DownloadStatesBecomeProgressEvents) {
    Call("NVR_Login", Login());
    struct TState {
        int state, word2;
        const char* expected;  // null: no event
    };
    // A download of two records: the SDK says how much is done at each record's end, all of it
    // at the last one's. A download the user stopped (0) makes no event; a failure is code 2
    // whatever the SDK's code.
    const TState states[] = {
        {1, 0, "{\"NvrID\":3,\"status\":1,\"progress\":0,\"errcode\":0}"},
        {7, 40, "{\"NvrID\":3,\"status\":2,\"progress\":40,\"errcode\":0}"},
        {11, 50, "{\"NvrID\":3,\"status\":2,\"progress\":50,\"errcode\":0}"},
        {7, 70, "{\"NvrID\":3,\"status\":2,\"progress\":70,\"errcode\":0}"},
        {11, 100, "{\"NvrID\":3,\"status\":3,\"progress\":100,\"errcode\":0}"},
        {0, 0, nullptr},
        {15, 60106, "{\"NvrID\":3,\"status\":4,\"progress\":0,\"errcode\":2}"},
        {12, 0, "{\"NvrID\":3,\"status\":4,\"progress\":0,\"errcode\":1}"},
        {9, 0, "{\"NvrID\":3,\"status\":4,\"progress\":0,\"errcode\":3}"},
        {4, 0, nullptr},
    };
    // The SDK is played by the test: its callback is called directly with code 1008, the state and
    // a second word. That word is the percentage for states 7 and 11. State 11 with 50 is the end
    // of the first record and stays status 2; with 100 it becomes status 3. For state 15 the word
    // is an error code, 60106, and the page still gets errcode 2.
    for (const TState& s : states) {
        // Emptied for each state, so that the count below belongs to this state alone.
        sink_.heard.clear();
        TSDK_CallBackInfo info;
        info.nNvrId = 3;
        info.nMsgCode = 1008;
        webctl::SdkMsgCallback(&info, s.state, s.word2, 0);
        Pump();
        if (s.expected) {
            ASSERT_EQ(sink_.heard.size(), 1u) << s.state;
            EXPECT_EQ(sink_.heard[0], std::string("4:") + s.expected);
        } else {
            // A state without an event is checked as well, since a page would take an unexpected
            // status for news of its download.
            EXPECT_TRUE(sink_.heard.empty()) << s.state;
        }
    }
    // A link loss is heard once, with the NvrID.
    sink_.heard.clear();
    TSDK_CallBackInfo info;
    info.nNvrId = 3;
    info.nMsgCode = 1014;
    webctl::SdkMsgCallback(&info, 0, 0, 0);
    Pump();
    // The argument of event 2 is the bare NvrID and no JSON object. Code 1014 leads to it here,
    // and code 1021 does the same in the test with two controls.
    EXPECT_EQ(sink_.heard, std::vector<std::string>{"2:3"});
}

TEST_F(WebctlSim, DeviceOfflineAlarmStopsItsWindowsBeforeTheEvent) {
    std::smatch m;
    const std::string login = Call("NVR_Login", Login());
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const int id = std::stoi(m[1]);
    Call("NVR_SetStyle", "{\"row\":1,\"col\":2}");
    const std::string start = ",\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1,\"title\":\"gate\"}";
    ASSERT_EQ(Call("NVR_StartPreview", "{\"nNvrID\":" + std::to_string(id) + ",\"nDvsID\":1,\"nWndID\":1" + start),
              "{\"retcode\":0}");
    ASSERT_EQ(Call("NVR_StartPreview", "{\"nNvrID\":" + std::to_string(id) + ",\"nDvsID\":2,\"nWndID\":2" + start),
              "{\"retcode\":0}");
    EXPECT_EQ(ctrl_->Window(1)->TitleText(), "01 gate");
    EXPECT_TRUE(ctrl_->Window(1)->CloseEnabled());
    bool stoppedFirst = false;
    // The check runs inside the event's call. After Pump both the stop and the event have
    // happened, and their order could no longer be seen. The flag starts as false, so an event
    // that does not come fails the test too.
    sink_.onEvent = [&] { stoppedFirst = !ctrl_->Window(1)->HasDecoder() && ctrl_->Window(2)->HasDecoder(); };
    TSDK_NVRAlarmData a;
    // Type 4 with origin 1 and detail 2 is the notice for device 1, which plays in window 1.
    // Device 2 in window 2 is the control sample: a stop that went by the NvrID alone would end
    // its view as well.
    a.dwAlarmType = 4;
    a.byAlarmOrigin = 1;
    a.byOriginDetail = 2;
    TSDK_CallBackInfo info;
    info.nMsgCode = 1015;
    // The alarm record is handed over by its address as an integer. It is a local of the test, so
    // it stays in place while Pump delivers the event made from it.
    webctl::SdkMsgCallback(&info, id, reinterpret_cast<intptr_t>(&a), 0);
    Pump();
    // The times were left at their defaults and read as the first day of 1970. The compared text
    // ends after the date, which leaves the time of day open.
    ASSERT_EQ(sink_.heard.size(), 1u);
    EXPECT_TRUE(stoppedFirst) << "window 1 stops, window 2 (another device) plays on, before the event";
    EXPECT_EQ(sink_.heard[0].rfind("1:{\"NvrID\":" + std::to_string(id) +
                                       ",\"bAlarmEnd\":0,\"AlarmType\":4,\"AlarmOrigin\":1,\"OriginDetail\":2,"
                                       "\"starttime\":\"1970-01-01 ",
                                   0),
              0u)
        << sink_.heard[0];
    // In this text a blank stands between the comma and "endtime", while the keys before it follow
    // their commas directly. The event is compared as text, so even that blank is part of what a
    // page gets.
    EXPECT_NE(sink_.heard[0].find("\", \"endtime\":\"1970-01-01 "), std::string::npos);
    EXPECT_EQ(ctrl_->Window(1)->TitleText(), "01 " + webctl::LangText(webctl::kStrNoCamera));
    EXPECT_FALSE(ctrl_->Window(1)->CloseEnabled());
    // Window 2 is still playing, so it is stopped before its NVR is logged out.
    EXPECT_EQ(Call("NVR_StopPlay", CVariant(LONG(2))), "{\"retcode\":0}");
    Call("NVR_Logout", CVariant(LONG(id)));
}

TEST_F(WebctlSim, GpsEventIsTheCompactObjectInKeyOrder) {
    TSDK_DevGpsParams g;
    g.eGpsDvsType = 1;
    g.byId = 2;
    // 4000000000 does not fit a signed 32-bit number and would come out as -294967296 if the time
    // were converted through one.
    g.devGpsInfo.dwTime = 4000000000u;
    g.devGpsInfo.chNSIndicator = 'N';
    g.devGpsInfo.bySatelliteNum = 7;
    TSDK_CallBackInfo info;
    info.nMsgCode = 1020;
    // For this code, as for the alarm's 1015, the NvrID is the callback's first parameter, here 5.
    // The download and link-loss notices carry it in info.nNvrId instead. In the expected text the
    // keys are in alphabetical order at both levels, the indicator 'N' is written as its character
    // code 78, and a line feed ends the object.
    webctl::SdkMsgCallback(&info, 5, reinterpret_cast<intptr_t>(&g), 0);
    Pump();
    ASSERT_EQ(sink_.heard.size(), 1u);
    EXPECT_EQ(
        sink_.heard[0],
        "5:{\"byId\":2,\"devGpsInfo\":{\"byAltitudeLow\":0,\"byAvailability\":0,\"byLatitudeHigh\":0,"
        "\"byLongitudeHigh\":0,\"bySatelliteNum\":7,\"chEWIndicator\":0,\"chNSIndicator\":78,\"dwAltitudeHigh\":0,"
        "\"dwLatitudeLow\":0,\"dwLongitudeLow\":0,\"dwTime\":4000000000,\"wDirectionHigh\":0,\"wDirectionLow\":0,"
        "\"wSpeed\":0,\"wSpeedLow\":0},\"eGpsDvsType\":1,\"nNvrID\":5}\n");
}

// The two methods a host may call from threads of its own (the e-map viewer's poll does):
// asked over and over from two threads while the control's thread logs in and out, lays out
// its grid and handles notices, they answer as on the control's thread (and the thread
// sanitizer finds nothing).
TEST_F(WebctlSim, TheAnyThreadMethodsAnswerFromOtherThreadsWhileTheControlWorks) {
    std::smatch m;
    const std::string login = Call("NVR_Login", Login());
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const int id = std::stoi(m[1]);
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0}, wrong{0};
    // Runs on a thread of its own, so a wrong answer is counted instead of checked on the spot,
    // and the verdict is given on the test's thread after the join. Just the start of an answer is
    // compared, as the rest may differ from call to call.
    auto poll = [&](DISPID method, const char* start) {
        while (!stop) {
            CVariant r;
            if (corvane::com::InvokeById(ctrl_, method, {CVariant(LONG(id))}, &r) != S_OK || r.vt != VT_BSTR ||
                corvane::com::Utf8FromBstr(r.bstrVal).rfind(start, 0) != 0)
                wrong++;
            calls++;
        }
    };
    std::vector<std::thread> threads;
    // One thread is started for each method of the list. The two expected starts differ in the
    // spelling of the key, "retcode" for the device list and "retCode" for the other.
    for (DISPID method : webctl::kAnyThreadMethods)
        threads.emplace_back(
            poll, method, method == webctl::DISPID_NVR_GETALLDEVICE ? "{\"retcode\":0,\"AllDev\":[" : "{\"retCode\":");
    // At least 20 rounds are run, and more until the threads have made 40 calls. On a slow machine
    // the 20 rounds could be over after a few calls, and hardly any of the work would have
    // overlapped.
    for (int round = 0; round < 20 || calls < 40; round++) {
        Call("NVR_SetStyle", round % 2 ? "{\"row\":2,\"col\":2}" : "{\"row\":1,\"col\":1}");
        // The second session is opened and closed again in each round, so the control's list of
        // NVRs changes under the polling threads. The session they ask about stays logged in
        // throughout, or their answers would turn into errors.
        const std::string other = Call("NVR_Login", Login());
        if (std::regex_match(other, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})")))
            Call("NVR_Logout", CVariant(LONG(std::stoi(m[1]))));
        TSDK_CallBackInfo info;
        info.nNvrId = id;
        info.nMsgCode = 1008;
        webctl::SdkMsgCallback(&info, 1, 0, 0);
        Pump();
    }
    // The threads use locals of this test by reference, so they are joined before anything goes
    // out of scope. The logout of the polled session comes after the join as well; before it, a
    // late call would be counted as wrong.
    stop = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0) << "of " << calls.load();
    Call("NVR_Logout", CVariant(LONG(id)));
}

// A page may script the control through its dispatch; nothing is safe to initialise from
// data (the control keeps no properties), and no other interface is answered.
TEST_F(WebctlSim, SafeForScriptingThroughItsDispatchOnly) {
    // The variable starts at 9 to show that the call writes it. In the IObjectSafety options, bit
    // 1 stands for untrusted callers and bit 2 for untrusted data: 3 says that both are known, 1
    // that just the first is in force. For another interface the call fails and sets the value to
    // 0.
    DWORD supported = 0, enabled = 9;
    EXPECT_EQ(ctrl_->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, 1u);
    EXPECT_EQ(ctrl_->GetInterfaceSafetyOptions(IID_IOleObject, &supported, &enabled), E_NOINTERFACE);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(ctrl_->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
    // The mask says which bits a host asks about and the second number what it wants them to be.
    // On the dispatch, bit 1 can be confirmed but not switched off (1/0 fails), and bit 2 cannot
    // be switched on, alone or together with bit 1. Asking for nothing (0/0) succeeds even for an
    // interface that is otherwise refused.
    const struct {
        const IID* iid;
        DWORD mask, enabled;
        HRESULT hr;
    } kSets[] = {
        {&IID_IDispatch, 1, 1, S_OK},    {&IID_IDispatch, 0, 0, S_OK},   {&IID_IOleObject, 0, 0, S_OK},
        {&IID_IDispatch, 2, 2, E_FAIL},  {&IID_IDispatch, 3, 3, E_FAIL}, {&IID_IDispatch, 1, 0, E_FAIL},
        {&IID_IOleObject, 1, 1, E_FAIL},
    };
    for (const auto& c : kSets)
        EXPECT_EQ(ctrl_->SetInterfaceSafetyOptions(*c.iid, c.mask, c.enabled), c.hr) << c.mask << "/" << c.enabled;
}

// The container lists its one connection point, the events', as FindConnectionPoint gives it.
TEST_F(WebctlSim, ConnectionPointsAreListed) {
    IEnumConnectionPoints* list = nullptr;
    ASSERT_EQ(ctrl_->EnumConnectionPoints(&list), S_OK);
    IConnectionPoint* points[2] = {};
    ULONG got = 0;
    // Two are asked for and one exists, so the answer is S_FALSE with a count of 1: a short
    // delivery and no error. The caller owns the point it got and releases it below.
    EXPECT_EQ(list->Next(2, points, &got), S_FALSE);
    ASSERT_EQ(got, 1u);
    IID iid{};
    EXPECT_EQ(points[0]->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, webctl::kDispWebctlEvents));
    points[0]->Release();
    // The count pointer may be null when a single element is asked for.
    EXPECT_EQ(list->Next(1, points, nullptr), S_FALSE) << "the end";
    EXPECT_EQ(list->Reset(), S_OK);
    IEnumConnectionPoints* copy = nullptr;
    ASSERT_EQ(list->Clone(&copy), S_OK);
    // The original is released before the copy is used, which shows that the copy stands by
    // itself. It was made after Reset and so starts at the first element: one Skip succeeds and
    // the next one meets the end.
    list->Release();
    EXPECT_EQ(copy->Skip(1), S_OK);
    EXPECT_EQ(copy->Skip(1), S_FALSE);
    copy->Release();
}

TEST_F(WebctlSim, TwoControlsEachHearTheirNvrsAndTheLastCleansUp) {
    // A second control in the same host window.
    CSink other;
    webctl::CWebctlCtrl* second = PlaceControl(host_, 200, 150, &other);
    ASSERT_NE(second, nullptr);
    // The fixture's own control is the other one of the two.
    EXPECT_EQ(webctl::JoinedControls(), 2);
    // The first control logs in: its NVR's loss reaches it, not the newer control.
    std::smatch m;
    const std::string login = Call("NVR_Login", Login());
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const int id = std::stoi(m[1]);
    TSDK_CallBackInfo info;
    info.nNvrId = id;
    // With two controls a notice is routed by who logged the NVR in. The second control is the
    // newer one, so a route to the latest control would show up in its sink.
    info.nMsgCode = 1021;
    webctl::SdkMsgCallback(&info, 0, 0, 0);
    Pump();
    EXPECT_EQ(sink_.heard, std::vector<std::string>{"2:" + std::to_string(id)});
    EXPECT_TRUE(other.heard.empty());
    // The first control goes: the SDK runs on for the second, whose methods still reach it.
    Call("NVR_Logout", CVariant(LONG(id)));
    // This control is closed a second time by TearDown, so Close has to bear being repeated
    // without taking another control off the count.
    ctrl_->Close(OLECLOSE_NOSAVE);
    EXPECT_EQ(webctl::JoinedControls(), 1);
    CVariant r;
    const std::string text = "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port_) +
                             ",\"username\":\"admin\",\"password\":\"admin123\"}";
    ASSERT_EQ(corvane::com::InvokeByName(second, "NVR_Login", {CVariant(text)}, &r), S_OK);
    EXPECT_EQ(corvane::com::Utf8FromBstr(r.bstrVal).rfind("{\"retcode\":0,\"nvrid\":", 0), 0u);
    second->Close(OLECLOSE_NOSAVE);
    // The count falls at Close and not at the last Release, which follows. A host that holds on to
    // its reference therefore does not keep the SDK running.
    EXPECT_EQ(webctl::JoinedControls(), 0);
    second->Release();
}

// Two records of the simulator's store downloaded into the user's video folder: progress
// while they come, and the end reported once, after the last.
TEST(WebctlDownload, TwoRecordsReportProgressAndFinishOnce) {
    // The times in the calls are texts without a zone. With UTC set, the simulator's first record,
    // at 1700000000, starts at 2023-11-14 22:13:20, inside the range from 22:13:00 to 22:14:40
    // used below. In another zone the same range would miss it.
    setenv("TZ", "UTC", 1);
    tzset();
    CTempDir dir("webctl_dl");
    // The user's video folder is the test's own: other programs' folders and files stay out.
    const std::string ownVideos = dir.File("Videos");
    // Set before the control is made and before the folder is asked for below, so that both see
    // the test's folder as the user's.
    setenv("XDG_VIDEOS_DIR", ownVideos.c_str(), 1);
    const std::string clip = dir.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 50, 160, 120, 25, 0));
    CPeerProcess sim;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start(
        {NVRSIM_PROGRAM, "--port", std::to_string(port), "--clip", clip, "160x120", "--records", "2:1700000000:5"},
        dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    CoInitialize(nullptr);
    HWND host = MakeHost(320, 240);
    CSink sink;
    webctl::CWebctlCtrl* ctrl = PlaceControl(host, 320, 240, &sink);
    ASSERT_NE(ctrl, nullptr);
    auto call = [&](const char* method, const std::string& text) {
        CVariant r;
        EXPECT_EQ(corvane::com::InvokeByName(ctrl, method, {CVariant(text)}, &r), S_OK);
        return r.vt == VT_BSTR && r.bstrVal ? corvane::com::Utf8FromBstr(r.bstrVal) : std::string();
    };
    std::smatch m;
    const std::string login = call("NVR_Login", "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port) +
                                                    ",\"username\":\"admin\",\"password\":\"admin123\"}");
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const std::string nvr = m[1];
    char videos[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_MYVIDEO, nullptr, 0, videos), 0);
    const std::string range = ",\"nDvsID\":1,\"starttime\":\"2023-11-14 22:13:00\",\"endtime\":\"2023-11-14 22:14:40\"";
    // A file outside the user's media folders is refused.
    EXPECT_EQ(call("NVR_StartDownloadRecord", "{\"nNvrID\":" + nvr + range + ",\"filepath\":\"/tmp/dl.asf\"}"),
              "{\"retcode\":-2}");
    // Status 3 and status 4 both end a download, so a failure stops the waiting at once instead of
    // using up the time limit.
    auto finished = [&] {
        for (const std::string& e : sink.heard)
            if (e.find("\"status\":3") != std::string::npos || e.find("\"status\":4") != std::string::npos) return true;
        return false;
    };
    // The events need this thread's message loop, so waiting means pumping, with short pauses.
    // After 90 seconds it returns without a word, and the checks on the events after each call
    // then report the failure.
    auto pumpUntilFinished = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!finished() && std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    const std::string file = std::string(videos) + "/dl.asf";
    // A range without records starts like any other and fails by its event.
    const std::string empty = ",\"nDvsID\":1,\"starttime\":\"2020-01-01 00:00:00\",\"endtime\":\"2020-01-01 00:10:00\"";
    ASSERT_EQ(call("NVR_StartDownloadRecord", "{\"nNvrID\":" + nvr + empty + ",\"filepath\":\"" + file + "\"}"),
              "{\"retcode\":0}");
    pumpUntilFinished();
    // Exactly one event also shows that the call refused with -2 above made none: a bad path is
    // answered by the return text alone, an empty range by the event alone.
    ASSERT_EQ(sink.heard.size(), 1u);
    EXPECT_EQ(sink.heard[0], "4:{\"NvrID\":" + nvr + ",\"status\":4,\"progress\":0,\"errcode\":2}");
    // Needed before the second download: the failure event still in the list would make finished()
    // true at once, and nothing would be waited for.
    sink.heard.clear();
    ASSERT_EQ(call("NVR_StartDownloadRecord", "{\"nNvrID\":" + nvr + range + ",\"filepath\":\"" + file + "\"}"),
              "{\"retcode\":0}");
    pumpUntilFinished();
    // Notices the SDK posted with the last one are handled before the events are counted.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    std::string all;
    size_t ends = 0;
    // All events are joined for the failure message, and the ends are counted: two records have to
    // give a single status 3, not one for each record.
    for (const std::string& e : sink.heard) {
        all += e + "\n";
        ends += e.find("\"status\":3") != std::string::npos;
    }
    ASSERT_FALSE(sink.heard.empty());
    EXPECT_EQ(ends, 1u) << all;
    EXPECT_EQ(sink.heard.back(), "4:{\"NvrID\":" + nvr + ",\"status\":3,\"progress\":100,\"errcode\":0}") << all;
    EXPECT_GE(sink.heard.size(), 2u) << "progress before the end: " << all;
    // The records are written in the folder of the file named.
    size_t written = 0;
    // The sizes of all files in the folder are added up, since the test does not fix the names
    // under which the records are written.
    for (const auto& e : std::filesystem::directory_iterator(videos))
        if (e.is_regular_file()) written += e.file_size();
    EXPECT_GT(written, 0u);
    ctrl->Close(OLECLOSE_NOSAVE);
    ctrl->Release();
    DestroyWindow(host);
    CoUninitialize();
    unsetenv("XDG_VIDEOS_DIR");
}

// Logging in and out over and over while the NVR announces alarms and drops every link: the
// SDK's threads route each notice by the control's list of NVRs while the UI thread changes it.
TEST(WebctlRace, LoginAndLogoutInALoopWhileTheNvrSendsAlarmsAndDropsLinks) {
    CTempDir dir("webctl_race");
    CPeerProcess sim;
    // The second port is the simulator's control channel, through which the test makes it raise
    // alarms and drop its links.
    const uint16_t port = corvane_test::FreeTcpPort(), control = corvane_test::FreeTcpPort();
    ASSERT_TRUE(sim.Start({NVRSIM_PROGRAM, "--port", std::to_string(port), "--control", std::to_string(control),
                           "--device", "1:cam-1:online"},
                          dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(control));
    CoInitialize(nullptr);
    HWND host = MakeHost(320, 240);
    CSink sink;
    webctl::CWebctlCtrl* ctrl = PlaceControl(host, 320, 240, &sink);
    ASSERT_NE(ctrl, nullptr);
    // The NVR side: alarms back to back; every fifth round below it also drops its links.
    std::atomic<bool> stop{false};
    std::atomic<int> reached{0};
    // The simulator answers "ok" and the number of sessions the alarm went to. "ok 0" means that
    // nobody was logged in at that moment, so such rounds do not count as reached.
    std::thread nvr([&] {
        while (!stop) {
            const std::string answer = corvane_test::SimControl(control, "alarm 0 1 0 1");
            if (answer.rfind("ok ", 0) == 0 && answer != "ok 0") reached++;
        }
    });
    // And the SDK's notice thread routing one notice after another (a download state that
    // tells the page nothing), so that a route meets every change of the list.
    std::atomic<int> lastId{0};
    // This thread uses the NvrID last logged in, which may be logged out by now, or 0 before the
    // first login. That is wanted: a route for an id that is just leaving the list is the case
    // under test. The yield gives the other threads a turn between notices.
    std::thread route([&] {
        while (!stop) {
            TSDK_CallBackInfo info;
            info.nNvrId = lastId.load();
            info.nMsgCode = 1008;
            webctl::SdkMsgCallback(&info, 0xFFFF, 0, 0);
            std::this_thread::yield();
        }
    });
    const std::string login = "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port) +
                              ",\"username\":\"admin\",\"password\":\"admin123\"}";
    auto pump = [] {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    };
    int logins = 0;
    std::string refused;
    // A login may be refused because the simulator has just dropped the link, so a refusal skips
    // the round instead of failing the test. Its text is kept for the message below, and more than
    // 10 of the 40 rounds have to get through.
    for (int round = 0; round < 40; round++) {
        CVariant r;
        ASSERT_EQ(corvane::com::InvokeByName(ctrl, "NVR_Login", {CVariant(login)}, &r), S_OK);
        std::smatch m;
        const std::string text = r.vt == VT_BSTR && r.bstrVal ? corvane::com::Utf8FromBstr(r.bstrVal) : "";
        if (!std::regex_match(text, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) {
            refused = text;  // the link dropped during the login
            continue;
        }
        logins++;
        const int id = std::stoi(m[1]);
        lastId = id;
        // Logged in until the NVR's next alarm or link loss for it has come through.
        const size_t before = sink.heard.size();
        // Rounds 4, 9, 14 and so on drop the links, at most 8 of the 40, so link losses mix with
        // alarms and enough rounds still reach a plain logout.
        if (round % 5 == 4) {
            EXPECT_EQ(corvane_test::SimControl(control, "reset"), "ok");
        }
        // Pumping inside the condition is what lets notices arrive during the wait. The result is
        // not checked: a round in which nothing comes goes on to its logout all the same.
        corvane_test::WaitUntil([&] {
            pump();
            return sink.heard.size() > before;
        });
        CVariant out;
        ASSERT_EQ(corvane::com::InvokeByName(ctrl, "NVR_Logout", {CVariant(LONG(id))}, &out), S_OK);
        // A logout the SDK refuses (its link had dropped: "not logged in") leaves the list alone.
        const std::string left = out.vt == VT_BSTR && out.bstrVal ? corvane::com::Utf8FromBstr(out.bstrVal) : "";
        // Just a logout that succeeded promises that the id is gone; after a refused one the list
        // is not checked.
        if (left == "{\"retcode\":0}") {
            EXPECT_FALSE(ctrl->OwnsNvr(id));
        }
        pump();
    }
    // Both threads use locals of this test and have to end before those go. The pump after the
    // joins delivers what they posted last, so the counts below are final.
    stop = true;
    nvr.join();
    route.join();
    pump();
    EXPECT_GT(logins, 10) << refused;
    EXPECT_GT(reached.load(), 0) << "no alarm reached a logged-in session";
    // At least one event with id 1 has to be there: the alarms must have come through the control
    // to the page's side, not just to the SDK's session.
    bool alarm = false;
    for (const std::string& e : sink.heard) alarm = alarm || e.rfind("1:", 0) == 0;
    EXPECT_TRUE(alarm);
    ctrl->Close(OLECLOSE_NOSAVE);
    ctrl->Release();
    DestroyWindow(host);
    CoUninitialize();
}

TEST(WebctlLog, LinesGoToTheLogFolderCutAtTheBufferAndTheFileStartsAgainPastOneMebibyte) {
    CTempDir dir("webctl_log");
    // LogPath is asked after this, so the lines go to the test's folder and not to the user's log.
    setenv("CORVANE_LOG_DIR", dir.Path().c_str(), 1);
    const std::string path = webctl::LogPath();
    EXPECT_EQ(path, dir.File("Webctl.log"));
    webctl::WriteLog("%s", "");
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty message writes nothing";
    webctl::WriteLog("NVR_StopPlay\n");
    std::string text = ReadAll(path);
    // A line is the date and time, a blank, a colon and then the message with its own line feed;
    // WriteLog adds none. The pattern takes one or more digits per field and so does not fix their
    // padding.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d+-\d+-\d+ \d+:\d+:\d+ :NVR_StopPlay\n)"))) << text;
    // A longer line is cut at the buffer's end, terminator kept.
    const size_t before = text.size();
    webctl::WriteLog("%s", std::string(20000, 'x').c_str());
    text = ReadAll(path);
    // The growth counts the date and time as well, so the whole line, not the message, is held to
    // the buffer less the terminator's byte. The cut takes the end of a message, and a line feed
    // there would be lost with it.
    EXPECT_EQ(text.size() - before, webctl::kLogLineBytes - 1);
    // Past 1 MiB the next line empties the file first.
    std::ofstream(path, std::ios::app) << std::string(webctl::kLogMaxBytes + 1, 'y');
    // The temporary stream above is closed at the end of its statement, so the file has its full
    // size before this call. One byte past the limit is enough, and this line is then the only one
    // left, its own text kept.
    webctl::WriteLog("after\n");
    text = ReadAll(path);
    EXPECT_EQ(text.find('y'), std::string::npos);
    EXPECT_NE(text.find(":after\n"), std::string::npos);
    unsetenv("CORVANE_LOG_DIR");
}

TEST(WebctlFiles, NamesFromTheNvrCannotLeaveTheFolder) {
    // "x..y" shows that two dots are refused anywhere in a name and not just as the whole name.
    // The empty name, both kinds of slash and a line feed are refused too.
    for (const char* bad : {"", "..", "a/b", "a\\b", "x..y", "a\nb"}) EXPECT_FALSE(webctl::IsSafeFilePart(bad)) << bad;
    EXPECT_TRUE(webctl::IsSafeFilePart("Gate 1"));
    EXPECT_FALSE(webctl::IsAllowedMediaPath("/etc/passwd"));
    // A relative path is refused although it names no other folder, since it would depend on the
    // host's working directory.
    EXPECT_FALSE(webctl::IsAllowedMediaPath("relative.jpg"));
}

TEST(WebctlLibrary, CreatedByClassIdAndProgIdFromTheRegistrationFile) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // A class file left by an earlier run would let the lookups below succeed without this
    // registration.
    unlink(corvane::com::ServerClassFile().c_str());
    void* lib = dlopen(WEBCTL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
    auto unreg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllUnregisterServer"));
    ASSERT_TRUE(reg && unreg);
    ASSERT_EQ(reg(), S_OK);
    std::u16string progId;
    // Widening byte by byte is right for ASCII characters only, so a ProgID with others would need
    // a real conversion.
    for (const char* p = webctl::kWebctlProgId; *p; p++) progId.push_back(static_cast<char16_t>(*p));
    CLSID id{};
    ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, webctl::kWebctlClsid));

    // What a host's insert dialog and toolbox read of the class, and its property page.
    corvane::com::TServerClass c, page;
    ASSERT_TRUE(corvane::com::FindServerClass(webctl::kWebctlClsid, &c));
    EXPECT_EQ(c.typeName, "Webctl Control");
    EXPECT_EQ(c.miscStatus, 0x20191u);
    EXPECT_TRUE(c.insertable);
    EXPECT_EQ(c.toolboxBitmap, 1);
    EXPECT_EQ(c.threading, "Apartment");
    EXPECT_TRUE(IsEqualGUID(c.typeLib, webctl::kWebctlTypeLib));
    EXPECT_EQ(c.typeLibVersion, "1.0");
    ASSERT_TRUE(corvane::com::FindServerClass(webctl::kWebctlPropPageClsid, &page));
    EXPECT_EQ(page.typeName, "Webctl Property Page");
    // Both classes name the same library file, so one library serves the control and its page.
    EXPECT_EQ(page.path, c.path);

    IDispatch* d = nullptr;
    ASSERT_EQ(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
    CVariant r;
    // A text that is no JSON is answered before the network is used, so the created control can be
    // tried without an NVR.
    ASSERT_EQ(corvane::com::InvokeByName(d, "NVR_Login", {CVariant(std::string("abc"))}, &r), S_OK);
    EXPECT_EQ(corvane::com::Utf8FromBstr(r.bstrVal), "{\"retcode\":-1}");

    // The registered type library describes the dispatch the control answers: every member
    // by its name has the id the control gives, and the class's source is the events.
    ITypeLib* types = nullptr;
    ASSERT_EQ(LoadRegTypeLib(webctl::kWebctlTypeLib, 1, 0, 0, &types), S_OK);
    ITypeInfo* methods = nullptr;
    ASSERT_EQ(types->GetTypeInfoOfGuid(webctl::kDispWebctl, &methods), S_OK);
    UINT members = 0;
    TYPEKIND kind{};
    ASSERT_EQ(methods->GetTypeAttr(nullptr, &kind, &members, nullptr), S_OK);
    EXPECT_EQ(kind, TKIND_DISPATCH);
    // The count is fixed so that a method added to the type library has to be added here
    // knowingly; the loop then compares its id with the control's.
    EXPECT_EQ(members, 18u);
    for (UINT i = 0; i < members; i++) {
        BSTR name = nullptr;
        DISPID fromType = 0, fromControl = 0;
        UINT params = 0;
        ASSERT_EQ(methods->GetFuncDesc(i, &fromType, &name, &params), S_OK);
        EXPECT_EQ(params, 1u);
        EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &fromControl), S_OK) << corvane::com::Utf8FromBstr(name);
        EXPECT_EQ(fromControl, fromType) << corvane::com::Utf8FromBstr(name);
        // GetFuncDesc hands the name over to the caller, who frees it after its last use in the
        // messages above.
        SysFreeString(name);
    }
    methods->Release();
    ITypeInfo* control = nullptr;
    ASSERT_EQ(types->GetTypeInfoOfGuid(webctl::kWebctlClsid, &control), S_OK);
    IID source{};
    int flags = 0;
    // Index 1 is the class's event interface. The two flags together mark it as the default
    // source, which is how a host finds the interface to advise.
    ASSERT_EQ(control->GetImplType(1, &source, &flags), S_OK);
    EXPECT_TRUE(IsEqualIID(source, webctl::kDispWebctlEvents));
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    control->Release();
    types->Release();
    // The control hands out the same description of its dispatch.
    UINT count = 0;
    EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* own = nullptr;
    ASSERT_EQ(d->GetTypeInfo(0, 0, &own), S_OK);
    GUID ownGuid{};
    own->GetTypeAttr(&ownGuid, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsEqualGUID(ownGuid, webctl::kDispWebctl));
    own->Release();

    // The control names its page; the page made by its class shows over a window and goes.
    ISpecifyPropertyPages* named = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&named)), S_OK);
    CAUUID pages{};
    ASSERT_EQ(named->GetPages(&pages), S_OK);
    named->Release();
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_TRUE(IsEqualGUID(pages.pElems[0], webctl::kWebctlPropPageClsid));
    IPropertyPage* shown = nullptr;
    ASSERT_EQ(CoCreateInstance(pages.pElems[0], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                               reinterpret_cast<void**>(&shown)),
              S_OK);
    IMalloc* m = nullptr;
    ASSERT_EQ(CoGetMalloc(1, &m), S_OK);
    // The list from GetPages belongs to the caller and comes from COM's task allocator, so it is
    // given back through IMalloc. That happens after the class id in it has been used to create
    // the page.
    m->Free(pages.pElems);
    m->Release();
    BSTR title = nullptr;
    SIZE size{};
    ASSERT_EQ(shown->GetPageInfo(&title, &size), S_OK);
    EXPECT_FALSE(corvane::com::Utf8FromBstr(title).empty());
    SysFreeString(title);
    shown->Release();
    d->Release();
    // (The library's windows are in its own window table here: the page's window is looked
    // for with a page object of this program.)
    corvane::win32::SelectBackend("headless");
    HWND owner = MakeHost(400, 300);
    // The object starts with one reference, so the Release below deletes it. Activate takes no
    // notice of the rectangle or the modal flag: null is accepted, and with TRUE the call still
    // returns while the page is open.
    auto* ownPage = new webctl::CWebctlPropPageObject();
    EXPECT_EQ(ownPage->Activate(owner, nullptr, TRUE), S_OK);
    EXPECT_NE(corvane::uitk::FindWindowByClassOrTitle("WebctlPropPage", nullptr), nullptr);
    EXPECT_EQ(ownPage->IsPageDirty(), S_FALSE);
    // Destroying the window makes the page clear the object's pointer, so the destructor's own
    // Deactivate finds nothing left to close.
    EXPECT_EQ(ownPage->Deactivate(), S_OK);
    EXPECT_EQ(corvane::uitk::FindWindowByClassOrTitle("WebctlPropPage", nullptr), nullptr);
    ownPage->Release();
    DestroyWindow(owner);

    ASSERT_EQ(unreg(), S_OK);
    EXPECT_EQ(CoCreateInstance(webctl::kWebctlClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&d)),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(corvane::com::FindServerClass(webctl::kWebctlPropPageClsid, nullptr));
    EXPECT_EQ(LoadRegTypeLib(webctl::kWebctlTypeLib, 1, 0, 0, &types), TYPE_E_LIBNOTREGISTERED);
    // The second removal finds no type library and says so, which a caller can tell from the S_OK
    // of the first.
    EXPECT_EQ(unreg(), SELFREG_E_TYPELIB) << "nothing left to remove";
    // The library is unloaded after the objects made from it have been released, because the code
    // of their methods lies in it.
    dlclose(lib);
    CoUninitialize();
}

// An NVR of a GPS model with two devices' receivers, one in the southern and western
// hemispheres: the capability table, a device's position and a moved position announced by
// the NVR reach the page with their hemisphere indicators.
TEST(WebctlGps, PositionsOfTheSimulatedNvrReachMethodsAndEvents) {
    CTempDir dir("webctl_gps");
    CPeerProcess sim;
    const uint16_t port = corvane_test::FreeTcpPort(), control = corvane_test::FreeTcpPort();
    // The two positions are given as device, latitude and longitude, with signs for south and
    // west. Device 1 has a longitude between 0 and -1 on purpose: its whole degrees are 0 and
    // cannot carry a sign.
    ASSERT_TRUE(sim.Start({NVRSIM_PROGRAM, "--port", std::to_string(port), "--control", std::to_string(control),
                           "--type-code", "140", "--nvr-version", "12836", "--device", "1:cam-1:online", "--device",
                           "2:cam-2:online", "--gps", "1:-31.5:-0.5", "--gps", "2:48.25:2.125"},
                          dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    CoInitialize(nullptr);
    HWND host = MakeHost(320, 240);
    CSink sink;
    webctl::CWebctlCtrl* ctrl = PlaceControl(host, 320, 240, &sink);
    ASSERT_NE(ctrl, nullptr);
    auto call = [&](const char* method, const CVariant& arg) {
        CVariant r;
        EXPECT_EQ(corvane::com::InvokeByName(ctrl, method, {arg}, &r), S_OK);
        return r.vt == VT_BSTR && r.bstrVal ? corvane::com::Utf8FromBstr(r.bstrVal) : std::string();
    };
    std::smatch m;
    const std::string login = call("NVR_Login", CVariant("{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port) +
                                                         ",\"username\":\"admin\",\"password\":\"admin123\"}"));
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const std::string nvr = m[1];

    // The devices of a GPS model's list, and their receivers.
    const std::string all = call("NVR_GetAllDevice", CVariant(LONG(std::stoi(nvr))));
    EXPECT_NE(all.find("\"devName\":\"cam-2\""), std::string::npos) << all;
    const std::string cap = call("NVR_GetDvsGpsCapability", CVariant(LONG(std::stoi(nvr))));
    // The place in the array is the device's id: 0 for the unused id 0, then 1 for the devices 1
    // and 2, then 0 again.
    EXPECT_EQ(cap.rfind("{\"allDevGps\":[0,1,1,0,", 0), 0u) << cap;
    EXPECT_NE(cap.find(",0],\"retCode\":0}"), std::string::npos) << cap;

    // Device 1: 31.5 S, 0.5 W; a device without a receiver reports no fix.
    const std::string first = call("NVR_GetDvsGpsParams", CVariant("{\"nNvrID\":" + nvr + ",\"nDevID\":1}"));
    // -31.5 is split into 31 whole degrees and 500000 millionths, and its sign becomes the
    // indicator 'S', code 83. -0.5 gives 0 degrees, 500000 and 'W', code 87. Code that leaves the
    // indicator out would put this device east of Greenwich.
    for (const char* part : {"\"byId\":1,", "\"byAvailability\":1,", "\"byLatitudeHigh\":31,", "\"chNSIndicator\":83,",
                             "\"dwLatitudeLow\":500000,", "\"byLongitudeHigh\":0,", "\"chEWIndicator\":87,",
                             "\"dwLongitudeLow\":500000,", "\"retCode\":0}"})
        EXPECT_NE(first.find(part), std::string::npos) << part << " in " << first;
    const std::string second = call("NVR_GetDvsGpsParams", CVariant("{\"nNvrID\":" + nvr + ",\"nDevID\":2}"));
    // 48.25 becomes 48 and 250000, 2.125 becomes 2 and 125000. For north and east the indicators
    // are 0 and not the letters, so a reader may not wait for an 'N' or 'E'.
    for (const char* part : {"\"byLatitudeHigh\":48,", "\"dwLatitudeLow\":250000,", "\"chNSIndicator\":0,",
                             "\"byLongitudeHigh\":2,", "\"dwLongitudeLow\":125000,", "\"chEWIndicator\":0,"})
        EXPECT_NE(second.find(part), std::string::npos) << part << " in " << second;
    const std::string none = call("NVR_GetDvsGpsParams", CVariant("{\"nNvrID\":" + nvr + ",\"nDevID\":3}"));
    EXPECT_NE(none.find("\"byAvailability\":0,"), std::string::npos) << none;

    // The NVR announces device 1 moved.
    EXPECT_EQ(corvane_test::SimControl(control, "gps 1 -32.25 -0.75"), "ok 1");
    const std::string prefix = std::to_string(webctl::DISPID_NVR_ONGPSINFONTY) + ":";
    // Gives the first GPS event's JSON without its id, or an empty string while there is none.
    // Other events may come in between, which is why the list is searched by the prefix instead of
    // taking its last entry.
    auto heardGps = [&] {
        for (const std::string& e : sink.heard)
            if (e.rfind(prefix, 0) == 0) return e.substr(prefix.size());
        return std::string();
    };
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            return !heardGps().empty();
        },
        10000));
    const std::string moved = heardGps();
    // The new position -32.25, -0.75 is split like the queried one: 32 and 250000 with 'S', 750000
    // with 'W'. The event adds eGpsDvsType, which the query's checks do not look at.
    for (const char* part :
         {"\"byId\":1,", "\"byLatitudeHigh\":32,", "\"dwLatitudeLow\":250000,", "\"chNSIndicator\":83,",
          "\"dwLongitudeLow\":750000,", "\"chEWIndicator\":87,", "\"eGpsDvsType\":1,"})
        EXPECT_NE(moved.find(part), std::string::npos) << part << " in " << moved;
    EXPECT_NE(moved.find("\"nNvrID\":" + nvr), std::string::npos) << moved;
    // A latitude of 91 is beyond the pole; the simulator refuses it with its usage text instead of
    // announcing it.
    EXPECT_EQ(corvane_test::SimControl(control, "gps 1 91 0"), "error usage: gps ID LAT LNG");

    ctrl->Close(OLECLOSE_NOSAVE);
    ctrl->Release();
    DestroyWindow(host);
    CoUninitialize();
}

TEST(WebctlTexts, TheIdleTitleIsInTheLanguageOfTheLocale) {
    struct TCase {
        const char* locale;
        const char* file;
    } const cases[] = {
        {"zh_CN.UTF-8", "LangStringCn.xml"}, {"zh_TW.UTF-8", "LangStringTw.xml"},
        {"zh_HK", "LangStringTw.xml"},       {"ko_KR.UTF-8", "LangStringEku.xml"},
        {"fr_CA", "LangStringFran.xml"},     {"he_IL.UTF-8", "LangStringHe.xml"},
        {"C", "LangStringEn.xml"},           {"", "LangStringEn.xml"},
        {"frr_DE", "LangStringEn.xml"},
    };
    // "frr_DE" begins with the letters of French and is another language, so the code before the
    // underscore has to match as a whole. "zh_HK" shares the table of "zh_TW", names without an
    // encoding work as well, and "C" or an empty name falls back to English.
    for (const TCase& c : cases) EXPECT_STREQ(webctl::LangFileOfLocale(c.locale), c.file) << c.locale;
    // The tables beside the program, as beside the library.
    std::string text;
    ASSERT_TRUE(webctl::ReadLangFile(WEBCTL_LANG_DIR "/LangStringCn.xml", webctl::kStrNoCamera, &text));
    EXPECT_EQ(text, "请指定摄像机");
    ASSERT_TRUE(webctl::ReadLangFile(WEBCTL_LANG_DIR "/LangStringFran.xml", webctl::kStrNoCamera, &text));
    EXPECT_EQ(text, "Aucune caméra");
    // The text for the running locale is not fixed, as it depends on the machine; it just may not
    // be empty.
    EXPECT_FALSE(webctl::LangText(webctl::kStrNoCamera).empty());
}

TEST(WebctlPropPage, ThePropertiesVerbOpensOnePageThatSaysThereAreNoneAndItsButtonClosesIt) {
    // Set before the control is made, because the captions compared below are the English ones.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    CoInitialize(nullptr);
    HWND host = MakeHost(200, 150);
    CSink sink;
    webctl::CWebctlCtrl* ctrl = PlaceControl(host, 200, 150, &sink);
    ASSERT_NE(ctrl, nullptr);
    // The verb opens the page without a window or a rectangle from the caller.
    EXPECT_EQ(ctrl->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, nullptr), S_OK);
    HWND page = corvane::uitk::FindWindowByClassOrTitle("WebctlPropPage", nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(corvane::uitk::GetText(page, "CaptionLabel"), "General");
    EXPECT_EQ(corvane::uitk::GetText(page, "NoteLabel"), "This control has no properties to set.");
    EXPECT_EQ(corvane::uitk::GetText(page, "OKBtn"), "OK");
    if (const char* shot = getenv("WEBCTL_PROP_PAGE_PNG")) corvane::uitk::Snapshot(page, shot);
    // A second Properties verb brings the same page forward.
    EXPECT_EQ(ctrl->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, nullptr), S_OK);
    // The same window handle shows that the page was brought forward and not made anew.
    EXPECT_EQ(corvane::uitk::FindWindowByClassOrTitle("WebctlPropPage", nullptr), page);
    ASSERT_TRUE(corvane::uitk::Click(page, "OKBtn"));
    // The page may close by way of messages after the click has returned, so the wait pumps them
    // until the window is gone.
    EXPECT_TRUE(corvane_test::WaitUntil([&] {
        corvane::uitk::PumpMessages();
        return !IsWindow(page);
    }));
    // Open again, then the control goes first: the page goes with it.
    EXPECT_EQ(ctrl->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, nullptr), S_OK);
    page = corvane::uitk::FindWindowByClassOrTitle("WebctlPropPage", nullptr);
    ASSERT_NE(page, nullptr);
    // The page holds a callback into whoever opened it, so it may not outlive the control. Close
    // or the Release after it has to take the window down, without a pump in between.
    ctrl->Close(OLECLOSE_NOSAVE);
    ctrl->Release();
    EXPECT_FALSE(IsWindow(page));
    DestroyWindow(host);
    CoUninitialize();
    unsetenv("LC_ALL");
}

// A local recording of window 1 against the simulated NVR's clip: the file is a record file
// that ffprobe reads as H.264 video; a second start, or a name that leaves the folder, fails.
TEST(WebctlRecord, TheWindowsStreamIsRecordedToAnAsfFileInTheVideosFolder) {
    CTempDir dir("webctl_record");
    const std::string videos = dir.File("Videos");
    // The folder has to exist for the listing below, which would throw on a missing one.
    std::filesystem::create_directories(videos);
    setenv("XDG_VIDEOS_DIR", videos.c_str(), 1);
    const std::string clip = dir.File("clip.h264");
    ASSERT_TRUE(codectest::MakeH264Clip(clip, 100, 160, 120, 10, 0));
    CPeerProcess sim;
    const uint16_t port = corvane_test::FreeTcpPort();
    ASSERT_TRUE(
        sim.Start({NVRSIM_PROGRAM, "--port", std::to_string(port), "--clip", clip, "160x120"}, dir.File("nvrsim.log")));
    ASSERT_TRUE(corvane_test::WaitPortAccepts(port));
    CoInitialize(nullptr);
    HWND host = MakeHost(320, 240);
    CSink sink;
    webctl::CWebctlCtrl* ctrl = PlaceControl(host, 320, 240, &sink);
    ASSERT_NE(ctrl, nullptr);
    auto call = [&](const char* method, const std::string& json) {
        CVariant r;
        EXPECT_EQ(corvane::com::InvokeByName(ctrl, method, {CVariant(json)}, &r), S_OK) << method;
        return r.vt == VT_BSTR && r.bstrVal ? corvane::com::Utf8FromBstr(r.bstrVal) : std::string("<none>");
    };
    std::smatch m;
    const std::string login = call("NVR_Login", "{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port) +
                                                    ",\"username\":\"admin\",\"password\":\"admin123\"}");
    ASSERT_TRUE(std::regex_match(login, m, std::regex(R"(\{"retcode":0,"nvrid":([0-9]+)\})"))) << login;
    const std::string nvr = m[1];
    ASSERT_EQ(call("NVR_StartPreview",
                   "{\"nNvrID\":" + nvr + ",\"nDvsID\":1,\"nWndID\":1,\"bVideo\":1,\"bAudio\":0,\"bMainStream\":1}"),
              "{\"retcode\":0}");
    // The text is left open after the last key, so each call adds its own file name and the
    // closing brace.
    const std::string record = "{\"nWndID\":1,\"filepath\":\"" + videos + "\",\"filename\":";
    // The refused name leaves nothing behind: the next start in the same window succeeds. The
    // start after that finds a recording running and gets another code, 30005 instead of 30002.
    EXPECT_EQ(call("NVR_StartLocalRecord", record + "\"../gate\"}"), "{\"retcode\":30002}");
    ASSERT_EQ(call("NVR_StartLocalRecord", record + "\"gate\"}"), "{\"retcode\":0}");
    EXPECT_EQ(call("NVR_StartLocalRecord", record + "\"gate\"}"), "{\"retcode\":30005}");
    std::string file;
    // The recording grows while the control works, so messages are pumped during the wait. Past
    // 40000 bytes the file holds more than its opening part and is worth probing; the extension
    // keeps other files of the folder out.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            for (const auto& e : std::filesystem::directory_iterator(videos))
                if (e.path().extension() == ".asf" && e.file_size() > 40000) file = e.path();
            return !file.empty();
        },
        20000))
        << "no recording grew in " << videos;
    // The window's number goes over as text here, not as a LONG, and is accepted. The file is
    // closed by this call, so it has to come before the probe.
    EXPECT_EQ(call("NVR_StopLocalRecord", "1"), "{\"retcode\":0}");
    const std::string probe = dir.File("probe.txt");
    // With -count_frames ffprobe reads through the whole stream and counts what it decodes, so the
    // number does not rest on what the file's header says.
    ASSERT_TRUE(
        codectest::Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                       "stream=codec_name,width,height,nb_read_frames -of default=nw=1 '" +
                       file + "' > '" + probe + "'"));
    const std::string out = ReadAll(probe);
    EXPECT_NE(out.find("codec_name=h264"), std::string::npos) << out;
    EXPECT_NE(out.find("width=160"), std::string::npos) << out;
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(out, frames, std::regex("nb_read_frames=([0-9]+)"))) << out;
    // How much was recorded depends on timing, so 10 frames is a lower bound and not an expected
    // count.
    EXPECT_GE(std::stoi(frames[1]), 10) << out;
    ctrl->Close(OLECLOSE_NOSAVE);
    ctrl->Release();
    DestroyWindow(host);
    CoUninitialize();
    unsetenv("XDG_VIDEOS_DIR");
}

}  // namespace
