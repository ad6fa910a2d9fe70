// CNcSysMgrMail: the e-mail page of an NVR's system management, container "mailparam". The
// NVR's mail sender (server, port, SSL, mailbox, account, sender name) is configuration
// block 35, its eight recipients block 36; a button has the NVR send a test mail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_page_load.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_tips.h"
#include "client/uikit/data_page.h"

namespace sysmgr_mail {
constexpr uint32_t kSenderType = 35, kRecipientType = 36;
constexpr int kRecipients = 8;
constexpr uint32_t kTestTimerId = 1, kTestTimerMs = 3000;

#pragma pack(push, 1)
struct TNvrEmailInfo {
    char szAddress[128];
    char szPassword[32];  // a 32-character value has no terminating zero
    char szUser[32];
    char szSender[32];
    uint8_t abyUnused1[32];
    char szDomain[128];  // empty when the server is given as an address
    uint16_t wPort;
    uint32_t dwIp;     // network byte order; 0 when the server is given by name
    uint32_t dwFlags;  // bit 0: SSL
    uint8_t abyUnused2[2];
    uint8_t byNoAuth;  // 0: the server wants user name and password
    uint8_t byUnused3;
};
#pragma pack(pop)
static_assert(sizeof(TNvrEmailInfo) == 398, "a mail record is 398 bytes");
constexpr uint32_t kRecordLen = sizeof(TNvrEmailInfo), kRecipientsLen = kRecordLen * kRecipients;

// A server text is a domain name unless it is four plain decimal parts (0 to 255, no sign or
// leading zero) that the host-address check accepts.
bool IsDomainName(const std::string& text);
bool IsValidEmail(const std::string& address);
// The address of a dotted text, in network byte order; 0 for anything else, an empty text too.
uint32_t DottedAddress(const std::string& text);
}  // namespace sysmgr_mail

// What one load of the page reads of the NVR, away from the window thread.
struct TSysMgrMailRead {
    sysmgr_mail::TNvrEmailInfo sender{};
    sysmgr_mail::TNvrEmailInfo recipients[sysmgr_mail::kRecipients]{};
    bool senderRead = false, recipientsRead = false;
};

class CNcSysMgrMail : public INvrDataPage {
public:
    // `sslDomains`: the mail providers ("@" and the domain) whose senders always use SSL.
    CNcSysMgrMail(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips,
                  std::vector<std::string> sslDomains);
    ~CNcSysMgrMail() override;
    bool InitPage() override;
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    // What is saved must be a port and addresses: a changed page with another refuses beside
    // the field.
    bool CheckData(CControlUI*) override;
    bool Notify(TNotifyUI& msg) override;
    // The sender record or the recipients (as the edits show them) differ from what was
    // loaded or last saved.
    bool IsModified(CControlUI* pageCtrl) override;
    void UpdateLanguage(CControlUI*) override {}

    const sysmgr_mail::TNvrEmailInfo& Sender() const { return m_tSender; }
    // A load is out: the NVR has not answered yet.
    bool Loading() const { return m_load.Loading(); }

private:
    uint32_t Version() const;
    bool IsSslProvider(const char* address) const;
    void ApplySslRule();
    void OnServerChanged(const std::string& text);
    void TakeRecipientEdits(sysmgr_mail::TNvrEmailInfo* to) const;
    bool CheckTestInput();
    bool CheckRecipients();
    void OnTestMail();
    void OnVerifyResult(uint16_t result, uint32_t code);
    void OnCheckTimer();
    void ShowError(const char* text, const char* beside);
    // The answer of a load shown, for an NVR of `version`.
    void TakeRead(uint32_t version, const TSysMgrMailRead& r);

    const TSysMgrTips* m_pTips;
    std::vector<std::string> m_vSslDomains;
    sysmgr_mail::TNvrEmailInfo m_tSender{}, m_tSenderLoaded{};
    sysmgr_mail::TNvrEmailInfo m_atRecipients[sysmgr_mail::kRecipients]{},
        m_atRecipientsLoaded[sysmgr_mail::kRecipients]{};
    uint32_t m_dwPort = 0;
    bool m_bFilling = false;
    bool m_bTimer = false;
    // Declared last: it ends first, so no answer reaches a page being taken apart.
    CSysMgrPageLoad m_load;
};
