// End to end: the client logs in to a standalone nvrsim, asks it for its FTP account, and
// uploads the same file to that account by both clients (the plain-socket one by PORT,
// the internet-layer one in passive mode); the server then holds two identical copies and
// the simulator's request log shows the one account request with its body.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "client/ftp/ftp_cmd.h"
#include "client/ftp/ftp_session.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/dispatch/disp_names.h"
#include "testing/support/nvrsim_env.h"

namespace {

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({{}, true}));

const char kSkin[] = "<Window size=\"120,80\"><VerticalLayout name=\"body\"/></Window>";

// A window registered with the picture dispatcher: keeps the FTP account of the answer.
class AccountWnd : public uikittest::TestWnd {
public:
    AccountWnd() : TestWnd(kSkin) {}
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg == WM_NCLIB_GET_FTP_INFO_RES) {
            answers++;
            result = LOWORD(wParam);
            if (lParam) std::memcpy(account, reinterpret_cast<const void*>(lParam), sizeof account);
            NcFreeMsgBuf(lParam);
            bHandled = TRUE;
            return 0;
        }
        return TestWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    int answers = 0;
    int result = -1;
    uint8_t account[66] = {};
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Ftp>
bool SendBlocks(Ftp& ftp, const std::string& data) {
    for (size_t at = 0; at < data.size(); at += 4096) {
        const DWORD n = static_cast<DWORD>(std::min<size_t>(4096, data.size() - at));
        if (ftp.WriteFile(data.data() + at, n) != n) return false;
    }
    return true;
}

class FtpNvrsimTest : public corvane_test::CNvrSimClientTest {};

TEST_F(FtpNvrsimTest, AccountFromTheNvrTakesTheSameFileByBothClients) {
    corvane_test::CNvrSimEnv& env = *corvane_test::CNvrSimEnv::Get();
    // The NVR is reached through NAT: the windows take its mapped FTP port.
    EXPECT_EQ(Cfg()->m_pcLibData->GetThroughNat(), 1);
    IPicDisp* pic = Cfg()->m_pcManager->GetPicDisp();
    ASSERT_NE(pic, nullptr);
    AccountWnd owner;
    ASSERT_TRUE(owner.Open());
    pic->SetWnd(reinterpret_cast<uintptr_t>(owner.GetHWND()));
    uint8_t request[66] = {};
    request[0] = 0x5A;  // the request carries the caller's record as it is
    ASSERT_EQ(pic->GetFtpInfo(request), 0);
    ASSERT_TRUE(PumpUntil([&] { return owner.answers > 0; }));
    pic->UnSetWnd(reinterpret_cast<uintptr_t>(owner.GetHWND()));
    ASSERT_EQ(owner.result, 0);
    const std::string user(reinterpret_cast<const char*>(owner.account), strnlen((const char*)owner.account, 33));
    const std::string password(reinterpret_cast<const char*>(owner.account + 33),
                               strnlen((const char*)owner.account + 33, 31));
    const uint16_t port = static_cast<uint16_t>(owner.account[64] | owner.account[65] << 8);
    EXPECT_EQ(user, env.Options().ftpUser);
    EXPECT_EQ(password, env.Options().ftpPassword);
    ASSERT_EQ(port, env.FtpPort());

    std::string data(1 << 20, '\0');
    std::mt19937 random(50);
    for (char& c : data) c = static_cast<char>(random());

    CNcFtpCmd raw("127.0.0.1", user.c_str(), password.c_str(), port);
    ASSERT_TRUE(raw.Connect(0, 0));
    ASSERT_EQ(raw.OpenFileEx("/by_port.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
    ASSERT_TRUE(SendBlocks(raw, data));
    raw.Close();

    CNcFtpSession session("", "", "", port, 0);
    session.SetServerInfo("127.0.0.1", user.c_str(), password.c_str(), 1, port, 0);
    ASSERT_TRUE(session.Connect(INTERNET_OPEN_TYPE_PRECONFIG, 0));
    EXPECT_TRUE(session.Passive());
    ASSERT_EQ(session.OpenFileEx("/passive.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
    ASSERT_TRUE(SendBlocks(session, data));
    session.Close();

    for (const char* name : {"by_port.bin", "passive.bin"}) {
        SCOPED_TRACE(name);
        const std::string path = env.FtpRoot() + "/" + name;
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            std::error_code ec;
            return std::filesystem::file_size(path, ec) == data.size();
        }));
        EXPECT_TRUE(ReadAll(path) == data);
    }

    const auto asked = corvane_test::SimRequestsOf(env.RequestLog(), NC_NVR_GET_FTP_INFO_REQ);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, std::vector<uint8_t>(request, request + sizeof request));
}

}  // namespace
