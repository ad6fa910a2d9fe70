// The e-mail page against nvrsim, driven by clicks and typing: blocks 35 and 36 show as the
// sender and the recipients; a server text goes into the domain or the address field; a
// save writes only the block that changed; the test mail is checked before it goes out and
// its answer is shown.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_mail.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

// An NVR whose pages include the e-mail page with account, sender name and SSL.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "135"}}));

// Length of the whole sender record and also of one recipient entry, so both builders and every
// tail comparison below depend on it.
constexpr size_t kRec = 398;

// Copies the characters without an end mark and without a bounds check: the target must already be
// zeroed, and the text must fit its field or it runs into the next one.
void PutText(std::vector<uint8_t>& b, size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }

// Block 35 by hand: address 0, password 128, user 160, sender 192, domain 256, port 384,
// address 386 (network order), flags 390, no-authentication byte 396.
std::vector<uint8_t> Sender(const std::string& domain, const uint8_t ip[4], uint32_t flags, uint8_t noAuth) {
    // The zero fill ends every text shorter than its field and leaves the bytes not set below at
    // zero, which matters because saves are compared with this record byte for byte.
    std::vector<uint8_t> b(kRec, 0);
    PutText(b, 0, "nvr@example.test");
    PutText(b, 128, "mailpw");
    PutText(b, 160, "nvruser");
    PutText(b, 192, "Hall NVR");
    PutText(b, 256, domain);
    // The port is stored low byte first, so 25 needs only this byte and 385 stays zero.
    b[384] = 25;
    std::memcpy(&b[386], ip, 4);
    // Only the low byte of the flags is stored; the values used here, 1 and 3, fit in it.
    b[390] = uint8_t(flags);
    b[396] = noAuth;
    return b;
}
// Block 36 holds eight entries of 398 bytes, 3184 in all, with the address at the start of each.
// Entry 1, for example, begins at byte 398. Unused entries stay zero, and a list of more than
// eight would write past the end.
std::vector<uint8_t> Recipients(const std::vector<std::string>& to) {
    std::vector<uint8_t> b(kRec * 8, 0);
    for (size_t i = 0; i < to.size(); ++i) PutText(b, i * kRec, to[i]);
    return b;
}

const uint8_t kNoIp[4] = {0, 0, 0, 0};

class SysMgrMail : public SysMgrNvrsim {
protected:
    // The seeded login is on (no-authentication byte 0) and SSL is set, the starting state that
    // the tests below change from.
    void SeedMore() override {
        ASSERT_EQ(env->Control("item 35 " + Hex(Sender("smtp.example.test", kNoIp, 1, 0))), "ok");
        ASSERT_EQ(env->Control("item 36 " + Hex(Recipients({"ops@example.test"}))), "ok");
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the page would be opened on a dialog that may not exist.
        if (HasFatalFailure()) return;
        OpenPage();
    }
    void OpenPage() {
        // Counting starts before the page is shown, so that ExpectNoPageWait covers its loading
        // too.
        CountPageWaits();
        ShowPage("mailmgrfunc", 1000, 800);
        page = static_cast<CNcSysMgrMail*>(dlg->Page("mailparam"));
        ASSERT_NE(page, nullptr);
    }
    // Makes the dialog anew and fetches the page again, since the old pointer belongs to the old
    // dialog. Unsaved typing is dropped and the page shows what nvrsim holds now.
    void Reopen() {
        Recreate(1000, 800);
        OpenPage();
    }

    // Not owned: the dialog supplies it, and each OpenPage sets it again.
    CNcSysMgrMail* page = nullptr;
};

TEST_F(SysMgrMail, TheRecordsShowAndAServerGivenByAddressShowsDotted) {
    ExpectNoPageWait();
    EXPECT_EQ(ua::GetText(h, "mailparamlocalmail"), "nvr@example.test");
    EXPECT_EQ(ua::GetText(h, "mailparamsmtpdomain"), "smtp.example.test");
    EXPECT_EQ(ua::GetText(h, "mailparamsmtpdomainport"), "25");
    EXPECT_EQ(ua::GetText(h, "mailparamusername"), "nvruser");
    EXPECT_EQ(ua::GetText(h, "mailparamsendername"), "Hall NVR");
    EXPECT_EQ(ua::GetText(h, "mailparamdstmail1"), "ops@example.test");
    EXPECT_TRUE(ua::IsSelected(h, "mailparamcheckssl"));
    // The check box is the inverse of the stored byte: no-authentication 0 shows as checked.
    EXPECT_TRUE(ua::IsSelected(h, "mailparamchecksupport"));
    auto* pw = static_cast<CEditUI*>(ua::FindControl(h, "mailparammailpwd")->GetInterface("Edit"));
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(pw->IsPasswordMode());
    EXPECT_FALSE(page->IsModified(nullptr));
    // An empty domain shows the address; flags beyond SSL are dropped, so the page is changed.
    const uint8_t ip[4] = {10, 0, 0, 25};
    // This changes only the block in nvrsim; the page shows it after the reopening below.
    ASSERT_EQ(env->Control("item 35 " + Hex(Sender("", ip, 0x3, 1))), "ok");
    Reopen();
    EXPECT_EQ(ua::GetText(h, "mailparamsmtpdomain"), "10.0.0.25");
    EXPECT_FALSE(ua::IsSelected(h, "mailparamchecksupport"));
    // With the no-authentication byte at 1 the login is off, so its name and password cannot be
    // edited.
    EXPECT_FALSE(ua::IsEnabled(h, "mailparamusername"));
    EXPECT_FALSE(ua::IsEnabled(h, "mailparammailpwd"));
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(SysMgrMail, AServerTextIsADomainNameUnlessItIsAHostAddress) {
    const struct {
        const char* text;
        const char* domain;
        uint32_t ip;  // as it lies in memory
    } kCases[] = {
        {"192.168.1.5", "", 0x0501A8C0}, {"mail.example.test", "mail.example.test", 0},
        {"1.2.3.4.5", "1.2.3.4.5", 0},   {"10.0.01.1", "10.0.01.1", 0},
        {"10.0.0.255", "10.0.0.255", 0}, {"", "", 0},  // no server: no address either
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Retype("mailparamsmtpdomain", c.text);
        EXPECT_STREQ(page->Sender().szDomain, c.domain);
        EXPECT_EQ(page->Sender().dwIp, c.ip);
    }
    // A port over the range is held at the highest value and does not wrap; cut to 16 bits, 70000
    // would have become 4464.
    Retype("mailparamsmtpdomainport", "70000");
    EXPECT_EQ(ua::GetText(h, "mailparamsmtpdomainport"), "65535");
    EXPECT_EQ(page->Sender().wPort, 65535);
}

TEST_F(SysMgrMail, ASaveWritesOnlyWhatChanged) {
    // The request count taken before a save marks where its own requests begin, so earlier traffic
    // is not counted.
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    // A recipient alone is a change, and goes out alone as block 36.
    Retype("mailparamdstmail2", "desk@example.test");
    EXPECT_TRUE(page->IsModified(nullptr));
    mark = env->Requests().size();
    Save();
    auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].body[0], 36);
    // The whole block is expected, with the unchanged first recipient and six empty entries, and
    // not just the entry that was typed.
    const std::vector<uint8_t> want = Recipients({"ops@example.test", "desk@example.test"});
    EXPECT_EQ(Hex(std::vector<uint8_t>(sets[0].body.end() - long(want.size()), sets[0].body.end())), Hex(want));
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    // The saved state is now the one to compare with, which is why the next save sends block 35
    // alone.
    EXPECT_FALSE(page->IsModified(nullptr));
    // Clearing the login check is written back as the no-authentication byte.
    ASSERT_TRUE(ua::Click(h, "mailparamchecksupport"));
    ua::PumpMessages();
    mark = env->Requests().size();
    Save();
    sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].body[0], 35);
    // Only the last argument differs from the seeded record: the user name and password are kept
    // although the login is off.
    std::vector<uint8_t> sender = Sender("smtp.example.test", kNoIp, 1, 1);
    EXPECT_EQ(Hex(std::vector<uint8_t>(sets[0].body.end() - long(kRec), sets[0].body.end())), Hex(sender));
}

TEST_F(SysMgrMail, ASaveRefusesWhatCannotBeAPortOrAnAddressBesideItsField) {
    // The port takes digits only: letters typed there are refused as they come.
    Retype("mailparamsmtpdomainport", "a2b5");
    EXPECT_EQ(ua::GetText(h, "mailparamsmtpdomainport"), "25");
    const struct {
        const char* edit;
        const char* text;
        std::string error;
    } kRefusals[] = {
        {"mailparamsmtpdomainport", "", LangStr(29097)},
        {"mailparamsmtpdomainport", "0", LangStr(29097)},
        {"mailparamlocalmail", "notanemail", LangStr(29037)},
        {"mailparamdstmail1", "notanemail", FormatLangInt(LangStr(29039), 1)},
        {"mailparamdstmail4", "ops@", FormatLangInt(LangStr(29039), 4)},
    };
    for (const auto& r : kRefusals) {
        SCOPED_TRACE(std::string(r.edit) + " " + r.text);
        // Each case starts from the stored valid records; otherwise the bad text of the case
        // before could raise its own error first.
        Reopen();
        Retype(r.edit, r.text);
        const size_t mark = env->Requests().size();
        Save();
        EXPECT_TRUE(ErrorSays(r.error)) << ua::GetText(h, "Animate_tip");
        EXPECT_TRUE(SetsSince(mark).empty());
        EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    }
}

TEST_F(SysMgrMail, TheTestMailIsCheckedThenSentAndItsAnswerShown) {
    const struct {
        const char* edit;
        const char* text;
        std::string error;
    } kRefusals[] = {
        {"mailparamlocalmail", "a@bc", LangStr(29037)},
        {"mailparamlocalmail", "_nvr@example.test", LangStr(29037)},
        {"mailparamlocalmail", "nvr@@example.test", LangStr(29037)},
        {"mailparamlocalmail", "nvr@example.test.", LangStr(29037)},
        {"mailparamlocalmail", "nvr@a.b.c.d.e", LangStr(29037)},
        {"mailparamlocalmail", "nvr.@example.test", LangStr(29037)},
        {"mailparamlocalmail", "nvr@.example.test", LangStr(29037)},
        {"mailparamdstmail1", "", LangStr(29099)},
        {"mailparamdstmail3", "not an address", FormatLangInt(LangStr(29039), 3)},
    };
    // The bad senders include a domain without a dot, a leading underscore, a doubled @, a dot at
    // either end of the domain or just before the @, and a domain of five parts. A missing first
    // recipient has its own message, while a malformed one is named by its number.
    for (const auto& r : kRefusals) {
        SCOPED_TRACE(std::string(r.edit) + " " + r.text);
        Reopen();
        Retype(r.edit, r.text);
        const size_t mark = env->Requests().size();
        ASSERT_TRUE(ua::Click(h, "mailparamcheck"));
        ua::PumpMessages();
        EXPECT_TRUE(ErrorSays(r.error)) << ua::GetText(h, "Animate_tip");
        EXPECT_TRUE(SentSince(mark, NC_NVR_SMTP_VERIFY_REQ).empty());
    }
    // Valid input: the sender and the shown recipients go out, the answer says it was sent.
    Reopen();
    // This recipient is typed but not saved, so finding it in the request shows that the test mail
    // uses the page's current text.
    Retype("mailparamdstmail2", "desk@example.test");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "mailparamcheck"));
    // The answer arrives after the click has returned, so messages are pumped until the label
    // changes.
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "mailparamlabelcheck") == LangStr(29098); }, 5000));
    const auto sent = SentSince(mark, NC_NVR_SMTP_VERIFY_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // 3582 is one sender record of 398 bytes plus the 3184 of the recipients. Stopping here on a
    // shorter body also keeps the tail taken below within the buffer.
    ASSERT_GE(sent[0].body.size(), 3582u);
    const std::vector<uint8_t> to = Recipients({"ops@example.test", "desk@example.test"});
    EXPECT_EQ(Hex(std::vector<uint8_t>(sent[0].body.end() - long(to.size()), sent[0].body.end())), Hex(to));
    EXPECT_TRUE(ua::IsEnabled(h, "mailparamcheck"));
    // A refusal shows the NVR's reason beside the button.
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SMTP_VERIFY_REQ) + " nack 42101"), "ok");
    // The page still holds the valid addresses, so the check passes and the refusal comes from the
    // NVR.
    ASSERT_TRUE(ua::Click(h, "mailparamcheck"));
    ASSERT_TRUE(PumpUntil([&] { return ErrorSays("refused 42101"); }, 5000)) << ua::GetText(h, "Animate_tip");
    // The button must come back after a refusal as well, or the test could not be tried again.
    EXPECT_TRUE(ua::IsEnabled(h, "mailparamcheck"));
}

}  // namespace
