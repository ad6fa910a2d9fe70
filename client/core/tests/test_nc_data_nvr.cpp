#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nc_secret.h"
#include "client/core/tests/nc_data_fixture.h"

namespace {

TNvrInfo MakeNvr(uint8_t user, const char* name) {
    TNvrInfo n{};
    n.NcUserId = user;
    std::strcpy(n.AreaName, "default");
    std::strcpy(n.NvrName, name);
    std::strcpy(n.NvrUserName, "admin");
    n.IsSavNvrUserName = 1;
    std::strcpy(n.NvrPwd, "pw");
    n.IsSavNvrPwd = 1;
    std::strcpy(n.NvrAddr, "192.168.1.20");
    n.NvrPort = 6036;
    n.NvrPortRemote = 1730;
    n.IsUseSocks5 = 1;
    std::strcpy(n.Socks5Addr, "10.1.1.1");
    n.Socks5Port = 1080;
    std::strcpy(n.Socks5UserName, "su");
    std::strcpy(n.Socks5Pwd, "sp");
    std::strcpy(n.P2PServerID, "acct-1");
    return n;
}

class Nvrs : public NcDataTest {
protected:
    void SetUp() override { ASSERT_EQ(Open(m_web), NCDATA_OK); }
    std::vector<TNvrInfo> Read(const char* area = "default", uint8_t user = 1) {
        std::vector<TNvrInfo> v(128);
        uint8_t n = 0;
        EXPECT_EQ(NcDataGetNvrByArea(area, v.data(), 128, &m_data, user, &n), NCDATA_OK);
        v.resize(n);
        return v;
    }
    bool m_web = false;
};

class NvrsWeb : public Nvrs {
protected:
    NvrsWeb() { m_web = true; }
};

TEST_F(Nvrs, IdsAndNamesArePerUser) {
    TNvrInfo a = MakeNvr(1, "a"), b = MakeNvr(1, "b"), c = MakeNvr(1, "c");
    ASSERT_EQ(NcDataAddNvr(&a, &m_data), NCDATA_OK);
    ASSERT_EQ(NcDataAddNvr(&b, &m_data), NCDATA_OK);
    ASSERT_EQ(NcDataAddNvr(&c, &m_data), NCDATA_OK);
    EXPECT_EQ(c.NcNvrId, 3);
    ASSERT_EQ(NcDataDelNvr(1, 2, &m_data), NCDATA_OK);
    TNvrInfo dup = MakeNvr(1, "a");
    EXPECT_EQ(NcDataAddNvr(&dup, &m_data), NCDATA_NVR_EXISTS);
    TNvrInfo other = MakeNvr(2, "a");
    ASSERT_EQ(NcDataAddNvr(&other, &m_data), NCDATA_OK);
    EXPECT_EQ(other.NcNvrId, 1);
    TNvrInfo d = MakeNvr(1, "d");
    ASSERT_EQ(NcDataAddNvr(&d, &m_data), NCDATA_OK);
    EXPECT_EQ(d.NcNvrId, 2);
    TNvrInfo unnamed = MakeNvr(1, "");
    EXPECT_EQ(NcDataAddNvr(&unnamed, &m_data), NCDATA_BAD_ARG);
}

TEST_F(Nvrs, AllIdsInUseAreReported) {
    TNvrInfo n = MakeNvr(1, "x");
    for (int i = 1; i <= 255; ++i) {
        n.NcNvrId = static_cast<uint8_t>(i);
        std::snprintf(n.NvrName, sizeof n.NvrName, "n%d", i);
        ASSERT_EQ(NcDataInsertNvr(&n, &m_data), NCDATA_OK);
    }
    TNvrInfo more = MakeNvr(1, "more");
    EXPECT_EQ(NcDataAddNvr(&more, &m_data), NCDATA_NVRS_FULL);
}

TEST_F(Nvrs, RecordsRoundTripWithPasswordsProtectedOnDisk) {
    TNvrInfo n = MakeNvr(1, "hall");
    ASSERT_EQ(NcDataAddNvr(&n, &m_data), NCDATA_OK);
    std::vector<TNvrInfo> v = Read();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(std::memcmp(&v[0], &n, sizeof n), 0);
    EXPECT_TRUE(NcSecretIsProtected(Text("select NvrPwd from NvrTable")));
    EXPECT_TRUE(NcSecretIsProtected(Text("select Socks5Pwd from NvrTable")));
    EXPECT_EQ(Text("select NvrAddrRemote from NvrTable"), " ");
    EXPECT_TRUE(Read("other").empty());
}

TEST_F(Nvrs, TextsThatBeginWithASpaceReadBackIntact) {
    TNvrInfo n = MakeNvr(1, " hall");
    std::strcpy(n.NvrUserName, " op");
    std::strcpy(n.NvrAddr, "  10.0.0.1");
    std::strcpy(n.Socks5UserName, " ");  // a lone space is the stored form of an empty text
    ASSERT_EQ(NcDataAddNvr(&n, &m_data), NCDATA_OK);
    const TNvrInfo back = Read()[0];
    EXPECT_STREQ(back.NvrName, " hall");
    EXPECT_STREQ(back.NvrUserName, " op");
    EXPECT_STREQ(back.NvrAddr, "  10.0.0.1");
    EXPECT_STREQ(back.Socks5UserName, "");
}

TEST_F(Nvrs, UnkeptLoginIsNotStored) {
    TNvrInfo n = MakeNvr(1, "hall");
    n.IsSavNvrPwd = 0;
    n.IsSavNvrUserName = 0;
    ASSERT_EQ(NcDataAddNvr(&n, &m_data), NCDATA_OK);
    EXPECT_EQ(Text("select NvrPwd || NvrUserName from NvrTable"), "  ");
    TNvrInfo back = Read()[0];
    EXPECT_STREQ(back.NvrPwd, "");
    EXPECT_STREQ(back.NvrUserName, "");
    // Saving keeps empty texts empty.
    back.IsSavNvrPwd = 1;
    std::strcpy(back.NvrPwd, "new");
    back.P2PServerID[0] = '\0';
    ASSERT_EQ(NcDataSaveNvr(&back, &m_data), NCDATA_OK);
    EXPECT_EQ(Text("select '[' || P2PServerID || ']' from NvrTable"), "[]");
    EXPECT_STREQ(Read()[0].NvrPwd, "new");
    back.NcNvrId = 0;
    EXPECT_EQ(NcDataSaveNvr(&back, &m_data), NCDATA_BAD_ARG);
}

TEST_F(Nvrs, PasswordUnderAnotherKeyReadsAsEmpty) {
    TNvrInfo n = MakeNvr(1, "hall");
    ASSERT_EQ(NcDataAddNvr(&n, &m_data), NCDATA_OK);
    std::string key = NcSecretKeyFile();
    corvane_test::CTempDir other;
    NcSecretSetKeyFile(other.File("k").c_str());
    TNvrInfo back = Read()[0];
    NcSecretSetKeyFile(key.c_str());
    EXPECT_STREQ(back.NvrPwd, "");
    EXPECT_STREQ(back.NvrName, "hall");
}

TEST_F(NvrsWeb, WebModeUsesTheWebTable) {
    TNvrInfo n = MakeNvr(1, "w");
    ASSERT_EQ(NcDataAddNvr(&n, &m_data), NCDATA_OK);
    EXPECT_EQ(Scalar("select count(*) from WebNvrTable"), 1);
    EXPECT_EQ(Scalar("select count(*) from sqlite_master where name = 'NvrTable'"), 0);
    EXPECT_EQ(Read().size(), 1u);
}

}  // namespace
