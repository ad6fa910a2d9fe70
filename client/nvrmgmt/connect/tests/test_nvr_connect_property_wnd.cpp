// The connection property window headless: what the operator types reaches the record only
// when every check passes; a bad entry is refused with its message and the window stays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/nvrmgmt/connect/nvr_connect_property_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/ip_address.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TNvrInfo StoredNvr() {
    TNvrInfo r{};
    std::strcpy(r.NvrName, "Depot");
    std::strcpy(r.NvrUserName, "admin");
    r.IsSavNvrUserName = 1;
    std::strcpy(r.NvrAddrRemote, "192.168.1.20");
    r.NvrPortRemote = 1730;
    r.DefaultLoginMode = 1;
    return r;
}

class ConnectProperty : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void Open(const TNvrInfo& record = StoredNvr(), int mode = CNvrConnectPropertyWnd::kModeProperties) {
        TConnectPropertyEnv env;
        env.apply = [this](const TNvrInfo& r) {
            applied.push_back(r);
            return true;
        };
        env.rename = [this](const std::string& from, const std::string& to) { renamed = from + ">" + to; };
        env.resolve = [this](const std::string& host) {
            resolved.push_back(host);
            return host == "unknown.test" ? std::string() : std::string("127.0.0.1");
        };
        env.serviceHost = "dynpoint.test";
        env.add = [this](const TNvrInfo& r) {
            applied.push_back(r);
            return addResult;
        };
        env.added = [this](int ins) { added.push_back(ins); };
        env.login = [this](const std::string& user, const std::string& pwd) { login = user + "/" + pwd; };
        env.closed = [this](CNvrConnectPropertyWnd*) { closed = true; };
        auto* w = new CNvrConnectPropertyWnd(mode, record, std::move(env));
        h = w->Create(nullptr, "NVRConnectPropertyWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
    void Type(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit));
        ua::EraseText(h, edit);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    // The IPv4 field holds only what is typed: backspaces walk back to its first number.
    void TypeIp(const std::string& dotted, const char* field = "ncRemoteIPEdit") {
        ASSERT_TRUE(ua::Click(h, field));
        for (int i = 0; i < 16; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(dotted);
        ua::PumpMessages();
    }
    // Clicks OK; the text of the message box that came (closed again), "" when none came.
    std::string OkMessage() {
        EXPECT_TRUE(uikittest::QueueClick(h, "ncOKbtn"));
        uikittest::CBoxAnswerer box(h, {"IDOK_ONE"});
        box.Looks(1);
        ua::PumpMessages();
        return box.Text();
    }
    bool Focused(const char* name) {
        CPaintManagerUI* pm = ua::ManagerOf(h);
        return pm && pm->GetFocus() && pm->GetFocus()->GetName() == name;
    }

    HWND h = nullptr;
    std::vector<TNvrInfo> applied;
    std::vector<std::string> resolved;
    std::string renamed;
    bool closed = false;
    int addResult = 7;
    std::vector<int> added;
    std::string login;
};

TEST_F(ConnectProperty, OkSavesWhatWasTypedAndRenamesTheNvr) {
    Open();
    EXPECT_EQ(ua::GetText(h, "ncNameEdit"), "Depot");
    EXPECT_EQ(ua::GetText(h, "ncUserNameEdit"), "admin");
    EXPECT_TRUE(ua::IsSelected(h, "ncRemoteIPRadio"));
    EXPECT_FALSE(ua::IsEnabled(h, "ncRemoteURLEdit"));
    Type("ncNameEdit", "Depot North");
    Type("ncUserNameEdit", " operator ");
    Type("ncPasswordEdit", "s3cret");
    ASSERT_TRUE(ua::Click(h, "ncAutoConnect"));
    TypeIp("10.1.2.3");
    Type("ncRemotePortEdit", "8000");
    EXPECT_EQ(OkMessage(), "");
    ASSERT_EQ(applied.size(), 1u);
    const TNvrInfo& r = applied[0];
    EXPECT_STREQ(r.NvrName, "Depot North");
    EXPECT_STREQ(r.NvrUserName, "operator");
    EXPECT_STREQ(r.NvrPwd, "s3cret");
    EXPECT_EQ(r.IsSavNvrPwd, 1) << "connecting at start remembers the password";
    EXPECT_EQ(r.IsAutoConnect, 1);
    EXPECT_EQ(r.AddrTypeRemote, 0);
    EXPECT_STREQ(r.NvrAddrRemote, "10.1.2.3");
    EXPECT_EQ(r.NvrPortRemote, 8000);
    EXPECT_EQ(renamed, "Depot>Depot North");
    EXPECT_TRUE(closed);
}

TEST_F(ConnectProperty, BadEntriesAreRefusedWithTheirTextAndTheWindowStays) {
    const struct {
        const char* name;
        std::function<void(ConnectProperty&)> enter;
        int text;
        const char* focus;
    } rows[] = {
        {"no password", [](ConnectProperty&) {}, 38076, "ncPasswordEdit"},
        {"password of 32", [](ConnectProperty& t) { t.Type("ncPasswordEdit", std::string(32, 'p')); }, 38076,
         "ncPasswordEdit"},
        {"blank name",
         [](ConnectProperty& t) {
             t.Type("ncPasswordEdit", "pw");
             t.Type("ncNameEdit", "   ");
         },
         38071, "ncNameEdit"},
        {"port 0",
         [](ConnectProperty& t) {
             t.Type("ncPasswordEdit", "pw");
             t.Type("ncRemotePortEdit", "0");
         },
         38067, "ncRemotePortEdit"},
        {"port 65536",
         [](ConnectProperty& t) {
             t.Type("ncPasswordEdit", "pw");
             t.Type("ncRemotePortEdit", "65536");
         },
         38067, "ncRemotePortEdit"},
        {"no port",
         [](ConnectProperty& t) {
             t.Type("ncPasswordEdit", "pw");
             t.Type("ncRemotePortEdit", "");
         },
         38066, "ncRemotePortEdit"},
        {"empty address",
         [](ConnectProperty& t) {
             t.Type("ncPasswordEdit", "pw");
             t.TypeIp("0.0.0.0");
         },
         38061, "ncRemoteIPEdit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        closed = false;
        Open();
        row.enter(*this);
        EXPECT_EQ(OkMessage(), LangStr(row.text));
        EXPECT_TRUE(applied.empty());
        EXPECT_FALSE(closed);
        EXPECT_TRUE(Focused(row.focus));
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, RemoteUrlGainsItsPrefixAndIsResolvedOnOk) {
    const struct {
        const char* typed;
        int text;  // 0: saved
        const char* stored;
        const char* host;  // what was resolved, "" for nothing
    } rows[] = {
        {"nvr.example.test", 0, "nvr.example.test", "nvr.example.test"},
        {"nvr. example.test:8080", 0, "nvr.example.test:8080", "nvr.example.test"},
        {"nvr.example.test:", 0, "nvr.example.test:", "nvr.example.test"},
        {"http://", 38077, "", ""},
        {"nvr.example.test:0123", 38080, "", ""},
        {"nvr.example.test:0", 38080, "", ""},
        {"nvr.example.test:123456", 38080, "", ""},
        {"unknown.test", 38080, "", "unknown.test"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        applied.clear();
        resolved.clear();
        Open();
        ASSERT_TRUE(ua::Click(h, "ncRemoteURLRadio"));
        EXPECT_FALSE(ua::IsEnabled(h, "ncRemoteIPEdit"));
        Type("ncRemoteURLEdit", row.typed);
        Type("ncPasswordEdit", "pw");  // the URL edit loses the focus
        EXPECT_EQ(ua::GetText(h, "ncRemoteURLEdit").rfind("http://", 0), 0u);
        EXPECT_EQ(OkMessage(), row.text ? LangStr(row.text) : "");
        if (row.text == 0) {
            ASSERT_EQ(applied.size(), 1u);
            EXPECT_EQ(applied[0].AddrTypeRemote, 1);
            EXPECT_STREQ(applied[0].NvrAddrRemote, row.stored);
        } else {
            EXPECT_TRUE(applied.empty());
        }
        EXPECT_EQ(resolved.empty() ? "" : resolved.back(), std::string(row.host));
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, RememberBoxesFollowEachOther) {
    const struct {
        const char* name;
        std::vector<const char*> clicks;
        bool user, pwd, autoConnect;
    } rows[] = {
        {"auto connect checks both", {"ncAutoConnect"}, true, true, true},
        {"user off clears the others", {"ncAutoConnect", "ncRememberUser"}, false, false, false},
        {"password checks the user", {"ncRememberUser", "ncRememberPsd"}, true, true, false},
        {"password off stops auto connect", {"ncAutoConnect", "ncRememberPsd"}, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        for (const char* c : row.clicks) ASSERT_TRUE(ua::Click(h, c));
        ua::PumpMessages();
        EXPECT_EQ(ua::IsSelected(h, "ncRememberUser"), row.user);
        EXPECT_EQ(ua::IsSelected(h, "ncRememberPsd"), row.pwd);
        EXPECT_EQ(ua::IsSelected(h, "ncAutoConnect"), row.autoConnect);
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, EmptyUserOrP2pIdOnlyMovesTheFocus) {
    Open();
    Type("ncUserNameEdit", "  ");
    Type("ncPasswordEdit", "pw");
    EXPECT_EQ(OkMessage(), "");
    EXPECT_TRUE(Focused("ncUserNameEdit"));
    EXPECT_EQ(ua::GetText(h, "ncUserNameEdit"), "");
    ::DestroyWindow(h);
    ua::PumpMessages();

    Open();
    Type("ncPasswordEdit", "pw");
    ASSERT_TRUE(ua::Click(h, "P2pServerIDRadio"));
    EXPECT_FALSE(ua::IsEnabled(h, "ncRemotePortEdit"));
    // A P2P entry has no second panel; an address brings it back.
    EXPECT_FALSE(ua::IsVisible(h, "setbtn"));
    ASSERT_TRUE(ua::Click(h, "ncRemoteIPRadio"));
    EXPECT_TRUE(ua::IsVisible(h, "setbtn"));
    ASSERT_TRUE(ua::Click(h, "P2pServerIDRadio"));
    EXPECT_FALSE(ua::IsVisible(h, "setbtn"));
    EXPECT_EQ(OkMessage(), "");
    EXPECT_TRUE(Focused("P2pServerID"));
    EXPECT_TRUE(applied.empty());
    Type("P2pServerID", "P2P-7781");
    EXPECT_EQ(OkMessage(), "");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].AddrTypeRemote, 2);
    EXPECT_STREQ(applied[0].P2PServerID, "P2P-7781");
    EXPECT_TRUE(resolved.empty()) << "a P2P id is not resolved as an address";
}

TEST_F(ConnectProperty, AnAddressOnTheDynamicDnsServiceTakesItsPortFromTheService) {
    Open();
    Type("ncPasswordEdit", "pw");
    Type("ncRemotePortEdit", "");
    ASSERT_TRUE(ua::Click(h, "ncRemoteURLRadio"));
    Type("ncRemoteURLEdit", "http://dynpoint.test/depot");
    EXPECT_FALSE(ua::IsEnabled(h, "ncRemotePortEdit"));
    EXPECT_FALSE(ua::IsEnabled(h, "ncAutoConnect"));
    // No port from the service: OK opens the port edit once and the window stays.
    EXPECT_EQ(OkMessage(), "");
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(ua::IsEnabled(h, "ncRemotePortEdit"));
    Type("ncRemotePortEdit", "8000");
    EXPECT_EQ(OkMessage(), "");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_STREQ(applied[0].NvrAddrRemote, "dynpoint.test/depot");
    EXPECT_EQ(applied[0].NvrPortRemote, 8000);
    EXPECT_EQ(applied[0].IsAutoConnect, 0) << "an address on the service is not connected at start";
}

TEST_F(ConnectProperty, AnNvrReachedLocallyKeepsItsLocalAddressAndChecksItsPort) {
    TNvrInfo local{};
    std::strcpy(local.NvrName, "Depot");
    std::strcpy(local.NvrUserName, "admin");
    local.IsSavNvrUserName = 1;
    std::strcpy(local.NvrAddr, "127.0.0.1");
    local.NvrPort = 5000;
    const struct {
        const char* name;
        const char* ip;  // typed into the local field, null: left as stored
        const char* port;
        int text;  // 0: saved
    } rows[] = {
        {"new port", nullptr, "6000", 0}, {"new address", "10.0.0.7", "5000", 0},   {"port 0", nullptr, "0", 38065},
        {"no port", nullptr, "", 38064},  {"no address", "0.0.0.0", "5000", 38062},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        Open(local);
        EXPECT_TRUE(ua::IsVisible(h, "ncLocalLabel1"));
        EXPECT_FALSE(ua::IsVisible(h, "ncRemoteIPEdit"));
        Type("ncPasswordEdit", "pw");
        ASSERT_TRUE(ua::Click(h, "setbtn"));
        ua::PumpMessages();
        EXPECT_TRUE(ua::IsSelected(h, "ncCheckBtnLocalLogin"));
        if (row.ip) TypeIp(row.ip, "ncRadioEditIP");
        Type("ncRadioEditPort", row.port);
        ASSERT_TRUE(ua::Click(h, "ncReturnbtn"));
        EXPECT_EQ(OkMessage(), row.text ? LangStr(row.text) : "");
        if (row.text == 0) {
            ASSERT_EQ(applied.size(), 1u);
            EXPECT_EQ(applied[0].DefaultLoginMode, 0);
            EXPECT_STREQ(applied[0].NvrAddr, row.ip ? row.ip : "127.0.0.1");
            EXPECT_EQ(applied[0].NvrPort, std::stoi(row.port));
            EXPECT_STREQ(applied[0].NvrAddrRemote, "") << "an empty remote field stays empty";
        } else {
            EXPECT_TRUE(applied.empty());
            EXPECT_TRUE(ua::IsVisible(h, "AdvanceSettingPanel")) << "the refusal shows the local address";
        }
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, AProxyIsTakenOnlyWithItsAddressPortUserAndPassword) {
    const struct {
        const char* name;
        const char *ip, *port, *user, *pwd;
        int text;  // 0: saved
    } rows[] = {
        {"complete", "10.9.8.7", "1080", "relay", "relaypw", 0},
        {"no address", "0.0.0.0", "1080", "relay", "relaypw", 38070},
        {"no port", "10.9.8.7", "", "relay", "relaypw", 38068},
        {"port 0", "10.9.8.7", "0", "relay", "relaypw", 38069},
        {"blank user", "10.9.8.7", "1080", "  ", "relaypw", 38078},
        {"no password", "10.9.8.7", "1080", "relay", "", 38079},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        Open();
        Type("ncPasswordEdit", "pw");
        ASSERT_TRUE(ua::Click(h, "setbtn"));
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "ncCheckBtnUseOther"));
        EXPECT_FALSE(ua::IsEnabled(h, "ncCheckBtnLocalLogin")) << "a proxy is for the remote address";
        TypeIp(row.ip, "UseOtherServerEdit");
        Type("UseOtherPortEdit", row.port);
        Type("UseOtherUserNameEdit", row.user);
        Type("UseOtherPasswordEdit", row.pwd);
        ASSERT_TRUE(ua::Click(h, "ncReturnbtn"));
        ua::PumpMessages();
        EXPECT_EQ(OkMessage(), row.text ? LangStr(row.text) : "");
        if (row.text == 0) {
            ASSERT_EQ(applied.size(), 1u);
            const TNvrInfo& r = applied[0];
            EXPECT_EQ(r.IsUseSocks5, 1);
            EXPECT_STREQ(r.Socks5Addr, "10.9.8.7");
            EXPECT_EQ(r.Socks5Port, 1080);
            EXPECT_STREQ(r.Socks5UserName, "relay");
            EXPECT_STREQ(r.Socks5Pwd, "relaypw");
        } else {
            EXPECT_TRUE(applied.empty());
            EXPECT_TRUE(ua::IsVisible(h, "AdvanceSettingPanel"));
        }
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, ANewNvrIsStoredThenShownAndARefusedOrFailedStoreKeepsTheWindow) {
    const struct {
        const char* name;
        int mode;
        int result;  // what storing the NVR gives
        int text;    // 0: no message
        bool shown;
    } rows[] = {
        {"added", CNvrConnectPropertyWnd::kModeAdd, 7, 0, true},
        {"added into an area", CNvrConnectPropertyWnd::kModeAddToArea, 12, 0, true},
        {"refused by the tree", CNvrConnectPropertyWnd::kModeAdd, CNvrConnectPropertyWnd::kAddRefused, 0, false},
        {"store failed", CNvrConnectPropertyWnd::kModeAddToArea, 251, 63120, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        added.clear();
        renamed.clear();
        closed = false;
        addResult = row.result;
        Open(CNvrConnectPropertyWnd::NewNvrRecord(), row.mode);
        EXPECT_EQ(ua::GetText(h, "ncNameEdit"), "");
        EXPECT_EQ(ua::GetText(h, "ncRemotePortEdit"), "1730");
        EXPECT_TRUE(ua::IsSelected(h, "ncRemoteIPRadio"));
        EXPECT_TRUE(ua::IsVisible(h, "ncRemoteIPEdit")) << "a new NVR is reached by its remote address";
        Type("ncNameEdit", "Yard");
        Type("ncUserNameEdit", "admin");
        Type("ncPasswordEdit", "admin123");
        TypeIp("127.0.0.1");
        Type("ncRemotePortEdit", "5100");
        EXPECT_EQ(OkMessage(), row.text ? LangStr(row.text) : "");
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_STREQ(applied[0].NvrName, "Yard");
        EXPECT_STREQ(applied[0].NvrAddrRemote, "127.0.0.1");
        EXPECT_EQ(applied[0].NvrPortRemote, 5100);
        EXPECT_EQ(applied[0].DefaultLoginMode, 1);
        EXPECT_STREQ(applied[0].NvrPwd, "") << "the password is kept only when asked to";
        EXPECT_EQ(added, row.shown ? std::vector<int>{row.result} : std::vector<int>{});
        EXPECT_EQ(closed, row.shown);
        EXPECT_EQ(renamed, "") << "a new NVR renames nothing";
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, TheLoginAsksForUserAndPasswordThenConnectsTheNvr) {
    TNvrInfo nvr = StoredNvr();
    nvr.IsSavNvrUserName = 0;
    nvr.NvrUserName[0] = 0;
    const struct {
        const char* name;
        const char *user, *pwd;
        const char* focus;  // null: connected
    } rows[] = {
        {"nothing typed", "", "", "ncUserNameEdit"},
        {"no password", "admin", "", "ncPasswordEdit"},
        {"no user", "", "admin123", "ncUserNameEdit"},
        {"both", "admin", "admin123", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        renamed.clear();
        login.clear();
        closed = false;
        Open(nvr, CNvrConnectPropertyWnd::kModeLogin);
        EXPECT_EQ(ua::GetText(h, "ncUserNameEdit"), "") << "a user name not kept is not shown";
        Type("ncUserNameEdit", row.user);
        Type("ncPasswordEdit", row.pwd);
        if (row.focus) {
            EXPECT_EQ(OkMessage(), LangStr(150));
            EXPECT_TRUE(Focused(row.focus));
            EXPECT_TRUE(applied.empty());
            EXPECT_EQ(login, "");
            EXPECT_FALSE(closed);
        } else {
            EXPECT_EQ(OkMessage(), "");
            ASSERT_EQ(applied.size(), 1u);
            EXPECT_EQ(applied[0].IsSavNvrUserName, 0);
            EXPECT_STREQ(applied[0].NvrPwd, "") << "the record keeps no password it was not asked to";
            EXPECT_EQ(login, "admin/admin123") << "the NVR connects with what was typed";
            EXPECT_EQ(renamed, "") << "an unchanged name is not renamed";
            EXPECT_TRUE(closed);
        }
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, AnAddressNoHostCanHaveIsRefusedAndItsFirstNumberCorrected) {
    TNvrInfo local = StoredNvr();
    local.DefaultLoginMode = 0;
    std::strcpy(local.NvrAddr, "127.0.0.1");
    local.NvrPort = 5000;
    const std::string endsBad = "Address 1 must not end in 0 or 255.";
    const struct {
        const char* name;
        const char* field;
        const char* typed;
        std::string text;
        const char* after;  // the field after the refusal
        bool panel;         // the refusal shows the second panel
    } rows[] = {
        {"remote ends in 255", "ncRemoteIPEdit", "10.0.0.255", endsBad, "10.0.0.255", false},
        {"remote multicast", "ncRemoteIPEdit", "230.1.1.1", LangStr(29079), "223.1.1.1", false},
        {"local ends in 0", "ncRadioEditIP", "192.168.1.0", endsBad, "192.168.1.0", true},
        {"local first 0", "ncRadioEditIP", "0.1.2.3", LangStr(29079), "1.1.2.3", true},
        {"proxy ends in 0", "UseOtherServerEdit", "10.9.8.0", endsBad, "10.9.8.0", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        applied.clear();
        const bool localRow = std::strcmp(row.field, "ncRadioEditIP") == 0;
        Open(localRow ? local : StoredNvr());
        Type("ncPasswordEdit", "pw");
        if (std::strcmp(row.field, "ncRemoteIPEdit") == 0) {
            TypeIp(row.typed);
        } else {
            ASSERT_TRUE(ua::Click(h, "setbtn"));
            ua::PumpMessages();
            if (!localRow) {
                ASSERT_TRUE(ua::Click(h, "ncCheckBtnUseOther"));
                Type("UseOtherPortEdit", "1080");
                Type("UseOtherUserNameEdit", "relay");
                Type("UseOtherPasswordEdit", "relaypw");
            }
            TypeIp(row.typed, row.field);
            ASSERT_TRUE(ua::Click(h, "ncReturnbtn"));
            ua::PumpMessages();
        }
        EXPECT_EQ(OkMessage(), row.text);
        EXPECT_TRUE(applied.empty());
        EXPECT_TRUE(Focused(row.field));
        EXPECT_EQ(ua::IsVisible(h, "AdvanceSettingPanel"), row.panel);
        auto* ip = dynamic_cast<CDuiIPAddress*>(ua::FindControl(h, row.field));
        ASSERT_NE(ip, nullptr);
        EXPECT_STREQ(ip->GetIPText().GetData(), row.after);
        if (::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

TEST_F(ConnectProperty, TheEditARefusalFocusesOffersItsWholeTextSoTypingReplacesIt) {
    Open();
    Type("ncPasswordEdit", "pw");
    ASSERT_TRUE(ua::Click(h, "ncRemoteURLRadio"));
    Type("ncRemoteURLEdit", "unknown.test");
    Type("ncNameEdit", "Depot");
    EXPECT_EQ(OkMessage(), LangStr(38080));
    ASSERT_TRUE(Focused("ncRemoteURLEdit"));
    ua::TypeText("http://nvr.example.test");
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(h, "ncRemoteURLEdit"), "http://nvr.example.test");
    EXPECT_EQ(OkMessage(), "");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_STREQ(applied[0].NvrAddrRemote, "nvr.example.test");
}

}  // namespace
