#include "client/nvrmgmt/sysmgr/sys_mgr_3g.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_3g_white_list.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/uikit_host.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/edit.h"
#include "compat/uitk/notify_types.h"

using namespace sysmgr_3g;

namespace {

constexpr UINT kTextChars = 32;
constexpr int kSavedText = 29112, kNotReadText = 65102;

// The edits, in the order of the fields they fill.
const char* const kEdits[] = {"3gmgreditapn", "3gmgreditname", "3gmgreditpassword"};

char* FieldOf(TNvr3GParam& p, int i) {
    char* const fields[] = {p.szApn, p.szUser, p.szPassword};
    return fields[i];
}

bool Is(const TNotifyUI& msg, const char* type) { return strcasecmp(msg.sType.GetData(), type) == 0; }

}  // namespace

CNcSysMgr3G::CNcSysMgr3G(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("3gparam", owner, nvrIndex), m_pTips(tips), m_load(owner, "3gparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
    InitPage();
}

bool CNcSysMgr3G::InitPage() {
    for (const char* name : kEdits)
        if (auto* e = static_cast<CEditUI*>(Find(name))) e->SetMaxChar(kTextChars);
    return true;
}

void CNcSysMgr3G::EnableEdits(bool on) {
    for (const char* name : kEdits)
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
}

void CNcSysMgr3G::ShowParam() {
    m_bFilling = true;
    CControlUI* c = Find("3gmgrcheck");
    auto* check = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
    const bool on = m_tParam.byEnable != 0;
    if (check && check->GetCheck() != on) check->SetCheck(on);
    m_tParam.byEnable = on ? 1 : 0;
    EnableEdits(on);
    for (int i = 0; i < 3; ++i) {
        char text[kTextChars + 1] = {};
        std::memcpy(text, FieldOf(m_tParam, i), kTextChars);
        if (CControlUI* e = Find(kEdits[i])) e->SetText(text);
    }
    m_bFilling = false;
}

bool CNcSysMgr3G::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    // The block waits for the NVR: it is read on the asker's thread.
    m_load.Ask<TRead>(
        TRead{}, [nvr](TRead& r) { r.read = nvr && nvr->GetSystemParam(kBlockType, &r.block, kBlockLen) == 0; },
        [this](const TRead& r) { TakeRead(r); });
    return true;
}

void CNcSysMgr3G::TakeRead(const TRead& r) {
    if (r.read) {
        m_bKnown = true;
        m_tParam = m_tLoaded = r.block;
        ShowParam();
    } else {
        UikitLogError("读取3g参数失败!\n");
    }
}

bool CNcSysMgr3G::Notify(TNotifyUI& msg) {
    if (!msg.pSender || m_bFilling) return false;
    const std::string name = msg.pSender->GetName().GetData();
    if (Is(msg, uinotify::kBnClick) && name == "3gmgrbtnwhitelist") {
        CNcSysMgr3GWhiteList list(m_tParam.abyWhiteList);
        list.Run(m_pOwner ? m_pOwner->GetPaintWindow() : nullptr);
        return true;
    }
    if (Is(msg, uinotify::kBnClick) && name == "3gmgrcheck") {
        auto* check = static_cast<CCheckButtonUI*>(msg.pSender->GetInterface("CheckButton"));
        const bool on = check && check->GetCheck();
        m_tParam.byEnable = on ? 1 : 0;
        EnableEdits(on);
        return true;
    }
    if (!Is(msg, uinotify::kEnTextchanged)) return false;
    for (int i = 0; i < 3; ++i)
        if (name == kEdits[i]) {
            char* field = FieldOf(m_tParam, i);
            std::memset(field, 0, kTextChars + 1);
            const std::string text = msg.pSender->GetText().GetData();
            std::memcpy(field, text.data(), std::min<size_t>(text.size(), kTextChars));
            return true;
        }
    return false;
}

bool CNcSysMgr3G::IsModified(CControlUI*) { return !Loading() && std::memcmp(&m_tParam, &m_tLoaded, kBlockLen) != 0; }

bool CNcSysMgr3G::SaveData(CControlUI*) {
    // Nothing is known to save before the NVR has answered.
    if (Loading()) return false;
    // A block the NVR did not give is not written back with zeros over its white list.
    if (!m_bKnown) {
        m_pTips->ShowError(LangStr(kNotReadText));
        return false;
    }
    if (!IsModified(nullptr)) return true;
    // A refusal shows the NVR's reason in the error balloon; the copies stay apart, so the
    // next save sends the block again.
    if (!SetNvrCfgParam(this, kBlockType, &m_tParam, kBlockLen, 1)) {
        UikitLogError("设置3g参数失败!\n");
        return true;
    }
    m_tLoaded = m_tParam;
    m_pTips->ShowSuccess(LangStr(kSavedText));
    return true;
}
