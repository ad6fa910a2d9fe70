// Basic types of the window toolkit: strings, containers, notifications and events.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "compat/com/com_base.h"
#include "compat/win32/win32.h"

// The toolkit's string: multi-byte text in the current language's code page.
class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const char* s) : m_s(s ? s : "") {}
    CDuiString(const std::string& s) : m_s(s) {}
    CDuiString(const char* s, int len) : m_s(s ? std::string(s, len < 0 ? strlen(s) : size_t(len)) : "") {}
    const char* GetData() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& Str() const { return m_s; }
    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    void Assign(const char* s, int len = -1) { *this = CDuiString(s, len); }
    void Append(const char* s) { m_s += s ? s : ""; }
    CDuiString& operator+=(const char* s) {
        Append(s);
        return *this;
    }
    CDuiString& operator+=(char c) {
        m_s += c;
        return *this;
    }
    friend CDuiString operator+(const CDuiString& a, const char* b) { return CDuiString(a.m_s + (b ? b : "")); }
    bool operator==(const char* s) const { return m_s == (s ? s : ""); }
    bool operator!=(const char* s) const { return !(*this == s); }
    int Compare(const char* s) const { return m_s.compare(s ? s : ""); }
    CDuiString Left(int n) const { return m_s.substr(0, size_t(std::max(0, n))); }
    CDuiString Mid(int pos, int n = -1) const {
        if (pos < 0 || pos >= int(m_s.size())) return CDuiString();
        return m_s.substr(size_t(pos), n < 0 ? std::string::npos : size_t(n));
    }
    int Find(const char* s, int start = 0) const {
        auto p = m_s.find(s ? s : "", size_t(std::max(0, start)));
        return p == std::string::npos ? -1 : int(p);
    }

private:
    std::string m_s;
};

// An array of pointers that the holder does not own.
class CDuiPtrArray {
public:
    int GetSize() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_items[size_t(i)] : nullptr; }
    void* operator[](int i) const { return GetAt(i); }
    bool Add(void* p) {
        m_items.push_back(p);
        return true;
    }
    bool InsertAt(int i, void* p) {
        if (i < 0 || i > GetSize()) return false;
        m_items.insert(m_items.begin() + i, p);
        return true;
    }
    bool Remove(int i) {
        if (i < 0 || i >= GetSize()) return false;
        m_items.erase(m_items.begin() + i);
        return true;
    }
    int Find(void* p) const {
        for (int i = 0; i < GetSize(); ++i)
            if (m_items[size_t(i)] == p) return i;
        return -1;
    }
    void Empty() { m_items.clear(); }

private:
    std::vector<void*> m_items;
};

// A map from name to pointer (a hash lookup).
class CDuiStringPtrMap {
public:
    void* Find(const char* key) const {
        auto it = m_map.find(key ? key : "");
        return it == m_map.end() ? nullptr : it->second;
    }
    bool Insert(const char* key, void* p) { return m_map.emplace(key ? key : "", p).second; }
    void Set(const char* key, void* p) { m_map[key ? key : ""] = p; }
    bool Remove(const char* key) { return m_map.erase(key ? key : "") > 0; }
    void RemoveAll() { m_map.clear(); }
    int GetSize() const { return int(m_map.size()); }
    template <typename F>
    void ForEach(F f) const {
        for (auto& [k, v] : m_map) f(k, v);
    }

private:
    std::unordered_map<std::string, void*> m_map;
};

class CControlUI;
class CPaintManagerUI;

// A notification from a control to the window that hosts it.
struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

// Events that the paint manager routes to controls.
enum UIEVENT {
    UIEVENT__FIRST = 1,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT_TIMER,
    UIEVENT_SETCURSOR,
    UIEVENT__LAST,
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    char chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Flags of FindControl.
#define UIFIND_ALL 0x00000000
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_TOP_FIRST 0x00000008
#define UIFIND_ME_FIRST 0x80000000

// Control flags.
#define UIFLAG_TABSTOP 0x00000001
#define UIFLAG_SETCURSOR 0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// Control states.
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_READONLY 0x00000020
#define UISTATE_CAPTURED 0x00000040

// Interface names for GetInterface.
#define DUI_CTR_CONTROL "Control"
#define DUI_CTR_CONTAINER "Container"
#define DUI_CTR_ILISTITEM "ListItem"
#define DUI_CTR_ILISTOWNER "IListOwner"
#define DUI_CTR_ICONTAINER "IContainer"

// Window messages of language and skin changes.
#define UIMSG_LANGUAGE_CHANGED 2001
#define UIMSG_SKIN_CHANGED 2002

// Text formats (the DrawText flags the toolkit honours).
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
// A partly visible last line is left out, as in an edit control; our text layout never
// draws a line that does not fit, so the flag changes nothing.
#define DT_EDITCONTROL 0x00002000
#define DT_END_ELLIPSIS 0x00008000

// Parses "a,b,c,d" into a rectangle, "a,b" into a size, "#AARRGGBB" into a colour.
bool UiParseRect(const char* value, RECT* out);
bool UiParseSize(const char* value, SIZE* out);
DWORD UiParseColor(const char* value);
bool UiParseBool(const char* value);

// A rectangle moved in on each side by the padding's value for that side.
inline RECT UiDeflateRect(RECT rc, const RECT& padding) {
    rc.left += padding.left;
    rc.right -= padding.right;
    rc.top += padding.top;
    rc.bottom -= padding.bottom;
    return rc;
}
