// Request framing, reply status, the login document and the buffer pools, with request
// texts written out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "camsdk/cgi/cam_xml.h"
#include "camsdk/cgi/cgi_image.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/cgi_system.h"
#include "camsdk/cgi/xml_rw.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

using namespace camsdk;

// The comparison is byte for byte, so the order, spacing and spelling of the header lines are all
// part of what is expected. A length of 0 leaves the Content-Length line out.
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

// The blank at the end of the path is kept, which is why two blanks stand before HTTP/1.1. The
// length 4 is that of "<a/>", and the body follows the blank line directly.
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

// A line break in the path would let it add a header line of its own, so the build fails. In the
// 64-byte block the first three lines already take 57 bytes (18 + 15 + 24), and the Content-Type
// line no longer fits.
TEST(Framing, RefusesLineBreaksAndTextsThatDoNotFit) {
    char block[1024];
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x\r\nEvil: 1", block, sizeof block, "GET", 0));
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x", nullptr, 0, "GET", 0));
    char small[64];
    EXPECT_FALSE(cginormal::Build_HttpHeader("//x", small, sizeof small, "GET", 0));
}

// The declared length covers more than the file: 1000000 bytes of file plus 219 for the part head
// and the closing line give 1000219. The 57 compared characters are the whole request line with
// its line break.
TEST(Framing, UploadHeadDeclaresPartHeadFileAndClosingLine) {
    char block[1024];
    ASSERT_TRUE(cginormal::Build_HttpHeader_Upload(block, sizeof block, 1000000));
    EXPECT_NE(nullptr, strstr(block, "Content-Length: 1000219\r\n\r\n--LcByLsvTIi7HaPz_A0X54Jkq2x1QQpBKQSZ\r\n"));
    EXPECT_EQ(0, strncmp(block, "POST //vxsapi//system//upgrade//uploadfromfile HTTP/1.1\r\n", 57));
}

// The rows fix an order of precedence: the exact success line first, then a statuscode other than
// 0 from the body, then the number in the status line, and kStatusUnreadable when there is no such
// number either.
TEST(Framing, ResponseStatusTable) {
    struct {
        const char* reply;
        int status;
    } cases[] = {
        // "HTTP/1.1 200 OK" is success whatever its body says.
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus><statuscode>40</statuscode></responsestatus>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus><statuscode>0</statuscode></responsestatus>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n<responsestatus/>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n<capinfo/>", 1},
        {"HTTP/1.1 200 OK\r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\n\r\n\xff\xd8 picture bytes", 1},
        // Otherwise the camera's statuscode, 1 being success as well.
        {"HTTP/1.1 400 Bad\r\nX: y\r\n\r\n<responsestatus><statuscode>40</statuscode></responsestatus>", 40},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus><statuscode>1</statuscode></responsestatus>", 1},
        // No statuscode of the camera's own (or 0): the status line's number, never 0.
        {"HTTP/1.1 400 Bad\r\n\r\n<other/>", 400},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus></responsestatus>", 400},
        {"HTTP/1.1 404 Not Found\r\n\r\n<responsestatus><statuscode>0</statuscode></responsestatus>", 404},
        {"HTTP/1.1 500 no blank line", 500},
        {"HTTP/1.1 400 Bad\r\n\r\n<responsestatus><statuscode>4", 400},  // not well-formed
        {"HTTP/1.0 200 OK\r\n\r\n", 200},                                // only the exact "HTTP/1.1 200 OK" is success
        {"garbage\r\n\r\n", cginormal::kStatusUnreadable},
        {"", cginormal::kStatusUnreadable},
    };
    // The reply is printed with a failure, since the line number is the same for all rows.
    for (auto& c : cases) EXPECT_EQ(c.status, cginormal::Check_ResponseStatus(c.reply)) << c.reply;
}

TEST(Login, DerivedValueIs44CharactersOfBase64OverTheHexDigest) {
    // MD5("admin,admin,a1b2c3d4") in hex, then Base64 of those 32 characters.
    std::string v = cgisecurity::DeriveLoginValue("admin", "admin", "a1b2c3d4");
    // Base64 turns 3 characters into 4: the 32 hex characters make 10 full groups and a rest of 2,
    // so 11 groups or 44 characters, the last one being the "=" padding.
    EXPECT_EQ("Y2Y2ZWVhYzU2YzU2NmM2MjExZWQ2OTFjZWZiZmM4YTU=", v);
    EXPECT_EQ(44u, v.size());
    EXPECT_EQ("MWRiZDY3NTQzOWI2ODMwZDkxZGNiMDcwZmEzNzY3ZTU=", cgisecurity::DeriveLoginValue("u", "p", ""));
}

// Two outputs are checked: doc receives the authentication document alone, while block receives
// the complete request, whose body carries the loginparam element as well.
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
    // The body starts after the blank line, 4 characters past where it is found.
    const char* body = strstr(block, "\r\n\r\n") + 4;
    EXPECT_NE(nullptr, strstr(block, "POST //vxsapi//security//login  HTTP/1.1\r\n"));
    EXPECT_NE(
        nullptr,
        strstr(body, "\t<loginparam  version=\"1.0\" xmlns=\"http://www.corvane.com/security/ver10/XMLSchema\"/>\n"));
    // The expected length is measured on the body actually built, so a change to the document that
    // doesn't reach the header shows up here.
    EXPECT_NE(nullptr, strstr(block, ("Content-Length: " + std::to_string(strlen(body)) + "\r\n").c_str()));
}

// The id buffer is reused on purpose from call to call: after "abc" was read, the HTML page must
// both fail and empty the buffer, so that no old id remains in it.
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
    // A longer id is cut, not refused: of 100 characters 63 stay, which with the terminator fill
    // the 64-byte buffer.
    EXPECT_EQ(63u, strlen(id));
}

// The names become the query of a GET that also has a body; 14 is the length of "<contentroot/>".
TEST(Framing, CapabilityPathAndValues) {
    CMemeryManager::Instance().Create();
    char block[2048];
    const char* names[] = {"a", "b", "c"};
    ASSERT_TRUE(cginormal::Build_SendXml_GetCap(block, sizeof block, "<contentroot/>", 3, names));
    EXPECT_EQ(0, strncmp(block, "GET //vxsapi//getcap?a=true&b=true&c=true HTTP/1.1\r\n", 52));
    EXPECT_NE(nullptr, strstr(block, "Content-Length: 14\r\n"));
    // Filled with 9 so that an entry the parser doesn't write is noticed. "TRUE" becomes 1, a
    // number is taken as it is, and the name missing from the reply becomes 0.
    int32_t values[3] = {9, 9, 9};
    EXPECT_TRUE(
        cginormal::Analvze_GetCap(names, "HTTP/1.1 200 OK\r\n\r\n<capinfo><a>TRUE</a><b>17</b></capinfo>", 3, values));
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(17, values[1]);
    EXPECT_EQ(0, values[2]);
}

// The mask has one star per character, six for "s3cret" and one for "x", and the user element
// stays readable.
TEST(Trace, PasswordElementsAreMaskedAndPercentSignsStayText) {
    std::string masked = MaskPasswords("<a><password>s3cret</password><netpassword>x</netpassword><user>u</user></a>");
    EXPECT_EQ("<a><password>******</password><netpassword>*</netpassword><user>u</user></a>", masked);
}

// The manager is a single shared instance, so whatever is taken here has to be given back before
// the end, or later tests in this process would find fewer blocks.
TEST(Buffers, LowestFreeBlockAndExhaustion) {
    CMemeryManager& m = CMemeryManager::Instance();
    m.Create();
    TBlockPair a = m.lock(3, 3);
    // Both blocks of the pair come from the same pool, so they get its two lowest free indexes.
    EXPECT_EQ(0, a.sendIndex);
    EXPECT_EQ(1, a.rcvIndex);
    m.unlock(a);
    TBlockPair b = m.lock(3, 3);
    EXPECT_EQ(0, b.sendIndex);  // the same lowest index again
    m.unlock(b);
    std::vector<int32_t> held;
    // Claim returns a negative index once the pool is empty, which ends the loop; pool 1 holds 16
    // blocks.
    for (int32_t i; (i = m.Claim(1)) >= 0;) held.push_back(i);
    EXPECT_EQ(16u, held.size());
    TBlockPair none = m.lock(1, 1);
    // An exhausted pool is reported at once by index -1, and the memory for it is null, so callers
    // have to check before writing.
    EXPECT_EQ(-1, none.sendIndex);
    EXPECT_EQ(nullptr, m.GetSendMem(none));
    m.unlock(none);  // -1 is skipped
    // Pool 2 still serves while pool 1 is used up.
    TBlockPair other = m.lock(2, 2);
    EXPECT_NE(nullptr, m.GetRcvMem(other));
    m.unlock(other);
    // Each claimed index goes back as a pair whose receive side is -1 and is therefore skipped.
    for (int32_t i : held) m.unlock(TBlockPair{i, -1, 1, 1});
    EXPECT_FALSE(m.IsBusy(1, 0));
}

namespace {
// The authentication document that the setting builders below extend. It has no line breaks, yet
// the request contains it indented, because it is parsed and printed again.
const char kAuc[] =
    "<contentroot><authenticationinfo type=\"7.0\"><username>u</username></authenticationinfo></contentroot>";
}

// The first member, 2, goes into the path as the channel; the four levels fill brightness,
// contrast, saturation and hue in that order.
TEST(Framing, SettingWriteAsTheCameraReadsIt) {
    char block[4096];
    TIpcChnColor color{2, {10, 20, 30, 40}};
    ASSERT_TRUE(cgiimage::Build_SendXml_SetColor(&color, block, sizeof block, kAuc));
    const std::string body =
        "<contentroot>\n"
        "\t<authenticationinfo type=\"7.0\">\n"
        "\t\t<username>u</username>\n"
        "\t</authenticationinfo>\n"
        "\t<colorinfo  version=\"1.0\" xmlns=\"http://www.corvane.com/ver10/XMLSchema\">\n"
        "\t\t<brightnesslevel>10</brightnesslevel>\n"
        "\t\t<contrastlevel>20</contrastlevel>\n"
        "\t\t<saturationlevel>30</saturationlevel>\n"
        "\t\t<huelevel>40</huelevel>\n"
        "\t</colorinfo>\n"
        "</contentroot>\n";
    EXPECT_EQ(
        "POST //vxsapi//image//2//color HTTP/1.1\r\n"
        "Host:ipcamera\r\n"
        "User-agent:Mozilla/4.0\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
            std::to_string(body.size()) +
            "\r\n"
            "Accept-language:zh-cn,cn\r\n"
            "Referer: camsdk\r\n"
            "Connecton:Keep-Alive\r\n\r\n" +
            body,
        std::string(block));
    // No "contentroot" to add to: nothing is built.
    EXPECT_FALSE(cgiimage::Build_SendXml_SetColor(&color, block, sizeof block, " "));
    // A null record is refused even though the authentication document is good.
    EXPECT_FALSE(cgiimage::Build_SendXml_SetColor(nullptr, block, sizeof block, kAuc));
}

// Each place has its own rule. Text escapes &, < and > and leaves quotes alone; the attribute,
// printed in single quotes, escapes just the apostrophe here; in CDATA the sequence "]]>" is
// divided over two sections, the first ending after "]]" and the second starting with ">".
TEST(Framing, CallerTextsCannotAddMarkup) {
    CCamXml doc;
    TXmlNode* root = doc.AddRoot("r");
    AddNode_Str("A&B\"<x/>'", doc, root, "t");
    doc.AddAttr(root, "a", "1\"2'3");
    doc.AddCdata(root, "c", "x]]><y/>");
    EXPECT_EQ(
        "<r a='1\"2&apos;3'>\n"
        "\t<t>A&amp;B\"&lt;x/&gt;'</t>\n"
        "\t<c><![CDATA[x]]]]><![CDATA[><y/>]]></c>\n"
        "</r>\n",
        doc.Print());
    // What is printed reads back as it was given.
    CCamXml back;
    ASSERT_TRUE(back.Parse(doc.Print()));
    EXPECT_EQ("A&B\"<x/>'", CCamXml::ChildText(back.Root("r"), "t"));
}

TEST(Framing, TimeIsSentAsUniversalTimeOfTheZone) {
    // The record's time is this computer's local time; the camera receives universal time.
    setenv("TZ", "UTC0", 1);
    // Makes the C library take up the new TZ. With the zone fixed to UTC the expected times don't
    // depend on the computer running the test.
    tzset();
    char block[2048];
    struct {
        const char* zone;
        int hour;
        const char* sent;
    } cases[] = {
        {"+08:00", 8, "<time>2020-01-01T00:00:00</time>"},
        {"+05:30", 8, "<time>2020-01-01T02:30:00</time>"},
        {"-03:00", 8, "<time>2020-01-01T11:00:00</time>"},  // behind universal time, not left as it was
        {"utc", 8, "<time>2020-01-01T08:00:00</time>"},
    };
    // The zone's offset is subtracted from the hour given: 08:00 at +05:30 is sent as 02:30, and
    // 08:00 at -03:00 as 11:00. A zone of "utc" changes nothing.
    for (auto& c : cases) {
        TIpcSystemTime t{};
        snprintf(t.timezone, sizeof t.timezone, "%s", c.zone);
        t.year = 2020, t.month = 1, t.day = 1, t.hour = c.hour;
        ASSERT_TRUE(cgisystem::Build_SendXml_SetSysTimeSynChronise(&t, block, sizeof block, kAuc)) << c.zone;
        EXPECT_NE(nullptr, strstr(block, c.sent)) << c.zone << "\n" << block;
        EXPECT_EQ(0, strncmp(block, "POST /vxsapi/system/time/synchronise HTTP/1.1", 45));
    }
    // One field is wrong at a time, first month 13 and then year 1899, so each refusal can be put
    // down to that field.
    TIpcSystemTime bad{"+08:00", 2020, 13, 1, 0, 0, 0};
    EXPECT_FALSE(cgisystem::Build_SendXml_SetSysTimeSynChronise(&bad, block, sizeof block, kAuc));
    bad.month = 1, bad.year = 1899;
    EXPECT_FALSE(cgisystem::Build_SendXml_SetSysTimeSynChronise(&bad, block, sizeof block, kAuc));
}
