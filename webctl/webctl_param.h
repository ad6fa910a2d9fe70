// The texts of the control's methods: a parameter from the host read as a JSON object, and
// result texts handed back as BSTRs.
#pragma once

#include <json/json.h>

#include <string>

#include "compat/com/oleauto.h"
#include "compat/win32/win32.h"
#include "sdk/recsdk.h"

namespace webctl {

// Room of a parameter in the ANSI code page, terminator included.
constexpr size_t kParamBytes = 256;

class CWebctlParam {
public:
    // Converts the host's text to the ANSI code page (at most bound - 1 bytes; 0 for no
    // bound) and reads it as a JSON object with comments allowed. False for a text that is
    // longer, not JSON, or whose root is no object.
    bool Parse(const OLECHAR* text, size_t bound = kParamBytes);
    bool Parse(const std::string& ansi, size_t bound = kParamBytes);
    // Present: the member exists and is not null.
    bool Has(const char* key) const;
    // A present member that is a whole number within 32 bits.
    bool Int(const char* key, int* out) const;
    // A present text member of at most maxBytes bytes.
    bool Text(const char* key, std::string* out, size_t maxBytes) const;
    const Json::Value& Root() const { return m_root; }

private:
    Json::Value m_root;
};

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A text as the inside of a JSON string: quotation marks, backslashes and control
// characters escaped.
std::string JsonEscape(const std::string& text);
// A result text in the ANSI code page as a BSTR.
BSTR ResultBstr(const std::string& ansi);
// The "{\"retcode\":%d}" result.
std::string RetCode(int code);
// A JSON value written compact, object members in byte order of their keys, with a line
// feed after it.
std::string WriteCompact(const Json::Value& value);

// Reads "%d-%d-%d %d:%d:%d" (year, month, day, hour, minute, second); false when the text
// holds fewer than the six numbers.
bool ParseTimeText(const std::string& text, NORV_RECSDK::TSDK_NVRTime* t);

// The object a window was created for (its creation parameter), kept in its user data from
// WM_NCCREATE on; null before that and after the owner let go.
template <typename T>
T* WindowOwner(HWND hwnd, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

}  // namespace webctl
