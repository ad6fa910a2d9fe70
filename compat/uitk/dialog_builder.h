// CDialogBuilder: turns a skin (XML) into a control tree for a paint manager.
#pragma once

#include <memory>

#include "compat/uitk/markup.h"

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(const char* className) = 0;
};

// A control plug-in: asked for element names the factory does not know.
typedef CControlUI* (*LPCREATECONTROL)(const char* className);

class CDialogBuilder {
public:
    // The skin is a file name of the resource location, XML text beginning with "<", or the
    // number of a program resource (MAKEINTRESOURCE) of the given type, such as "XML".
    CControlUI* Create(const char* xml, const char* type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds from the markup loaded by an earlier Create.
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);
    CMarkup* GetMarkup() { return &m_xml; }
    const char* GetLastErrorMessage() const { return m_xml.GetLastErrorMessage(); }
    const char* GetLastErrorLocation() const { return m_xml.GetLastErrorLocation(); }

    // The factory of element names (exact, case-sensitive).
    static CControlUI* CreateFactoryControl(const char* name);
    static void RegisterPlugin(LPCREATECONTROL create);

private:
    CControlUI* _Parse(CMarkupNode* parent, CControlUI* parentControl = nullptr, CPaintManagerUI* manager = nullptr);
    void RegisterResources(CMarkupNode& root, CPaintManagerUI* manager);

    CMarkup m_xml;
    IDialogBuilderCallback* m_pCallback = nullptr;
    const char* m_pstrtype = nullptr;
    bool m_bFromResource = false;  // the skin was a program resource; Include numbers follow it
    int m_depth = 0;               // nesting of _Parse, bounded so that a hostile skin cannot exhaust the stack
};
