// The platform's screen output, caught for the tests that check what the record-file layer says.
#pragma once

#include <mutex>
#include <string>

#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

namespace rectest {

// The screen output of the platform from the moment it is made.
class CScreen {
public:
    CScreen() {
        if (!IsOspInitd()) OspInit(0, 0, "recfile_tests");
        OspSetScreenSink(&Sink, this);
    }
    ~CScreen() { OspSetScreenSink(nullptr, nullptr); }
    // Waits until the output since the last Clear holds the text.
    bool Has(const std::string& text) {
        return corvane_test::WaitUntil(
            [&] {
                std::lock_guard<std::mutex> g(m_lock);
                return m_text.find(text) != std::string::npos;
            },
            10000);
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_text.clear();
    }

private:
    static void Sink(const char* text, u32 length, void* ctx) {
        auto* self = static_cast<CScreen*>(ctx);
        std::lock_guard<std::mutex> g(self->m_lock);
        self->m_text.append(text, length);
    }
    std::mutex m_lock;
    std::string m_text;
};

}  // namespace rectest
