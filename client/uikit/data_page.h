// Configuration pages: the page interface IDataPage with its device and NVR families, and
// the two page controllers through which a settings window drives its pages.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/uitk/uitk.h"

class IDataPage {
public:
    IDataPage(const char* name, CPaintManagerUI* owner) : m_sPageName(name ? name : ""), m_pOwner(owner) {}
    virtual ~IDataPage() = default;
    virtual bool LoadData(CControlUI* pageCtrl) = 0;
    virtual bool SaveData(CControlUI* pageCtrl) = 0;
    virtual bool UpdateData(CControlUI* pageCtrl, bool bSave) = 0;
    virtual bool CheckData(CControlUI* pageCtrl) = 0;
    // default is the behaviour: a page is ready unless it says otherwise
    virtual bool IsPageReady(CControlUI*) { return true; }
    virtual CDuiString GetName() { return m_sPageName; }
    virtual bool InitPage() = 0;
    virtual void SetContext(CControlUI*, int context) { m_nContext = context; }
    virtual bool Notify(TNotifyUI& msg) = 0;
    virtual void SetPageFlag(bool flag) { m_bPageFlag = flag; }
    // default is the behaviour: the flag and value below are stored and read back as the host set them
    virtual bool GetPageFlag() { return m_bPageFlag; }
    virtual bool OnPageClose(int) { return true; }
    virtual void UpdateLanguage(CControlUI*) {}
    virtual bool IsModified(CControlUI*) { return false; }
    virtual void SetPageValue(int value) { m_nPageValue = value; }
    // no owner: default is the behaviour: the value set is the value read
    virtual int GetPageValue() { return m_nPageValue; }

    CPaintManagerUI* GetOwner() const { return m_pOwner; }
    int GetContext() const { return m_nContext; }

protected:
    // The control of that name in the owner's window (none without an owner), and the few
    // changes a page makes to one by name; a missing control is passed over.
    CControlUI* Find(const char* name) const { return m_pOwner ? m_pOwner->FindControl(name) : nullptr; }
    void Enable(const char* name, bool on) const {
        if (CControlUI* c = Find(name)) c->SetEnabled(on);
    }
    void Show(const char* name, bool shown) const {
        if (CControlUI* c = Find(name)) c->SetVisible(shown);
    }
    bool Checked(const char* name) const {
        CCheckButtonUI* box = CheckBox(name);
        return box && box->GetCheck();
    }
    void SetChecked(const char* name, bool on) const {
        if (CCheckButtonUI* box = CheckBox(name)) box->SetCheck(on);
    }

    CDuiString m_sPageName;
    CPaintManagerUI* m_pOwner;
    int m_nContext = 0;
    bool m_bPageFlag = false;
    int m_nPageValue = 0;

private:
    CCheckButtonUI* CheckBox(const char* name) const {
        CControlUI* c = Find(name);
        return c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
    }
};

// Pages of one front-end device, reached through its NVR.
class IDvsConfigPage : public IDataPage {
public:
    using IDataPage::IDataPage;
    virtual bool GetDvsParam(int type, void* buf, int size) = 0;
    virtual bool SetDvsParam(int type, const void* buf, int len) = 0;
};

// Pages of one NVR.
class INvrDataPage : public IDataPage {
public:
    INvrDataPage(const char* name, CPaintManagerUI* owner, uint8_t nvrIndex = 0)
        : IDataPage(name, owner), m_byNvrIndex(nvrIndex) {}
    virtual void SetNvrIndex(int kind, const void* data);
    // Asks whether the NVR shall be rebooted and reboots it.
    virtual void ConfirmNvrAction();
    virtual void SetChannel(uint8_t channel) { m_byChannel = channel; }
    virtual uint8_t GetChannel() { return m_byChannel; }
    virtual bool SetCmsiExtParam(void* record);
    virtual bool GetCmsiExtParam(void* record);
    uint8_t GetNvrIndex() const { return m_byNvrIndex; }

protected:
    uint8_t m_byNvrIndex;
    uint8_t m_byChannel = 0;
};

// The client's own settings pages, besides INvrDataPage.
class INvrSystemSetting {
public:
    virtual ~INvrSystemSetting() = default;
    virtual void LoadSetting() = 0;
    virtual bool SaveSetting() = 0;
    virtual void ResetSetting() = 0;
    virtual bool IsModified() = 0;
};

// Forwards each operation to the pages whose name matches the container given (all pages
// for none). It does not own its pages.
class CDataCtrl : public IDataPage {
public:
    explicit CDataCtrl(CPaintManagerUI* owner) : IDataPage("", owner) {}
    void AddPage(IDataPage* page) { m_aPages.push_back(page); }
    bool LoadData(CControlUI* pageCtrl) override;
    bool SaveData(CControlUI* pageCtrl) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI* pageCtrl) override;
    bool InitPage() override { return true; }
    void SetContext(CControlUI* pageCtrl, int context) override;
    bool Notify(TNotifyUI& msg) override;
    bool OnPageClose(int n) override;
    void UpdateLanguage(CControlUI* pageCtrl) override;
    bool IsModified(CControlUI* pageCtrl) override;
    virtual bool SetCurPageName(CDuiString name) {
        m_sCurPageName = name;
        return true;
    }
    // default is the behaviour: the name the host set last
    virtual CDuiString GetCurPageName() { return m_sCurPageName; }

protected:
    CDuiString m_sCurPageName;
    std::vector<IDataPage*> m_aPages;
};

// Addresses the page at the current index of the window's tab container. It owns its pages.
class CDvsDataCtrl : public IDataPage {
public:
    explicit CDvsDataCtrl(CPaintManagerUI* owner) : IDataPage("", owner) {}
    ~CDvsDataCtrl() override;
    void AddPage(IDataPage* page) { m_aPages.push_back(page); }
    bool LoadData(CControlUI* container) override;
    bool SaveData(CControlUI* container) override;
    bool UpdateData(CControlUI* pageCtrl, bool bSave) override;
    bool CheckData(CControlUI*) override { return true; }
    bool InitPage() override { return true; }
    void SetContext(CControlUI* pageCtrl, int context) override;
    bool Notify(TNotifyUI& msg) override;
    bool OnPageClose(int n) override;
    void UpdateLanguage(CControlUI*) override;
    void SetPageValue(int value) override;
    virtual bool SetCurPageName(CDuiString name) {
        m_sCurPageName = name;
        return true;
    }
    // default is the behaviour: the name the host set last
    virtual CDuiString GetCurPageName() { return m_sCurPageName; }

    int m_nCurPage = 0;

protected:
    CDuiString m_sCurPageName;
    std::vector<IDataPage*> m_aPages;
};

bool GetNvrCfgParam(INvrDataPage* page, uint32_t type, void* buf, uint32_t size);
// A failure is shown to the user when show is exactly 1.
bool SetNvrCfgParam(INvrDataPage* page, uint32_t type, const void* buf, uint32_t len, int show);
