/*
 * Builds a control tree from skin markup. The first Create loads the markup and hands over to the
 * second, which registers images, fonts and default attributes, applies window attributes and
 * starts the recursive _Parse. That order matters, because _Parse looks up the defaults by element
 * name as it creates controls. Each Include runs a builder of its own that adds its controls
 * straight to the same parent, so nesting is limited both inside one skin and across included
 * ones.
 */
#include "compat/uitk/dialog_builder.h"

#include <cstdlib>
#include <vector>

#include "compat/uitk/container.h"
#include "compat/uitk/control.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/resource_reader.h"

namespace {

// The list is made on first use, so a plug-in can be registered even while other static objects
// are still being initialised. Duplicates are kept and the earliest entry is asked first.
std::vector<LPCREATECONTROL>& Plugins() {
    static std::vector<LPCREATECONTROL> plugins;
    return plugins;
}

// Only the exact text "true" counts; a missing attribute, "TRUE" or "1" gives false.
bool IsTrue(const char* v) { return v && strcmp(v, "true") == 0; }

// Deeper element trees than any real skin are cut off here.
constexpr int kMaxDepth = 256;
// Includes nested deeper than this (a skin that includes itself) are not built.
constexpr int kMaxIncludeDepth = 16;
// Every include has a new builder whose m_depth starts at 0, so the include depth has to be
// counted outside the builders. Each thread has its own count.
thread_local int t_includeDepth = 0;

}  // namespace

void CDialogBuilder::RegisterPlugin(LPCREATECONTROL create) {
    if (create) Plugins().push_back(create);
}

CControlUI* CDialogBuilder::Create(const char* xml, const char* type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    // This test must come before xml[0] is read, since a resource number is no readable address. A
    // null xml also lands here and is turned down below.
    if (IS_INTRESOURCE(xml)) {
        // A program resource of the given type, read as UTF-8 into the system's code page.
        m_xml.Release();
        // Only the pointer is kept, and _Parse passes it on to included skins, so the type string
        // must stay valid while the tree is built.
        m_pstrtype = type;
        m_bFromResource = true;
        const BYTE* data = nullptr;
        DWORD size = 0;
        std::string error;
        if (!xml || !UiFindProgramResource(xml, type, &data, &size, &error)) return nullptr;
        if (!m_xml.LoadFromMem(data, size, 0)) return nullptr;
        return Create(callback, manager, parent);
    }
    m_pstrtype = type;
    m_bFromResource = false;
    bool ok = xml[0] == '<' ? m_xml.Load(xml) : m_xml.LoadFromFile(xml);
    if (!ok) return nullptr;
    return Create(callback, manager, parent);
}

void CDialogBuilder::RegisterResources(CMarkupNode& root, CPaintManagerUI* manager) {
    // Only direct children of the root are looked at; _Parse skips these three element names at
    // every level.
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const char* cls = node.GetName();
        if (strcmp(cls, "Image") == 0) {
            const char* name = node.GetAttributeValue("name");
            const char* rtype = node.GetAttributeValue("restype");
            const char* mask = node.GetAttributeValue("mask");
            if (name) manager->AddImage(name, rtype, mask ? UiParseColor(mask) : 0);
        } else if (strcmp(cls, "Font") == 0) {
            const char* face = node.GetAttributeValue("name");
            if (!face) continue;
            const char* size = node.GetAttributeValue("size");
            manager->AddFontAllCodePages(
                face, size ? int(strtol(size, nullptr, 10)) : 12, IsTrue(node.GetAttributeValue("bold")),
                IsTrue(node.GetAttributeValue("underline")), IsTrue(node.GetAttributeValue("italic")));
        } else if (strcmp(cls, "Default") == 0) {
            const char* name = node.GetAttributeValue("name");
            const char* value = node.GetAttributeValue("value");
            if (name && value) manager->AddDefaultAttributeList(name, value);
        }
    }
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent) {
    m_pCallback = callback;
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (manager) {
        // An included skin gets here with the same manager, so its resources join those of the
        // including skin.
        RegisterResources(root, manager);
        if (strcmp(root.GetName(), "Window") == 0 && manager->GetPaintWindow()) {
            for (int i = 0; i < root.GetAttributeCount(); ++i)
                manager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
        }
    }
    return _Parse(&root, parent, manager);
}

CControlUI* CDialogBuilder::_Parse(CMarkupNode* root, CControlUI* parent, CPaintManagerUI* manager) {
    IContainerUI* container = nullptr;
    CControlUI* result = nullptr;
    for (CMarkupNode node = root->GetChild(); node.IsValid(); node = node.GetSibling()) {
        const char* cls = node.GetName();
        if (strcmp(cls, "Image") == 0 || strcmp(cls, "Font") == 0 || strcmp(cls, "Default") == 0) continue;
        if (strcmp(cls, "Include") == 0) {
            if (!node.HasAttributes()) continue;
            const char* countText = node.GetAttributeValue("count");
            // Without a count the include is built once, and count="3" builds it three times. Text
            // that is not a number reads as 0, which skips the element.
            int count = countText ? int(strtol(countText, nullptr, 10)) : 1;
            const char* source = node.GetAttributeValue("source");
            if (!source || count < 1 || t_includeDepth >= kMaxIncludeDepth) continue;
            // Inside a skin that came from a resource, the source is a resource number of
            // the same type (its low 16 bits).
            const char* include =
                m_bFromResource ? MAKEINTRESOURCEA(WORD(strtol(source, nullptr, 10) & 0xFFFF)) : source;
            ++t_includeDepth;
            for (int i = 0; i < count; ++i) {
                // A separate builder loads the include, so the markup being walked here is not
                // replaced.
                CDialogBuilder builder;
                builder.Create(include, m_pstrtype, m_pCallback, manager, parent);
            }
            --t_includeDepth;
            continue;
        }
        // The built-in factory comes first, then the plug-ins in order of registration, then the
        // callback. An element that none of them knows is skipped together with its children.
        CControlUI* control = CreateFactoryControl(cls);
        for (size_t i = 0; !control && i < Plugins().size(); ++i) control = Plugins()[i](cls);
        if (!control && m_pCallback) control = m_pCallback->CreateControl(cls);
        if (!control) continue;

        if (node.HasChildren()) {
            // At the limit an element with children is dropped whole, not built empty; one without
            // children is still created.
            if (m_depth >= kMaxDepth) {
                delete control;
                continue;
            }
            ++m_depth;
            // Children are built and added before this control joins its own parent and before its
            // attributes are set. The return value is not needed, because the children reach the
            // control through Add.
            _Parse(&node, control, manager);
            --m_depth;
        }
        if (parent) {
            // The container interface is fetched once, for the first control that needs it. A
            // parent that is no container ends this level.
            if (!container) container = static_cast<IContainerUI*>(parent->GetInterface(DUI_CTR_ICONTAINER));
            if (!container) {
                delete control;
                return nullptr;
            }
            // The parent has not taken a refused control, so it is still owned here and must be
            // deleted.
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        }
        if (manager) {
            // The manager is lent only while attributes are applied and is taken away again below.
            // Defaults go in first so that the element's own attributes override them.
            control->SetManager(manager, nullptr, false);
            if (const char* defaults = manager->GetDefaultAttributeList(cls)) control->ApplyAttributeList(defaults);
        }
        for (int i = 0; i < node.GetAttributeCount(); ++i)
            control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        if (manager) control->SetManager(nullptr, nullptr, false);
        if (!result) result = control;
    }
    return result;
}
