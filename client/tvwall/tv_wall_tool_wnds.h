// The TV-wall page's small windows: the square layouts of the shown scheme, and a new name for
// a scheme. Both are made once by the main window and shown again when they are hidden.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/name_dialog.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/dialog_base.h"

class CTVWallBodyUI;

class CTvWallSchemeLayoutStyleWnd : public CDialogBase {
public:
    // `body` gives the TV-wall body (null when the page has none); `closed` runs in the final
    // message, so that the opener forgets the window.
    CTvWallSchemeLayoutStyleWnd(std::function<CTVWallBodyUI*()> body, std::function<void()> closed)
        : m_fnBody(std::move(body)), m_fnClosed(std::move(closed)) {}
    const char* GetWindowClassName() const override { return "TvWallSchemeLayoutStyleWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallLayoutStyle>(); }
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    // The layouts the NVR's model can show, by its channel capacity (the 1-pane layout is left
    // alone); `connected` false changes nothing.
    void EnableLayoutStyles(bool connected, int capacity);

private:
    std::function<CTVWallBodyUI*()> m_fnBody;
    std::function<void()> m_fnClosed;
};

// The smallest channel capacity that enables a layout button, 0 for a name of no layout.
int TvWallLayoutStyleNeed(int panes);

// A small dialog that collects a non-empty name and hands it to its owner: `rename` is the
// owner's renaming (true when it took the name), `closed` runs in the final message. `name` is
// the dialog kind's one name text, filled by the opener and holding the name entered.
class CTvWallNameWnd : public CNameDialog {
public:
    CTvWallNameWnd(std::string& name, std::function<bool(const std::string&)> rename, std::function<void()> closed)
        : CNameDialog({"SchemeName", "Ok", "Cancel", "closebtn"}),
          m_strName(name),
          m_fnRename(std::move(rename)),
          m_fnClosed(std::move(closed)) {}
    bool Commit() override;
    void OnFinalMessage(HWND hWnd) override;
    // Writes the name text into "SchemeName".
    void SetSchemeName();

protected:
    void OnWindowInit() override { SetSchemeName(); }

private:
    std::string& m_strName;
    std::function<bool(const std::string&)> m_fnRename;
    std::function<void()> m_fnClosed;
};

// A new name for a wall scheme (owner: the main window).
class CTvWallSchemeRenameWnd : public CTvWallNameWnd {
public:
    CTvWallSchemeRenameWnd(std::function<bool(const std::string&)> rename, std::function<void()> closed)
        : CTvWallNameWnd(s_strName, std::move(rename), std::move(closed)) {}
    const char* GetWindowClassName() const override { return "TvWallSchemeRenameWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallSchemeRename>(); }
    static std::string s_strName;
};

// A new name for a scheme roll plan (owner: the scheme roll window).
class CTvWallSchemeRollRenameWnd : public CTvWallNameWnd {
public:
    CTvWallSchemeRollRenameWnd(std::function<bool(const std::string&)> rename, std::function<void()> closed)
        : CTvWallNameWnd(s_strName, std::move(rename), std::move(closed)) {}
    const char* GetWindowClassName() const override { return "TvWallSchemeRollRenameWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallSchemeRollRename>(); }
    static std::string s_strName;
};

// A new name for a channel roll plan (owner: the channel roll window).
class CTvWallChnRollRenameWnd : public CTvWallNameWnd {
public:
    CTvWallChnRollRenameWnd(std::function<bool(const std::string&)> rename, std::function<void()> closed)
        : CTvWallNameWnd(s_strName, std::move(rename), std::move(closed)) {}
    const char* GetWindowClassName() const override { return "TvWallChnRollRenameWnd"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinTvWallChnRollRename>(); }
    static std::string s_strName;
};
