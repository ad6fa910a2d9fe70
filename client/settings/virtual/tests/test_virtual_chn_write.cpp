/*
 * Runs WriteVirtualKind with lambdas standing in for the message box, the error display and the
 * NVR. A table pairs each question, answer and NVR result with the outcome and the calls it must
 * lead to. A second test leaves hooks of the writer unset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/settings/virtual/virtual_chn_write.h"

namespace {

// These are the values of the Win32 button codes IDYES and IDNO.
constexpr int kYes = 6, kNo = 7;

TEST(VirtualKindWrite, TheQuestionComesFirstAndARefusedWriteIsShown) {
    struct Case {
        const char* what;
        int question;
        int answer;
        int result;
        EKindWrite want;
        std::vector<int> asked;
        std::vector<int> shown;
        int writes;
    };
    // The first row has no question but the answer No, so its Written result shows that the answer
    // counts only after a question.
    const Case cases[] = {
        {"nothing to ask", 0, kNo, 0, EKindWrite::Written, {}, {}, 1},
        {"asked and agreed", 11741, kYes, 0, EKindWrite::Written, {11741}, {}, 1},
        {"asked and declined", 11739, kNo, 0, EKindWrite::Declined, {11739}, {}, 0},
        {"refused by the NVR", 0, kYes, 22, EKindWrite::Failed, {}, {22}, 1},
        {"agreed, then refused", 11741, kYes, 5, EKindWrite::Failed, {11741}, {5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> asked, shown;
        int writes = 0;
        TKindWriter w;
        w.ask = [&](CTextNo text, UINT) { return asked.push_back(text.Number()), c.answer; };
        w.failed = [&](int rc) { shown.push_back(rc); };
        // Both outputs are filled even when a refusal such as 22 is returned, so the checks on
        // restart and preview below show that WriteVirtualKind holds them back.
        w.setCfg = [&](uint8_t kind, const void* data, uint16_t len, uint32_t* restart, uint8_t* preview) {
            ++writes;
            EXPECT_EQ(kind, 2);
            EXPECT_EQ(std::string(static_cast<const char*>(data), len), "abc");
            *restart = 1;
            *preview = 1;
            return c.result;
        };
        uint32_t restart = 0;
        uint8_t preview = 0;
        EXPECT_EQ(WriteVirtualKind(w, {2, "abc", 3, c.question ? TextNo(c.question) : CTextNo()}, &restart, &preview),
                  c.want);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(writes, c.writes);
        // Only a write the NVR took hands its answer on.
        EXPECT_EQ(restart, c.want == EKindWrite::Written ? 1u : 0u);
        EXPECT_EQ(preview, c.want == EKindWrite::Written ? 1 : 0);
    }
}

TEST(VirtualKindWrite, WithoutAWriterNothingIsClaimedWritten) {
    // With no setCfg hook and null output pointers, the call has to end as Failed and reach the
    // failed hook once.
    TKindWriter none;
    int shown = 0;
    none.failed = [&](int) { ++shown; };
    EXPECT_EQ(WriteVirtualKind(none, {0, nullptr, 0, CTextNo()}, nullptr, nullptr), EKindWrite::Failed);
    EXPECT_EQ(shown, 1);
    // A question without a box to ask it in is not taken as agreement.
    EXPECT_EQ(WriteVirtualKind(none, {0, nullptr, 0, TextNo(11741)}, nullptr, nullptr), EKindWrite::Declined);
}

}  // namespace
