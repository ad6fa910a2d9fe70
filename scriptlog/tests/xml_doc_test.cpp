#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "scriptlog/scriptlog.h"
#include "scriptlog/tests/scriptlog_test_support.h"
#include "testing/support/test_support.h"

namespace {

using scriptlog_test::ReadFile;
using scriptlog_test::Stdout;
using scriptlog_test::TempDir;
using scriptlog_test::WriteFile;

std::string Compact(void* node) {
    void* out = XMLSaveToStrOpen();
    std::string text = XMLSaveToStrProcess(node, out);
    XMLSaveToStrClose(out);
    return text;
}

TEST(XMLParseOpenFromFile, OpensAFileAndNamesTheDocumentAfterIt) {
    TempDir dir;
    WriteFile(dir / "cfg.xml", "<?xml version=\"1.0\"?>\r\n<cfg>\r\n  <item v=\"1\"/>\r\n</cfg>\r\n");
    std::string path = (dir / "cfg.xml").string();
    void* doc = XMLParseOpenFromFile(path.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(XMLGetEleName(doc)), path);
    void* item = XMLGetFirstChildElement(XMLGetRootElement(doc, "cfg"), "item");
    EXPECT_STREQ(XMLGetElementAttributes8(item, "v"), "1");
    XMLParseClose(&doc);
    EXPECT_EQ(doc, nullptr);
}

TEST(XMLParseOpenFromFile, MissingOrBrokenFilesGiveNullAndTheMessage) {
    TempDir dir;
    std::string missing = (dir / "missing.xml").string();
    void* doc = reinterpret_cast<void*>(1);
    EXPECT_EQ(Stdout([&] { doc = XMLParseOpenFromFile(missing.c_str()); }),
              "Could not load test file. Error='Failed to open file'. Exiting.\n");
    EXPECT_EQ(doc, nullptr);

    WriteFile(dir / "broken.xml", "<a><b></a>");
    std::string broken = (dir / "broken.xml").string();
    EXPECT_EQ(Stdout([&] { doc = XMLParseOpenFromFile(broken.c_str()); }),
              "Could not load test file. Error='Error reading end tag.'. Exiting.\n");
    EXPECT_EQ(doc, nullptr);

    std::string folder = (dir / "").string();
    EXPECT_TRUE(Stdout([&] { doc = XMLParseOpenFromFile(folder.c_str()); }).starts_with("Could not load"));
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(XMLParseOpenFromFile(nullptr), nullptr);
}

TEST(XMLParseOpenFromStr, BadTextsGiveNullAndTheMessage) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a><b></a>", "Error in : Error reading end tag.\n"},
        {"", "Error in : Error document empty.\n"},
        {"<a x=\"1></a>", nullptr},  // some parse error, whichever TinyXML names
        {"<a", nullptr},
        {"<a></b>", nullptr},
    };
    for (const auto& c : cases) {
        void* doc = reinterpret_cast<void*>(1);
        std::string out = Stdout([&] { doc = XMLParseOpenFromStr(c.text); });
        EXPECT_EQ(doc, nullptr) << c.text;
        if (c.message) {
            EXPECT_EQ(out, c.message);
        } else {
            EXPECT_TRUE(out.starts_with("Error in : ")) << out;
        }
    }
    EXPECT_EQ(Stdout([] { EXPECT_EQ(XMLParseOpenFromStr(nullptr), nullptr); }), "");
}

// TinyXML steps over a UTF-8 character by its lead byte's length; a text that ends inside
// one must fail as a parse error and never read past its end (ASan sees it in its build).
TEST(XMLParseOpenFromStr, TextEndingInsideAUtf8CharacterIsAParseError) {
    const char* leads[] = {"\xC3", "\xE2\x82", "\xF0", "\xF0\x9F\x98"};
    TempDir dir;
    for (const char* lead : leads) {
        // Sized exactly, so a read past the end leaves the allocation.
        const std::string text = std::string("<?xml version=\"1.0\"?><e id=\"2\">tvers") + lead;
        void* doc = reinterpret_cast<void*>(1);
        std::string out = Stdout([&] { doc = XMLParseOpenFromStr(text.c_str()); });
        EXPECT_EQ(doc, nullptr) << out;
        EXPECT_TRUE(out.starts_with("Error in : ")) << out;

        const std::string path = (dir / "cut.xml").string();
        WriteFile(path, text);
        out = Stdout([&] { doc = XMLParseOpenFromFile(path.c_str()); });
        EXPECT_EQ(doc, nullptr) << out;
        EXPECT_TRUE(out.starts_with("Could not load test file. Error='")) << out;
    }
}

std::string Nested(int depth, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

TEST(XMLParseOpenFromStr, RefusesTextsNestedBeyondTheLimit) {
    void* doc = XMLParseOpenFromStr(Nested(1000).c_str());
    EXPECT_NE(doc, nullptr);
    XMLParseClose(&doc);

    const std::string tooDeep[] = {
        Nested(1001),
        Nested(200000),
        "<r><1 \">" + Nested(1000) + "\"></r>",  // an unknown tag ends at its first '>'
        "<r><?pi \">" + Nested(1000) + "\"?></r>",
    };
    for (const auto& text : tooDeep) {
        EXPECT_EQ(Stdout([&] { doc = XMLParseOpenFromStr(text.c_str()); }), "Error in : Elements nested too deeply\n");
        EXPECT_EQ(doc, nullptr) << text.substr(0, 20);
    }
    // Many opening brackets without elements are left to the parser, and do not crash it.
    doc = XMLParseOpenFromStr(std::string(300000, '<').c_str());
    XMLParseClose(&doc);

    // Markup the parser does not nest is not counted.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "<e/>";
    const std::string shallow[] = {
        "<r>" + many + "</r>",
        "<r><!--" + Nested(2000) + "--></r>",
        "<r><![CDATA[" + Nested(2000) + "]]></r>",
        "<r a=\"" + std::string(3000, '>') + "\"><e b='<e>'/></r>",
    };
    for (size_t i = 0; i < std::size(shallow); ++i) {
        doc = XMLParseOpenFromStr(shallow[i].c_str());
        EXPECT_NE(doc, nullptr) << i;
        XMLParseClose(&doc);
    }
}

TEST(XMLParseOpenFromFile, RefusesFilesNestedBeyondTheLimit) {
    TempDir dir;
    WriteFile(dir / "deep.xml", Nested(5000));
    std::string path = (dir / "deep.xml").string();
    void* doc = nullptr;
    EXPECT_EQ(Stdout([&] { doc = XMLParseOpenFromFile(path.c_str()); }),
              "Could not load test file. Error='Elements nested too deeply'. Exiting.\n");
    EXPECT_EQ(doc, nullptr);
}

// True while some descriptor of this process is open on the file.
bool OpenHere(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path want = std::filesystem::canonical(path, ec);
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code rc;
        if (std::filesystem::read_symlink(e.path(), rc) == want) return true;
    }
    return false;
}

// The file is read once: a file that changes after the nesting check cannot bring in other
// text. The pipe gives its reader the first text; a second reading would get the second.
TEST(XMLParseOpenFromFile, ParsesTheTextItChecked) {
    TempDir dir;
    std::string path = (dir / "pipe.xml").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const std::string texts[2] = {"<first/>", Nested(5000)};
        for (int k = 0; k < 2 && !stop;) {
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails while no reader waits
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            EXPECT_EQ(write(fd, texts[k].data(), texts[k].size()), static_cast<ssize_t>(texts[k].size()));
            close(fd);
            ++k;
            // The reader is this process: the next text goes only to a new opening, once the
            // reader has seen the end and closed its own. A reader inside its open() already
            // lets a writer open the pipe, before its descriptor shows: first wait until it
            // shows (or the reader is done), then until it is closed.
            if (k < 2) corvane_test::WaitUntil([&] { return stop || OpenHere(path); }, 30000, 5);
            while (k < 2 && !stop && OpenHere(path)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    void* doc = XMLParseOpenFromFile(path.c_str());
    stop = true;
    writer.join();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(XMLGetRootElement(doc, "first"), nullptr);
    XMLParseClose(&doc);
}

// Line ends come out as the parser's file loading gives them.
TEST(XMLParseOpenFromFile, CarriageReturnsBecomeLineFeeds) {
    TempDir dir;
    WriteFile(dir / "cr.xml", "<t><![CDATA[a\rb\r\nc]]></t>\r");
    std::string path = (dir / "cr.xml").string();
    void* doc = XMLParseOpenFromFile(path.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(XMLGetElementText(XMLGetRootElement(doc, "t")), "a\nb\nc");
    XMLParseClose(&doc);
}

TEST(XMLParseClose, NullsTheHandleAndToleratesNulls) {
    void* doc = XMLParseOpenFromStr("<a/>");
    ASSERT_NE(doc, nullptr);
    XMLParseClose(&doc);
    EXPECT_EQ(doc, nullptr);
    XMLParseClose(&doc);
    XMLParseClose(nullptr);
    // The closed (now null) handle gives null results everywhere.
    EXPECT_EQ(XMLGetRootElement(doc, nullptr), nullptr);
    EXPECT_EQ(XMLGetEleName(doc), nullptr);
    EXPECT_EQ(XMLSaveToStrProcess(doc, nullptr), nullptr);
}

TEST(XMLSaveContentToFile, WritesTheIndentedForm) {
    TempDir dir;
    void* doc = XMLParseOpenFromStr("<?xml version=\"1.0\" ?><root><a x=\"1\"/><b>t</b><c><d/></c></root>");
    ASSERT_NE(doc, nullptr);
    std::string path = (dir / "out.xml").string();
    XMLSaveContentToFile(doc, path.c_str());
    EXPECT_EQ(ReadFile(path),
              "<?xml version=\"1.0\" ?>\n"
              "<root>\n"
              "    <a x=\"1\" />\n"
              "    <b>t</b>\n"
              "    <c>\n"
              "        <d />\n"
              "    </c>\n"
              "</root>\n");
    XMLSaveContentToFile(nullptr, path.c_str());
    XMLSaveContentToFile(doc, nullptr);
    XMLSaveContentToFile(XMLGetRootElement(doc, nullptr), (dir / "el.xml").c_str());  // not a document
    EXPECT_FALSE(std::filesystem::exists(dir / "el.xml"));
    XMLSaveContentToFile(doc, (dir / "no" / "such" / "dir.xml").c_str());  // failure is not reported
    XMLParseClose(&doc);
}

TEST(XMLSaveToStr, ConcatenatesCompactSerialisations) {
    void* doc = XMLParseOpenFromStr("<root>\n  <a x=\"1\">t</a>\n  <b/>\n</root>");
    void* a = XMLGetFirstChildElement(XMLGetRootElement(doc, "root"), "a");
    void* out = XMLSaveToStrOpen();
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(XMLSaveToStrProcess(a, out), "<a x=\"1\">t</a>");
    EXPECT_STREQ(XMLSaveToStrProcess(a, out), "<a x=\"1\">t</a><a x=\"1\">t</a>");
    EXPECT_EQ(XMLSaveToStrProcess(a, nullptr), nullptr);
    EXPECT_EQ(XMLSaveToStrProcess(nullptr, out), nullptr);
    XMLSaveToStrClose(out);
    XMLSaveToStrClose(nullptr);
    EXPECT_EQ(Compact(doc), "<root><a x=\"1\">t</a><b /></root>");
    XMLParseClose(&doc);
}

TEST(XMLSaveToStr, CompactFormParsesBackToTheSameTree) {
    const char* text = "<r k=\"&amp;&lt;\"><x>a &gt; b</x><y><![CDATA[raw <text>]]></y></r>";
    void* doc = XMLParseOpenFromStr(text);
    std::string once = Compact(doc);
    void* again = XMLParseOpenFromStr(once.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Compact(again), once);
    EXPECT_STREQ(XMLGetElementAttributes8(XMLGetRootElement(again, "r"), "k"), "&<");
    XMLParseClose(&doc);
    XMLParseClose(&again);
}

}  // namespace
