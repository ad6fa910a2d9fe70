#include "client/settings/virtual/pip_custom_named.h"

#include <cstring>

#include "client/settings/virtual/pip_records.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr int kCaption = 10732, kEmptyName = 11789;
constexpr UINT kOneButton = 0;
constexpr WPARAM kSaved = 1, kClosed = 2;

// ASCII punctuation, blank and tab, then the full-width and CJK punctuation in GBK.
constexpr char kRefused[] =
    "@#$&()*/:~\\|\"'[]{}<>!?; \t"
    "\xA3\xAC\xA1\xA3\xA3\xA1\xA1\xAD\xA1\xAA\xA3\xA4\xA3\xA8\xA3\xA9\xA1\xA2\xA3\xBF\xA3\xBA\xA3\xBB"
    "\xA1\xB0\xA1\xB1\xA3\xA6\xA1\xAB\xA3\xA5\xA1\xC1\xA3\xC0\xA3\xA3\xA3\xAB\xA3\xAD\xA3\xBD\xA3\xBC"
    "\xA3\xBE\xA3\xAC\xA3\xAE\xA1\xA4\xA1\xB6\xA1\xB7";

}  // namespace

const char* CPIPCustomNamed::RefusedCharacters() { return kRefused; }

CPIPCustomNamed::CPIPCustomNamed(uint8_t nvrIndex, const std::string& oldName, MessageFn messageBox)
    : m_byNvrIndex(nvrIndex), m_messageBox(std::move(messageBox)) {
    const std::string cut = CutPipName(oldName);
    std::memcpy(m_achName, cut.data(), cut.size());
    using namespace uinotify;
    On(kBnClick, "btnSave", [this](TNotifyUI&) { OnSave(); });
    On(kBnClick, "btnclose", [this](TNotifyUI&) { CloseWith(kClosed); });
}

std::string CPIPCustomNamed::Name() const { return std::string(m_achName, strnlen(m_achName, sizeof(m_achName))); }

void CPIPCustomNamed::InitWindow() {
    SetTextOf("labelOldChnNmae", Name().c_str());
    auto* edit = Ctl<CEditUI>("editNewChnNmae");
    if (!edit) return;
    edit->m_bFilterAllow = false;
    edit->SetFilterChars(kRefused);
}

void CPIPCustomNamed::OnSave() {
    const std::string text = TextOf("editNewChnNmae");
    if (text.empty()) {
        if (m_messageBox)
            m_messageBox(m_hWnd, LangStr(kEmptyName), LangStr(kCaption), kOneButton);
        else
            ShowMessage(LangStr(kEmptyName), LangStr(kCaption), kOneButton);
        return;
    }
    std::memset(m_achName, 0, sizeof(m_achName));
    const std::string cut = CutPipName(text);
    std::memcpy(m_achName, cut.data(), cut.size());
    CloseWith(kSaved);
}
