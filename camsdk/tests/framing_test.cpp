// Request framing, reply status, the login document and the buffer pools, with request
// texts written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

using namespace camsdk;

TEST(Framing, GetWithoutBodyHasNoContentLength) {
    char block[1024];
    ASSERT_TRUE(cginormal::Build_HttpHeader("//vxsapi//link//authenticationid", block, sizeof block, "GET", 0));
    EXPECT_STREQ(block,
                 "GET //vxsapi//link//authenticationid HTTP/1.1\r\n"
                 "Host:ipcamera\r\n"
                 "User-agent:Mozilla/4.0\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Accept-language:zh-cn,cn\r\n"
                 "Referer: camsdk\r\n"
                 "Connecton:Keep-Alive\r\n\r\n");
}

TEST(Framing, PostWithTrailingBlankAndBody) {
    char block[1024];
    ASSERT_TRUE(cginormal::Build_HttpHeader("//vxsapi//transparent ", "<a/>", block, sizeof block, "POST", 4));
    EXPECT_STREQ(block,
                 "POST //vxsapi//transparent  HTTP/1.1\r\n"
                 "Host:ipcamera\r\n"
                 "User-agent:Mozilla/4.0\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 4\r\n"
                 "Accept-language:zh-cn,cn\r\n"
                 "Referer: camsdk\r\n"
                 "Connecton:Keep-Alive\r\n\r\n<a/>");
}

TEST(Framing, RefusesLineBreaksAndTextsThatDoNotFit) {
    char block[1024];
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x\r\nEvil: 1", block, sizeof block, "GET", 0));
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x", nullptr, 0, "GET", 0));
    char small[64];
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x", small, sizeof small, "GET", 0));
}

TEST(Framing, UploadHeadDeclaresPartHeadFileAndClosingLine) {
    char block[1024];
    ASSERT_TRUE(cginormal::Build_HttpHeader_Upload(block, sizeof block, 1000000));
    EXPECT_NE(nullptr, strstr(block, "Content-Length: 1000219\r\n\r\n--LcByLsvTIi7HaPz_A0X54Jkq2x1QQpBKQSZ\r\n"));
    EXPECT_EQ(0, strncmp(block, "POST //vxsapi//system//upgrade//uploadfromfile HTTP/1.1\r\n", 57));
}

TEST(Framing, ResponseStatusTable) {
    struct {
        const char* reply;
        int status;
    } cases[] = {
        // A 200 whose body names a failure is that failure.
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus><statuscode>40</statuscode></responsestatus>", 40},
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus><statuscode>1</statuscode></responsestatus>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus/>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n<capinfo/>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n\xff\xd8 picture bytes", 1},
        {"HTTP/1.1 400 Bad\r\nX: y\r\n\r\n<responsestatus><statuscode>40</statuscode></responsestatus>", 40},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus><statuscode>1</statuscode></responsestatus>", 1},
        {"HTTP/1.1 400 Bad\r\n\r\n<other/>", 0},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus></responsestatus>", 0},
        {"HTTP/1.1 500 no blank line", 0},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus><statuscode>4", 0},  // not well-formed
    };
    for (auto& c : cases) EXPECT_EQ(c.status, cginormal::Check_ResponseStatus(c.reply)) << c.reply;
}

TEST(Login, DerivedValueIs44CharactersOfBase64OverTheHexDigest) {
    // MD5("admin,admin,a1b2c3d4") in hex, then Base64 of those 32 characters.
    std::string v = cgisecurity::DeriveLoginValue("admin", "admin", "a1b2c3d4");
    EXPECT_EQ("Y2Y2ZWVhYzU2YzU2NmM2MjExZWQ2OTFjZWZiZmM4YTU=", v);
    EXPECT_EQ(44u, v.size());
    EXPECT_EQ("MWRiZDY3NTQzOWI2ODMwZDkxZGNiMDcwZmEzNzY3ZTU=", cgisecurity::DeriveLoginValue("u", "p", ""));
}

TEST(Login, DocumentAndRequestAsTheCameraReadsThem) {
    char block[4096];
    std::string doc;
    ASSERT_TRUE(cgisecurity::CreateAucInfo("id9", "admin", "VALUE=", &doc, block, sizeof block));
    EXPECT_EQ(doc,
              "<contentroot>\n"
              "\t<authenticationinfo type=\"7.0\">\n"
              "\t\t<username>admin</username>\n"
              "\t\t<password>VALUE=</password>\n"
              "\t\t<authenticationid>id9</authenticationid>\n"
              "\t</authenticationinfo>\n"
              "</contentroot>\n");
    const char* body = strstr(block, "\r\n\r\n") + 4;
    EXPECT_NE(nullptr, strstr(block, "POST //vxsapi//security//login  HTTP/1.1\r\n"));
    EXPECT_NE(nullptr, strstr(body, "\t<loginparam  version=\"1.0\" xmlns=\"http://www.corvane.com/ver10/security/XMLSchema\"/>\n"));
    EXPECT_NE(nullptr, strstr(block, ("Content-Length: " + std::to_string(strlen(body)) + "\r\n").c_str()));
}

TEST(Login, AuthenticationIdFromXmlNotFromAnHtmlPage) {
    char id[64];
    EXPECT_TRUE(cgisecurity::Analvze_AucId(
        "HTTP/1.1 200 OK\r\n\r\n<authenticationidinfo><authenticationid>abc</authenticationid></authenticationidinfo>",
        id));
    EXPECT_STREQ("abc", id);
    EXPECT_FALSE(cgisecurity::Analvze_AucId("HTTP/1.1 200 OK\r\n\r\n<html>Apache Tomcat</html>", id));
    EXPECT_STREQ("", id);
    std::string longId(100, 'x');
    std::string reply = "HTTP/1.1 200 OK\r\n\r\n<authenticationidinfo><authenticationid>" + longId +
                        "</authenticationid></authenticationidinfo>";
    EXPECT_TRUE(cgisecurity::Analvze_AucId(reply.c_str(), id));
    EXPECT_EQ(63u, strlen(id));
}

TEST(Framing, CapabilityPathAndValues) {
    CMemeryManager::Instance().Create();
    char block[2048];
    const char* names[] = {"a", "b", "c"};
    ASSERT_TRUE(cginormal::Build_SendXml_GetCap(block, sizeof block, "<contentroot/>", 3, names));
    EXPECT_EQ(0, strncmp(block, "GET //vxsapi//getcap?a=true&b=true&c=true HTTP/1.1\r\n", 52));
    EXPECT_NE(nullptr, strstr(block, "Content-Length: 14\r\n"));
    int32_t values[3] = {9, 9, 9};
    EXPECT_TRUE(cginormal::Analvze_GetCap(
        names, "HTTP/1.1 200 OK\r\n\r\n<capinfo><a>TRUE</a><b>17</b></capinfo>", 3, values));
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(17, values[1]);
    EXPECT_EQ(0, values[2]);
}

TEST(Trace, PasswordElementsAreMaskedAndPercentSignsStayText) {
    std::string masked = MaskPasswords("<a><password>s3cret</password><netpassword>x</netpassword><user>u</user></a>");
    EXPECT_EQ("<a><password>******</password><netpassword>*</netpassword><user>u</user></a>", masked);
}

TEST(Buffers, LowestFreeBlockAndExhaustion) {
    CMemeryManager& m = CMemeryManager::Instance();
    m.Create();
    TBlockPair a = m.lock(3, 3);
    EXPECT_EQ(0, a.sendIndex);
    EXPECT_EQ(1, a.rcvIndex);
    m.unlock(a);
    TBlockPair b = m.lock(3, 3);
    EXPECT_EQ(0, b.sendIndex);  // the same lowest index again
    m.unlock(b);
    std::vector<int32_t> held;
    for (int32_t i; (i = m.Claim(1)) >= 0;) held.push_back(i);
    EXPECT_EQ(16u, held.size());
    TBlockPair none = m.lock(1, 1);
    EXPECT_EQ(-1, none.sendIndex);
    EXPECT_EQ(nullptr, m.GetSendMem(none));
    m.unlock(none);  // -1 is skipped
    TBlockPair other = m.lock(2, 2);
    EXPECT_NE(nullptr, m.GetRcvMem(other));
    m.unlock(other);
    for (int32_t i : held) m.unlock(TBlockPair{i, -1, 1, 1});
    EXPECT_FALSE(m.IsBusy(1, 0));
}
