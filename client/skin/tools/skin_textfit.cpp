// skin_textfit: lays every window skin out headless, in every language, and reports each
// control whose text does not fit it in the control's own font, as the toolkit draws it.
// A text may run past one line where the control wraps ("multiline") and past its control
// where the skin gives the control a tooltip that shows it whole (a button also an ellipsis).
// Texts and panels the skin hides (shown by the code at times) are shown one at a time, the
// panels around them shown too, each alone, as alternatives that share one place are shown.
// A date field ("Calendar") is measured by the widest date it paints in the language (with the
// Chinese units of year, month and day) against its text area, short of its drop button.
// A time field ("DateTimeCtrl") must give each of its parts (hours, minutes, seconds) room for
// the widest two digits the part shows, in the field's font, and must not cut itself down to
// its hours, as it does where a part comes out narrower than three digits of the window's body
// font; both in the fonts of each language's code page.
//
// skin_textfit <skin folder with the ten language files> [--code-texts <file>]
//              [--layouts <file>] [--host-fonts <skin file>] [--times] <skin file>...
// With --code-texts, the texts the code puts on a skin's control by name (the list that
// tools/code_texts.py writes: module folder, control, string number, place in the code) are
// checked on that control as well (shown with the rows and panels around it the skin hides),
// for the skins of the module whose code sets them.
// With --layouts, a control a skin names by one of the client's classes that is a horizontal or
// vertical layout (the list tools/layout_classes.py writes) lays out as one; any other class of
// the client's is stood in for by a plain container.
// A fragment (a skin whose root is not a <Window>: a pane's content, a list row, a page the code
// builds into a window or a window's skin includes) has no window of its own: it is laid out
// alone, at the size its top control fixes (800 x 600 where it fixes none), as the builder
// takes it (the children of its root).
// With --host-fonts, a fragment, or a piece of a window's view (a skin under res/XML/ built into
// the main window by the code), that defines no fonts of its own is laid out in the fonts and
// with the control defaults (paddings) of that skin file, the main window's, as the operator
// sees it.
// --times prints the seconds each skin took ("time <seconds> <skin file>"): the costs by
// which the build shares the skins among the check's tests (testing/test_costs/text_fit.txt).
// Prints one line per overflow (skin, control, language, string number, widths) and
// exits 1 when there is any.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/uikit/calendar.h"
#include "compat/uitk/uitk.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"

namespace {

// Language numbers of the toolkit and the stems of their tables.
const struct {
    int number;
    const char* stem;
} kLanguages[] = {{1, "cn"},  {2, "tw"},   {3, "en"},  {4, "he"},  {5, "eku"},
                  {6, "tur"}, {7, "thai"}, {8, "cze"}, {9, "rus"}, {10, "fran"}};

// The size of a window whose skin gives none, and of a fragment whose top control fixes none.
constexpr SIZE kDefaultSize{800, 600};

// The skin names of the client's classes that are horizontal or vertical layouts (the list
// tools/layout_classes.py writes), true for a horizontal one.
std::map<std::string, bool>& LayoutClasses() {
    static std::map<std::string, bool> classes;
    return classes;
}

// Controls the skins name by classes of the client's own code are stood in for by a
// container, so that what they hold is laid out all the same: in a row or a column where the
// class is such a layout.
class CStandInCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const char* cls) override {
        // The date field is the client's own control, laid out and measured as itself.
        if (cls && std::string(cls) == "Calendar") return new CCMonthUI;
        const auto it = LayoutClasses().find(cls ? cls : "");
        if (it == LayoutClasses().end()) return new CContainerUI;
        if (it->second) return new CHorizontalLayoutUI;
        return new CVerticalLayoutUI;
    }
};

class CFitWnd : public CWindowWnd {
public:
    explicit CFitWnd(std::string xml) : m_xml(std::move(xml)) {}
    ~CFitWnd() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "SkinTextFitWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CREATE) {
            m_pm.Init(m_hWnd);
            CDialogBuilder builder;
            CStandInCallback cb;
            CControlUI* root = builder.Create(m_xml.c_str(), nullptr, &cb, &m_pm);
            if (!root) return -1;
            m_pm.AttachDialog(root);
            m_root = root;
            return 0;
        }
        LRESULT res = 0;
        if (m_pm.MessageHandler(msg, wParam, lParam, res)) return res;
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }
    CPaintManagerUI& Manager() { return m_pm; }
    CControlUI* Root() const { return m_root; }

private:
    std::string m_xml;
    CPaintManagerUI m_pm;
    CControlUI* m_root = nullptr;
};

struct Overflow {
    std::string control, cls;
    int number = 0, need = 0, room = 0;
    std::string what;  // what a date or time field shows that does not fit, where it is one
};

// Lays the tree out again after a change of what is shown, as the next paint would, without
// painting it: the pixels are never read, and painting costs most of the check's time.
void Lay(CPaintManagerUI& pm) {
    RECT client{};
    GetClientRect(pm.GetPaintWindow(), &client);
    if (CControlUI* root = pm.GetRoot()) root->SetPos(client, false);
}

// What shows of a control: its place, cut at the edges of each box of a fixed width it lies
// in (a child wider than such a box is cut there, at any size of the window).
RECT ShownPart(CControlUI* c) {
    RECT rc = c->GetPos();
    for (CControlUI* p = c->GetParent(); p; p = p->GetParent()) {
        if (p->GetFixedWidth() <= 0) continue;
        const RECT box = p->GetPos();
        rc.left = std::max(rc.left, box.left);
        rc.right = std::min(rc.right, box.right);
    }
    if (rc.right < rc.left) rc.right = rc.left;
    return rc;
}

// The widest date a date field shows in the language: its year, month and day are painted
// each in a box of its own, so the widest of each is found apart. The field takes the years
// 1990 to 2999, whose widest is 199d or 2ddd with d the widest digit: those twenty stand for
// them all.
void CheckCalendar(CCMonthUI* cal, std::vector<Overflow>* out) {
    const RECT area = cal->GetTextArea();
    if (cal->GetPos().right - cal->GetPos().left <= 0) return;  // not laid out
    const int right = std::min<int>(area.right, ShownPart(cal).right);
    std::vector<int> candidates[3];
    for (int d = 0; d <= 9; ++d) candidates[0].insert(candidates[0].end(), {1990 + d, 2000 + 111 * d});
    for (int m = 1; m <= 12; ++m) candidates[1].push_back(m);
    for (int d = 1; d <= 31; ++d) candidates[2].push_back(d);
    int best[3] = {2027, 12, 28};  // a date of two-digit month and day where all are as wide
    for (int part = 0; part < 3; ++part) {
        int widest = cal->GetTextRight(best[0], best[1], best[2]);
        for (int v : candidates[part]) {
            int date[3] = {best[0], best[1], best[2]};
            date[part] = v;
            const int r = cal->GetTextRight(date[0], date[1], date[2]);
            if (r > widest) widest = r, best[part] = v;
        }
    }
    const int reach = cal->GetTextRight(best[0], best[1], best[2]);
    if (reach <= right) return;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", best[0], best[1], best[2]);
    out->push_back(Overflow{cal->GetName().Str(), cal->GetClass(), 0, int(reach - area.left), int(right - area.left),
                            std::string("date ") + date});
}

// The widest digit of the window's body font (font 0): a time field whose parts come out
// narrower than three of them cuts its width down to that of its hours.
int WidestDigit(CPaintManagerUI& pm) {
    HFONT font = pm.GetFont(0);
    int widest = 0;
    if (font)
        for (const char* d = "1234567890"; *d; ++d)
            widest = std::max(widest, font->Measure(UiToUtf32(std::string(1, *d).c_str(), 0)));
    return widest;
}

// A time field: not cut down, and each part (its box, in what shows of the field) holds the
// widest two digits it shows in the field's font.
void CheckTime(CPaintManagerUI& pm, CDuiTimeCtrl* t, std::vector<Overflow>* out) {
    if (t->GetPos().right - t->GetPos().left <= 0) return;  // not laid out
    const RECT& hours = t->GetFieldRect(0);
    const int part = hours.right - hours.left;
    const int cut = 3 * WidestDigit(pm);
    if (part < cut) {
        out->push_back(Overflow{t->GetName().Str(), t->GetClass(), 0, cut, part, "time parts (cut down to the hours)"});
        return;
    }
    HFONT font = pm.GetFont(t->GetFont());
    if (!font) return;
    const int shownRight = ShownPart(t).right;
    const struct {
        const char* name;
        int values;
    } kParts[] = {{"hours", 24}, {"minutes", 60}, {"seconds", 60}};
    for (int i = 0; i < (t->ShowsSeconds() ? 3 : 2); ++i) {
        const RECT& rc = t->GetFieldRect(i);
        int need = 0;
        for (int v = 0; v < kParts[i].values; ++v) {
            char digits[12];
            std::snprintf(digits, sizeof digits, "%02d", v);
            RECT calc{0, 0, 9999, 9999};
            CRenderEngine::DrawText32(nullptr, font, calc, UiToUtf32(digits, 0), 0, DT_SINGLELINE | DT_CALCRECT);
            need = std::max<int>(need, calc.right - calc.left);
        }
        const int room = std::min<int>(rc.right, shownRight) - rc.left;
        if (need > room)
            out->push_back(
                Overflow{t->GetName().Str(), t->GetClass(), 0, need, room, std::string("time part ") + kParts[i].name});
    }
}

// Checks one control whose text comes from the language tables, or a date or time field.
void CheckControl(CPaintManagerUI& pm, CControlUI* c, std::vector<Overflow>* out) {
    if (auto* cal = static_cast<CCMonthUI*>(c->GetInterface("CMonth"))) return CheckCalendar(cal, out);
    if (auto* time = static_cast<CDuiTimeCtrl*>(c->GetInterface("duiTimeCtrl"))) return CheckTime(pm, time, out);
    auto* label = static_cast<CLabelUI*>(c->GetInterface("Label"));
    if (!label || c->GetTextLangNum() <= 0 || c->GetText().IsEmpty()) return;
    if (c->GetPos().right - c->GetPos().left <= 0) return;  // not laid out: a hidden page or a collapsed part
    const RECT rc = ShownPart(c);
    if (rc.right - rc.left <= 0) return;  // scrolled out of its box at this size: not shown
    const RECT pad = label->GetTextPadding();
    // The border is drawn over the edges of the text's area.
    const int border = c->GetBorderSize();
    const int room = (rc.right - rc.left) - pad.left - pad.right - 2 * border;
    const int roomY = (rc.bottom - rc.top) - pad.top - pad.bottom - 2 * border;
    const UINT style = label->GetTextStyle();
    HFONT font = pm.GetFont(label->GetFont());
    if (!font) return;
    const std::u32string text = UiToUtf32(c->GetText().GetData(), CPaintManagerUI::GetCurrentCodePage());
    Overflow o{c->GetName().Str(), c->GetClass(), c->GetTextLangNum(), 0, room, ""};
    if (style & DT_WORDBREAK) {
        RECT calc{0, 0, room, 9999};
        CRenderEngine::DrawText32(nullptr, font, calc, text, 0, (style & ~DT_SINGLELINE) | DT_CALCRECT);
        if (calc.bottom - calc.top <= roomY && calc.right - calc.left <= room) return;
        o.need = calc.bottom - calc.top;
        o.room = roomY;
        o.cls += " (wrapped height)";
    } else {
        RECT calc{0, 0, 9999, 9999};
        CRenderEngine::DrawText32(nullptr, font, calc, text, 0, DT_SINGLELINE | DT_CALCRECT);
        // A check box or radio button draws its state image before the text, on one line.
        std::string markup;
        if (auto* check = static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")))
            markup = check->Markup();
        else if (auto* radio = static_cast<CRaidoButtonUI*>(c->GetInterface("RadioButton")))
            markup = radio->Markup();
        if (!markup.empty() && label->IsShowHtml()) {
            int links = 0;
            calc = RECT{0, 0, 9999, 9999};
            CRenderEngine::DrawHtmlText(nullptr, &pm, calc, markup.c_str(), 0, nullptr, nullptr, links,
                                        DT_SINGLELINE | DT_CALCRECT);
        }
        if (calc.right - calc.left <= room) return;
        // The tooltip shows a label's text whole. A button's text says what it does: cut off
        // without a mark it must fit; shortened with an ellipsis, its tooltip shows it whole.
        const bool marked = !c->GetInterface("Button") || (style & DT_END_ELLIPSIS);
        if (!c->GetToolTip().IsEmpty() && marked) return;
        o.need = calc.right - calc.left;
    }
    out->push_back(o);
}

void CheckHidden(CPaintManagerUI& pm, CControlUI* within, std::vector<Overflow>* out);

void Walk(CPaintManagerUI& pm, CControlUI* c, std::vector<Overflow>* out) {
    if (!c || !c->IsVisible()) return;
    CheckControl(pm, c, out);
    if (auto* tabs = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout"))) {
        // Each page of a tab layout in turn, as the operator would open it.
        const int was = tabs->GetCurSel();
        for (int i = 0; i < tabs->GetCount(); ++i) {
            tabs->SelectItem(i);
            pm.NeedUpdate();
            Lay(pm);
            Walk(pm, tabs->GetItemAt(i), out);
            CheckHidden(pm, tabs->GetItemAt(i), out);
        }
        tabs->SelectItem(was);
        return;
    }
    if (auto* box = static_cast<CContainerUI*>(c->GetInterface("Container")))
        for (int i = 0; i < box->GetCount(); ++i) Walk(pm, box->GetItemAt(i), out);
}

// Texts and panels the window shows only at times (an error tip, a waiting label, a page of
// buttons): several of them may share one place, so each is shown and checked on its own.
void HiddenTexts(CControlUI* c, std::vector<CControlUI*>* out) {
    if (!c) return;
    if (!c->IsVisible()) {
        if (c->GetTextLangNum() > 0 || c->GetInterface("Container")) out->push_back(c);
        return;
    }
    if (c->GetInterface("TabLayout")) return;
    if (auto* box = static_cast<CContainerUI*>(c->GetInterface("Container")))
        for (int i = 0; i < box->GetCount(); ++i) HiddenTexts(box->GetItemAt(i), out);
}

// Each hidden text or panel within a shown part of the window, shown on its own and checked,
// and within a shown panel the texts and rows it hides in turn (a row the page shows only for
// some devices), each with the panels around it shown.
void CheckHidden(CPaintManagerUI& pm, CControlUI* within, std::vector<Overflow>* out) {
    std::vector<CControlUI*> hidden;
    HiddenTexts(within, &hidden);
    for (CControlUI* c : hidden) {
        c->SetVisible(true);
        pm.NeedUpdate();
        Lay(pm);
        if (c->GetInterface("Container")) {
            Walk(pm, c, out);
            CheckHidden(pm, c, out);
        } else {
            CheckControl(pm, c, out);
        }
        c->SetVisible(false);
    }
    if (!hidden.empty()) {
        pm.NeedUpdate();
        Lay(pm);
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The <Font .../> elements of a skin, in their order (their order is their number), and its
// <Default .../> attributes of each kind of control (the paddings, say).
std::string FontsOf(const std::string& xml) {
    std::string out;
    for (const char* tag : {"<Font ", "<Default "})
        for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
            const size_t end = xml.find("/>", at);
            if (end == std::string::npos) break;
            out += xml.substr(at, end + 2 - at);
        }
    return out;
}

// The root element of a skin: its name and where its start tag ends (npos when there is none),
// past the declaration and the comments before it.
struct Root {
    std::string name;
    size_t tagEnd = std::string::npos;
    bool empty = false;  // <Name ... />
};

Root RootOf(const std::string& xml) {
    Root r;
    size_t at = 0;
    for (;;) {
        at = xml.find('<', at);
        if (at == std::string::npos) return r;
        if (xml.compare(at, 4, "<!--") == 0) {
            at = xml.find("-->", at);
            if (at == std::string::npos) return r;
            continue;
        }
        if (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0) {
            at = xml.find('>', at);
            if (at == std::string::npos) return r;
            continue;
        }
        break;
    }
    const size_t name = at + 1;
    size_t end = name;
    while (end < xml.size() && !std::isspace(static_cast<unsigned char>(xml[end])) && xml[end] != '>' &&
           xml[end] != '/')
        ++end;
    r.name = xml.substr(name, end - name);
    // Attribute values may hold '>' only quoted.
    char quote = 0;
    for (size_t i = end; i < xml.size(); ++i) {
        const char ch = xml[i];
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '>') {
            r.tagEnd = i + 1;
            r.empty = xml[i - 1] == '/';
            break;
        }
    }
    return r;
}

// A fragment as a window of its own: its root's children under a <Window> root, as the builder
// takes them from any root. Empty when the root is not closed.
std::string FragmentAsWindow(const std::string& xml, const Root& root) {
    if (root.empty || root.tagEnd == std::string::npos) return std::string();
    const size_t close = xml.rfind("</" + root.name);
    if (close == std::string::npos || close < root.tagEnd) return std::string();
    return "<Window>" + xml.substr(root.tagEnd, close - root.tagEnd) + "</Window>";
}

// A fragment or a view's piece with no fonts of its own takes the host's fonts and defaults:
// they go in after its <Window ...> tag.
std::string WithHostFonts(bool fragment, const std::string& skin, std::string xml, const std::string& hostFonts) {
    if (hostFonts.empty() || xml.find("<Font") != std::string::npos) return xml;
    if (!fragment && skin.find("/res/XML/") == std::string::npos) return xml;
    const size_t window = xml.find("<Window");
    const size_t close = window == std::string::npos ? window : xml.find('>', window);
    if (close == std::string::npos || xml[close - 1] == '/') return xml;
    xml.insert(close + 1, hostFonts);
    return xml;
}

struct CodeText {
    std::string module;  // folder of the code that sets it, with a trailing '/'
    std::string control;
    int number;
    std::string where;
};

// The list layout_classes.py writes: skin name <TAB> horizontal | vertical.
bool ReadLayoutClasses(const std::string& path) {
    std::ifstream f(path);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string kind = line.substr(tab + 1);
        if (kind == "horizontal" || kind == "vertical") LayoutClasses()[line.substr(0, tab)] = kind == "horizontal";
    }
    return true;
}

// The list code_texts.py writes: module folder <TAB> control <TAB> number <TAB> file:line.
bool ReadCodeTexts(const std::string& path, std::vector<CodeText>* out) {
    std::ifstream f(path);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream row(line);
        CodeText t;
        std::string number;
        if (!std::getline(row, t.module, '\t') || !std::getline(row, t.control, '\t') ||
            !std::getline(row, number, '\t') || number.empty())
            continue;
        std::getline(row, t.where);
        t.module += '/';
        t.number = std::atoi(number.c_str());
        out->push_back(t);
    }
    return true;
}

// The texts of the module that holds the skin file.
std::vector<CodeText> TextsOfModule(const std::vector<CodeText>& all, const std::string& skin) {
    const std::string path = std::filesystem::absolute(skin).lexically_normal().string();
    std::vector<CodeText> out;
    for (const CodeText& t : all)
        if (path.compare(0, t.module.size(), t.module) == 0) out.push_back(t);
    return out;
}

// Each text the code may put on a control of this skin, on that control in turn, shown with
// the rows and panels around it that the skin hides.
void CheckCodeTexts(CPaintManagerUI& pm, const std::vector<CodeText>& texts, std::vector<Overflow>* out) {
    for (const CodeText& t : texts) {
        CControlUI* c = pm.FindControl(t.control.c_str());
        if (!c || !c->GetInterface("Label")) continue;
        const CDuiString was = c->GetText();
        std::vector<CControlUI*> hidden;
        for (CControlUI* p = c; p; p = p->GetParent())
            if (!p->IsVisible()) hidden.push_back(p);
        for (CControlUI* p : hidden) p->SetVisible(true);
        c->SetText(("StrNum='" + std::to_string(t.number) + "'").c_str());
        pm.NeedUpdate();
        Lay(pm);
        const size_t before = out->size();
        CheckControl(pm, c, out);
        for (size_t i = before; i < out->size(); ++i) (*out)[i].cls += ", set by " + t.where;
        c->SetText(was.GetData());
        for (CControlUI* p : hidden) p->SetVisible(false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: skin_textfit <skin folder> [--code-texts <file>] [--layouts <file>] [--host-fonts <skin file>] "
            "[--times] <skin file>...\n");
        return 2;
    }
    corvane::win32::SelectBackend("headless");
    std::string folder = std::string(argv[1]) + "/";
    CPaintManagerUI::SetResourcePath(folder.c_str());
    CPaintManagerUI::SetResourceZip("");
    if (!CPaintManagerUI::LoadLangStrings()) {
        std::fprintf(stderr, "skin_textfit: no language files in %s\n", argv[1]);
        return 2;
    }
    std::vector<CodeText> codeTexts;
    std::vector<std::string> skins;
    std::string hostFonts;
    bool times = false;
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--code-texts" && a + 1 < argc) {
            if (!ReadCodeTexts(argv[++a], &codeTexts)) {
                std::fprintf(stderr, "skin_textfit: cannot read %s\n", argv[a]);
                return 2;
            }
        } else if (arg == "--layouts" && a + 1 < argc) {
            if (!ReadLayoutClasses(argv[++a])) {
                std::fprintf(stderr, "skin_textfit: cannot read %s\n", argv[a]);
                return 2;
            }
        } else if (arg == "--host-fonts" && a + 1 < argc) {
            hostFonts = FontsOf(ReadAll(argv[++a]));
            if (hostFonts.empty()) {
                std::fprintf(stderr, "skin_textfit: no fonts in %s\n", argv[a]);
                return 2;
            }
        } else if (arg == "--times") {
            times = true;
        } else {
            skins.push_back(arg);
        }
    }
    int overflows = 0, windows = 0;
    for (const std::string& skin : skins) {
        const auto started = std::chrono::steady_clock::now();
        std::string xml = ReadAll(skin);
        const Root root = RootOf(xml);
        if (root.name.empty() || root.tagEnd == std::string::npos) {
            std::fprintf(stderr, "%s: the skin has no root element\n", skin.c_str());
            ++overflows;
            continue;
        }
        // A bare menu (no <Window> around it) is left out, as before.
        const bool fragment = root.name != "Window" && root.name != "Menu";
        if (fragment) {
            if (root.empty) continue;  // nothing to lay out
            xml = FragmentAsWindow(xml, root);
            if (xml.empty()) {
                std::fprintf(stderr, "%s: the skin's root element is not closed\n", skin.c_str());
                ++overflows;
                continue;
            }
        }
        xml = WithHostFonts(fragment, skin, xml, hostFonts);
        const bool window = !xml.empty() && xml.find("<Menu>") == std::string::npos;
        const std::vector<CodeText> skinCodeTexts = TextsOfModule(codeTexts, skin);
        for (const auto& lang : kLanguages) {
            if (!window) break;
            CPaintManagerUI::SetLanguage(lang.number);
            CFitWnd w(xml);
            if (!w.Create(nullptr, "fit", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1, 1) || !w.Root()) {
                std::fprintf(stderr, "%s: the skin does not build\n", skin.c_str());
                ++overflows;
                break;
            }
            SIZE sz = w.Manager().GetInitSize();
            if (fragment) sz = SIZE{w.Root()->GetFixedWidth(), w.Root()->GetFixedHeight()};
            if (sz.cx <= 0) sz.cx = kDefaultSize.cx;
            if (sz.cy <= 0) sz.cy = kDefaultSize.cy;
            MoveWindow(w, 0, 0, sz.cx, sz.cy, FALSE);
            corvane::uitk::PumpMessages();
            std::vector<Overflow> found;
            Walk(w.Manager(), w.Root(), &found);
            CheckHidden(w.Manager(), w.Root(), &found);
            CheckCodeTexts(w.Manager(), skinCodeTexts, &found);
            for (const auto& o : found) {
                char number[16];
                std::snprintf(number, sizeof number, "string %05d", o.number);
                std::printf("%s: control \"%s\" (%s), language %s, %s: needs %d px, has %d\n", skin.c_str(),
                            o.control.c_str(), o.cls.c_str(), lang.stem, o.what.empty() ? number : o.what.c_str(),
                            o.need, o.room);
                ++overflows;
            }
            ++windows;
        }
        if (times)
            std::printf("time %.1f %s\n",
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                        skin.c_str());
    }
    CPaintManagerUI::SetLanguage(0);
    CPaintManagerUI::FreeLangStrings();
    std::printf("skin_textfit: %d skin layouts checked, %d overflows\n", windows, overflows);
    return overflows ? 1 : 0;
}
