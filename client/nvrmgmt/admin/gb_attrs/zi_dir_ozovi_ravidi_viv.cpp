#include "client/nvrmgmt/admin/gb_attrs/zi_dir_ozovi_ravidi_viv.h"

#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client/uikit/lang_str.h"
#include "client/uikit/nvr_message_box.h"
#include "compat/uitk/combo.h"
#include "compat/uitk/list.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {

// The user-data record: content length, name and content.
constexpr size_t kRecLen = 291, kNameAt = 2, kNameLen = 33, kTextAt = 35, kTextLen = 256;
constexpr uint8_t kFirstNvr = 1, kLastNvr = 128;
constexpr int kTxtNotSaved = 62777, kCaptionWarning = 10732;
constexpr char kChnCombo[] = "gb_zaridezu_camera_chn_combo";

// The attribute combos in the order of the attribute bytes, and their fixed texts (code page
// 936, whatever the interface language).
struct TAttrCombo {
    const char* name;
    std::initializer_list<const char*> texts;
};
const TAttrCombo kAttrCombos[kGbAttrs] = {
    {"gb_zaridezu_camera_pos_combo",
     {"\xCA\xA1\xBC\xCA\xBC\xEC\xB2\xE9\xD5\xBE", "\xB5\xB3\xD5\xFE\xBB\xFA\xB9\xD8",
      "\xB3\xB5\xD5\xBE\xC2\xEB\xCD\xB7", "\xD6\xD0\xD0\xC4\xB9\xE3\xB3\xA1", "\xCC\xE5\xD3\xFD\xB3\xA1\xB9\xDD",
      "\xC9\xCC\xD2\xB5\xD6\xD0\xD0\xC4", "\xD7\xDA\xBD\xCC\xB3\xA1\xCB\xF9", "\xD0\xA3\xD4\xB0\xD6\xDC\xB1\xDF",
      "\xD6\xCE\xB0\xB2\xB8\xB4\xD4\xD3\xC7\xF8\xD3\xF2", "\xBD\xBB\xCD\xA8\xB8\xC9\xCF\xDF"}},
    {"gb_zaridezu_camera_remote_combo",
     {"\xC7\xF2\xBB\xFA", "\xB0\xEB\xC7\xF2", "\xB9\xCC\xB6\xA8\xC7\xB9\xBB\xFA", "\xD2\xA3\xBF\xD8\xC7\xB9\xBB\xFA"}},
    {"gb_zaridezu_camera_install_combo", {"\xCA\xD2\xCD\xE2", "\xCA\xD2\xC4\xDA"}},
    {"gb_zaridezu_camera_use_combo", {"\xD6\xCE\xB0\xB2", "\xBD\xBB\xCD\xA8", "\xD6\xD8\xB5\xE3"}},
    {"gb_zaridezu_camera_filllight_combo",
     {"\xCE\xDE\xB2\xB9\xB9\xE2", "\xBA\xEC\xCD\xE2\xB2\xB9\xB9\xE2", "\xB0\xD7\xB9\xE2\xB2\xB9\xB9\xE2"}},
    {"gb_zaridezu_camera_direction_combo",
     {"\xB6\xAB", "\xCE\xF7", "\xC4\xCF", "\xB1\xB1", "\xB6\xAB\xC4\xCF", "\xB6\xAB\xB1\xB1", "\xCE\xF7\xC4\xCF",
      "\xCE\xF7\xB1\xB1"}},
};
// "Channel " in code page 936.
constexpr char kChannelWord[] = "\xCD\xA8\xB5\xC0 ";

void AddRow(CComboUI* combo, const std::string& text, UINT_PTR tag) {
    auto* item = new CListLabelElementUI;
    item->SetText(text.c_str());
    item->SetTag(tag);
    combo->Add(item);
}

void PutName(uint8_t* rec, size_t block) {
    const std::string name = GbBlockName(block);
    std::memcpy(rec + kNameAt, name.data(), std::min(name.size(), kNameLen - 1));
}

}  // namespace

INVRDisp* CZIDirOzoviRavidiViv::Disp() const {
    if (m_byNvrIndex < kFirstNvr || m_byNvrIndex > kLastNvr) return nullptr;
    return m_nvrDisp ? m_nvrDisp() : nullptr;
}

void CZIDirOzoviRavidiViv::Load() {
    m_abyAttr.fill(0);
    if (INVRDisp* disp = Disp()) {
        for (size_t block = 1; block <= kGbBlocks; block++) {
            uint8_t rec[kRecLen] = {};
            PutName(rec, block);
            if (disp->GetUserDefineData(rec) != 0) continue;  // its cameras stay at 0
            const char* text = reinterpret_cast<const char*>(rec + kTextAt);
            ParseGbBlock(text, strnlen(text, kTextLen), block, &m_abyAttr);
        }
    }
    m_abyLoaded = m_abyAttr;
    ClampGbAttrs(&m_abyAttr);
}

void CZIDirOzoviRavidiViv::FillCombos() {
    if (auto* chn = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kChnCombo))) {
        for (size_t n = 1; n <= kGbCameras; n++) {
            char text[96];
            std::snprintf(text, sizeof text, "{x %d}{i %s}{x %d} %s%zu", 0, "playback_camera_online.png", 0,
                          kChannelWord, n);
            AddRow(chn, text, n);
        }
        chn->SelectItem(0);
    }
    for (const TAttrCombo& a : kAttrCombos) {
        auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(a.name));
        if (!combo) continue;
        UINT_PTR tag = 1;
        for (const char* text : a.texts) AddRow(combo, text, tag++);
    }
    ShowCamera(0);
}

void CZIDirOzoviRavidiViv::ShowCamera(size_t camera) {
    for (size_t a = 0; a < kGbAttrs; a++)
        if (auto* combo = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kAttrCombos[a].name)))
            combo->SelectItem(int(m_abyAttr[camera * kGbAttrs + a]) - 1);
}

size_t CZIDirOzoviRavidiViv::SelectedCamera() const {
    auto* chn = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(kChnCombo));
    const int sel = chn ? chn->GetCurSel() : 0;
    return sel >= 0 && size_t(sel) < kGbCameras ? size_t(sel) : 0;
}

void CZIDirOzoviRavidiViv::InitWindow() {
    NoteGbAttrWindow(m_hWnd, m_byNvrIndex, true);
    Load();
    FillCombos();
}

bool CZIDirOzoviRavidiViv::Save() {
    INVRDisp* disp = Disp();
    if (!disp) return true;
    bool all = true;
    for (size_t block = 1; block <= kGbBlocks; block++) {
        if (!GbBlockChanged(m_abyAttr, m_abyLoaded, block)) continue;
        const std::string text = FormatGbBlock(m_abyAttr, block);
        uint8_t rec[kRecLen] = {};
        StoreLe16(rec, uint16_t(text.size()));
        PutName(rec, block);
        std::memcpy(rec + kTextAt, text.data(), std::min(text.size(), kTextLen - 1));
        if (disp->SaveUserDefineData(rec) != 0) {
            // The block stays changed, so that the next save tries it again.
            NcLogError("the GB28181 attributes of block %zu were not saved\n", block);
            all = false;
            continue;
        }
        const size_t from = (block - 1) * kGbCamerasPerBlock * kGbAttrs;
        std::copy_n(m_abyAttr.begin() + from, kGbCamerasPerBlock * kGbAttrs, m_abyLoaded.begin() + from);
    }
    return all;
}

void CZIDirOzoviRavidiViv::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string name = msg.pSender->GetName().GetData();
    if (strcasecmp(msg.sType.GetData(), uinotify::kCbnItemselect) == 0) {
        if (name == kChnCombo) return ShowCamera(SelectedCamera());
        for (size_t a = 0; a < kGbAttrs; a++) {
            auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
            if (name != kAttrCombos[a].name || !combo || combo->GetCurSel() < 0) continue;
            m_abyAttr[SelectedCamera() * kGbAttrs + a] = uint8_t(combo->GetCurSel() + 1);
        }
        return;
    }
    if (strcasecmp(msg.sType.GetData(), uinotify::kBnClick) != 0) return;
    if (name == "zaridezu_expand_setting_btn") {
        if (Save()) return;
        if (m_tell)
            m_tell(LangStr(kTxtNotSaved));
        else
            ShowNvrMessageBox(m_hWnd, m_byNvrIndex, LangStr(kTxtNotSaved), LangStr(kCaptionWarning), MB_ICONWARNING);
    } else if (name == "zaridezu_expand_closebtn" || name == "zaridezu_expand_back_btn") {
        CloseWith(1);
    }
}

void CZIDirOzoviRavidiViv::OnFinalMessage(HWND hWnd) {
    NoteGbAttrWindow(hWnd, m_byNvrIndex, false);
    CDialogBase::OnFinalMessage(hWnd);
    if (m_fnClosed) m_fnClosed();
    if (m_bDeleteSelf) delete this;
}
