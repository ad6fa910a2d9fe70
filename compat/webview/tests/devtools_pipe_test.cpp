// The DevTools pipe against Debian's Chromium: answers that the host asked to hear as events
// come to the event handler under the command's name, failed ones do not come at all, and
// answers nobody waits for are dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "compat/webview/devtools_pipe.h"

namespace {

using corvane::webview::CDevToolsPipe;

struct TSeen {
    std::mutex lock;
    std::vector<std::pair<std::string, Json::Value>> events;
    int Count(const std::string& method) {
        std::lock_guard<std::mutex> lk(lock);
        int n = 0;
        for (const auto& e : events) n += e.first == method;
        return n;
    }
};

TEST(DevToolsPipe, AnswersBecomeEventsOnlyWhereAsked) {
    if (corvane::webview::FindBrowserProgram("").empty()) GTEST_SKIP() << "no browser program";
    TSeen seen;
    CDevToolsPipe pipe;
    pipe.SetEventHandler([&](const std::string& method, const Json::Value& params, const std::string&) {
        std::lock_guard<std::mutex> lk(seen.lock);
        seen.events.push_back({method, params});
    });
    ASSERT_TRUE(pipe.Start({}));
    const Json::Value none(Json::objectValue);
    ASSERT_TRUE(pipe.SendForEvent("Browser.getVersion", none, ""));
    ASSERT_TRUE(pipe.SendForEvent("No.suchMethod", none, ""));
    ASSERT_TRUE(pipe.Send("Browser.getVersion", none, ""));
    // The browser answers in order: once a later call is answered, the earlier ones are in.
    Json::Value version;
    ASSERT_TRUE(pipe.Call("Browser.getVersion", none, "", &version));
    EXPECT_EQ(seen.Count("Browser.getVersion"), 1);
    EXPECT_EQ(seen.Count("No.suchMethod"), 0);
    {
        std::lock_guard<std::mutex> lk(seen.lock);
        for (const auto& e : seen.events)
            if (e.first == "Browser.getVersion") {
                EXPECT_EQ(e.second["product"], version["product"]);
            }
    }
    pipe.Stop();
    EXPECT_FALSE(pipe.SendForEvent("Browser.getVersion", none, ""));
}

}  // namespace
