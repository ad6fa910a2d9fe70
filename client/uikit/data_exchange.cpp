#include "client/uikit/data_exchange.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "compat/uitk/date_time_ctrl.h"

CControlUI* FindPageControl(TDataExchange* pDX, CDuiString name) {
    if (!pDX || !pDX->pManager) return nullptr;
    CControlUI* c = pDX->pManager->FindControl(name);
    if (!c) return nullptr;
    pDX->pLastControl = c;
    pDX->bFound = 1;
    return c;
}

void BindControl(TDataExchange* pDX, CDuiString name, CControlUI*& control) {
    if (CControlUI* c = FindPageControl(pDX, name)) control = c;
}

namespace {
template <typename T>
void BindAs(TDataExchange* pDX, const CDuiString& name, const char* iface, T*& control) {
    if (CControlUI* c = FindPageControl(pDX, name)) control = static_cast<T*>(c->GetInterface(iface));
}
}  // namespace

void BindEdit(TDataExchange* pDX, CDuiString name, CEditUI*& c) { BindAs(pDX, name, "Edit", c); }
void BindLabel(TDataExchange* pDX, CDuiString name, CLabelUI*& c) { BindAs(pDX, name, "Label", c); }
void BindCheckButton(TDataExchange* pDX, CDuiString name, CCheckButtonUI*& c) { BindAs(pDX, name, "CheckButton", c); }
void BindList(TDataExchange* pDX, CDuiString name, CListUI*& c) { BindAs(pDX, name, "List", c); }
void BindSlider(TDataExchange* pDX, CDuiString name, CSliderUI*& c) { BindAs(pDX, name, "Slider", c); }
void BindCombo(TDataExchange* pDX, CDuiString name, CComboUI*& c) { BindAs(pDX, name, "Combo", c); }
void BindRadioButton(TDataExchange* pDX, CDuiString name, CRaidoButtonUI*& c) { BindAs(pDX, name, "RadioButton", c); }
void BindButton(TDataExchange* pDX, CDuiString name, CButtonUI*& c) { BindAs(pDX, name, "Button", c); }

bool SimpleScanf(const char* text, const char* format, void* dest) {
    if (!text || !format || !dest || format[0] != '%') return false;
    const char* f = format + 1;
    bool half = false, isUnsigned = false;
    if (*f == 'l') {
        ++f;
    } else if (*f == 's') {
        half = true;
        ++f;
        if (*f == 'u') {
            isUnsigned = true;
            ++f;
        }
    }
    if (!isUnsigned) isUnsigned = *f != 'd';
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    long long v = 0;
    char* end = const_cast<char*>(p);
    errno = 0;
    if (isUnsigned && !half) {
        if (*p == '-') return false;
        unsigned long long u = strtoull(p, &end, 10);
        if (errno == ERANGE || u > UINT32_MAX) return false;
        v = (long long)u;
    } else if (isUnsigned) {
        // "%su": the number must fit an unsigned 16-bit value.
        if (*p == '-') return false;
        v = strtoll(p, &end, 10);
    } else {
        v = strtoll(p, &end, 10);
        if (errno == ERANGE || (!half && (v < INT32_MIN || v > INT32_MAX))) return false;
    }
    if (errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    if (half) {
        if (isUnsigned ? (v < 0 || v > 65535) : (v < -32768 || v > 32767)) return false;
        uint16_t h = uint16_t(v);
        memcpy(dest, &h, sizeof h);
        return true;
    }
    uint32_t w = uint32_t(v);
    memcpy(dest, &w, sizeof w);
    return true;
}

void ExchangeFormatted(TDataExchange* pDX, CDuiString name, const char* format, ...) {
    CControlUI* c = FindPageControl(pDX, name);
    if (!c) return;
    char buf[512] = {0};
    va_list ap;
    va_start(ap, format);
    if (!pDX->bSave) {
        vsnprintf(buf, sizeof buf, format, ap);
        c->SetText(buf);
    } else {
        void* dest = va_arg(ap, void*);
        snprintf(buf, sizeof buf, "%s", c->GetText().GetData());
        SimpleScanf(buf, format, dest);
    }
    va_end(ap);
}

namespace {

// Parses into a temporary and keeps the value when the parse or the range check fails.
template <typename T>
void ExchangeNumber(TDataExchange* pDX, const CDuiString& name, const char* loadFormat, const char* saveFormat,
                    T& value, long long maximum) {
    if (!pDX) return;
    if (!pDX->bSave) {
        ExchangeFormatted(pDX, name, loadFormat, value);
        return;
    }
    uint32_t parsed = 0;
    if (!FindPageControl(pDX, name)) return;
    char buf[512];
    snprintf(buf, sizeof buf, "%s", pDX->pLastControl->GetText().GetData());
    if (!SimpleScanf(buf, saveFormat, &parsed)) return;
    if (std::is_signed_v<T>) {
        if (maximum >= 0 && int32_t(parsed) > maximum) return;
        value = T(int32_t(parsed));
    } else {
        if (maximum >= 0 && parsed > maximum) return;
        value = T(parsed);
    }
}

}  // namespace

void ExchangeByte(TDataExchange* pDX, CDuiString name, uint8_t& value) {
    if (pDX && !pDX->bSave) return ExchangeFormatted(pDX, name, "%u", unsigned(value));
    ExchangeNumber(pDX, name, "%u", "%u", value, 255);
}

// The full signed 32-bit range: a 65,535 limit would refuse valid negative-free values
// above it that the record can hold.
void ExchangeInt(TDataExchange* pDX, CDuiString name, int32_t& value) {
    ExchangeNumber(pDX, name, "%d", "%d", value, -1);
}

// Shown as unsigned, so values from 2^31 do not appear negative.
void ExchangeUInt(TDataExchange* pDX, CDuiString name, uint32_t& value) {
    ExchangeNumber(pDX, name, "%u", "%u", value, 65535);
}

void ExchangeDword(TDataExchange* pDX, CDuiString name, uint32_t& value) {
    ExchangeNumber(pDX, name, "%u", "%lu", value, -1);
}

void ExchangeWord(TDataExchange* pDX, CDuiString name, uint16_t& value) {
    if (pDX && !pDX->bSave) return ExchangeFormatted(pDX, name, "%u", unsigned(value));
    if (!FindPageControl(pDX, name)) return;
    uint16_t parsed = 0;
    if (SimpleScanf(pDX->pLastControl->GetText(), "%su", &parsed)) value = parsed;
}

void ExchangeString(TDataExchange* pDX, CDuiString name, std::string& value) {
    CControlUI* c = FindPageControl(pDX, name);
    if (!c) return;
    if (pDX->bSave)
        value = c->GetText().Str();
    else
        c->SetText(value.c_str());
}

void ExchangeDuiString(TDataExchange* pDX, CDuiString name, CDuiString& value) {
    CControlUI* c = FindPageControl(pDX, name);
    if (!c) return;
    if (pDX->bSave)
        value = c->GetText();
    else
        c->SetText(value);
}

int TruncateDbcs(char* text, int size) {
    if (!text || size <= 0) return 0;
    int len = int(strlen(text));
    int i = 0;
    while (i < size - 1 && i < len) {
        if (IsDBCSLeadByte(BYTE(text[i]))) {
            if (i + 2 > size - 1) {
                text[i] = 0;
                if (i + 1 < len) text[i + 1] = 0;
                return i;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
    if (i > len) i = len;
    text[i] = 0;
    return i;
}

void ExchangeEditText(TDataExchange* pDX, CDuiString name, char* buffer, int size) {
    CControlUI* c = FindPageControl(pDX, name);
    if (!c || !buffer || size <= 0) return;
    if (pDX->bSave) {
        char work[1024] = {0};
        snprintf(work, sizeof work, "%s", c->GetText().GetData());
        int n = std::min<int>(int(strlen(work)) + 1, size);
        TruncateDbcs(work, size);
        memcpy(buffer, work, size_t(n));
    } else if (strcmp(c->GetText(), buffer) != 0) {
        c->SetText(buffer);
    }
}

void ExchangeComboData(TDataExchange* pDX, CDuiString name, uint8_t& value) {
    CControlUI* c = FindPageControl(pDX, name);
    auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
    if (!combo) return;
    if (pDX->bSave) {
        int sel = combo->GetCurSel();
        if (sel < 0) return;
        CControlUI* item = combo->GetItemAt(sel);
        if (!item || !item->GetInterface("ListLabelElement")) return;
        value = uint8_t(atoi(item->GetUserData()));
        return;
    }
    char key[16];
    snprintf(key, sizeof key, "%d", value);
    for (int i = 0; i < combo->GetCount(); ++i) {
        CControlUI* item = combo->GetItemAt(i);
        if (!item || !item->GetInterface("ListLabelElement")) break;
        if (item->GetUserData() == key) combo->SelectItem(i);
    }
}

void ExchangeCheck(TDataExchange* pDX, CDuiString name, bool& value) {
    CControlUI* c = FindPageControl(pDX, name);
    auto* check = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
    if (!check) return;
    if (pDX->bSave)
        value = check->GetCheck();
    else
        check->SetCheck(value);
}

void ExchangeRadio(TDataExchange* pDX, CDuiString name, uint8_t& value) {
    CControlUI* c = FindPageControl(pDX, name);
    auto* radio = c ? static_cast<CRaidoButtonUI*>(c->GetInterface("RadioButton")) : nullptr;
    if (!radio) return;
    if (pDX->bSave) {
        if (radio->IsSelected()) value = uint8_t(radio->GetTag());
    } else {
        radio->Selected(radio->GetTag() == value);
    }
}

void ExchangeTime(TDataExchange* pDX, CDuiString name, int64_t& value) {
    CControlUI* c = FindPageControl(pDX, name);
    auto* t = c ? static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl")) : nullptr;
    if (!t) return;
    if (pDX->bSave) {
        value = t->GetTime();
    } else {
        t->SetTime(value);
        t->Invalidate();
    }
}

void ClampEditInt(TDataExchange* pDX, CDuiString name, int minimum, int maximum) {
    if (!pDX || minimum >= maximum) return;
    CControlUI* c = FindPageControl(pDX, name);
    auto* edit = c ? static_cast<CEditUI*>(c->GetInterface("Edit")) : nullptr;
    if (!edit) return;
    edit->SetNumberOnly(true);
    if (!edit->IsVisible()) return;
    int v = atoi(edit->GetText());
    char buf[16];
    if (v > maximum) {
        snprintf(buf, sizeof buf, "%d", maximum);
        edit->SetText(buf);
    } else if (v < minimum) {
        snprintf(buf, sizeof buf, "%d", minimum);
        edit->SetText(buf);
    }
}

int NextToken(const char* delimiters, const char* data, int start, int length, char* dest, int destSize) {
    if (!delimiters || !data || !dest || destSize <= 0) return -1;
    int i = start;
    while (i < length && data[i] && strchr(delimiters, data[i])) ++i;
    if (i >= length || !data[i]) return -1;
    int n = 0;
    while (i < length && data[i] && !strchr(delimiters, data[i])) {
        if (n < destSize - 1) dest[n++] = data[i];
        ++i;
    }
    dest[n] = 0;
    return i;
}

std::string FormatLangInt(const char* text, long value) {
    if (!*text) return std::string();
    // Exactly one conversion, and it is an integer one ("%d", "%i", "%u", "%ld"); "%%" is
    // a literal percent sign.
    int conversions = 0;
    bool integer = true;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char* q = p + 1;
        while (*q && strchr("-+ #0123456789", *q)) ++q;
        if (*q == 'l') ++q;
        ++conversions;
        if (!*q || !strchr("diu", *q)) integer = false;
        p = *q ? q : q - 1;
    }
    if (conversions != 1 || !integer) return text;
    std::string fmt;
    for (const char* p = text; *p; ++p) {
        fmt += *p;
        if (*p == '%' && p[1] != '%') {
            const char* q = p + 1;
            while (*q && strchr("-+ #0123456789", *q)) fmt += *q++;
            if (*q == 'l') ++q;
            fmt += 'l';
            fmt += *q;
            p = q;
        } else if (*p == '%') {
            fmt += *++p;
        }
    }
    char out[1024];
    snprintf(out, sizeof out, fmt.c_str(), value);
    return out;
}
