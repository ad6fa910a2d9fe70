// The client's per-machine settings in "dovivo.ini" in the Windows directory: typed
// accessors, the remembered logins and the paths of the last imports and exports. Every
// call reads or writes the file at once; nothing is cached, and nothing fails: a missing
// file or key gives the default, a refused write is ignored.
#pragma once

#include <string>
#include <vector>

class CNcDataProfile {
public:
    // The file "dovivo.ini" in the Windows directory, or the given path.
    CNcDataProfile();
    explicit CNcDataProfile(std::string path) : m_strPath(std::move(path)) {}
    virtual ~CNcDataProfile() = default;

    const std::string& Path() const { return m_strPath; }

    int GetInt(const char* key, const char* section, int defaultValue) const;
    void SetInt(const char* key, const char* section, int value) const;
    std::string GetString(const char* section, const char* key, const char* defaultValue) const;
    void SetString(const char* key, const char* section, const char* text) const;

    // Remembered logins (at most 8; entry 1 is the most recent). Kept passwords are stored
    // protected; those of an older client (scrambled) are read and rewritten protected.
    bool GetLoginUser(const char* name, bool* keep, std::string* pwd) const;
    bool GetUserListIndex(const char* name, int* slot) const;
    void SaveLoginUser(const char* name, const char* pwd, bool keep, bool autoLogin) const;
    void DelLoginUser(const char* name) const;

    int GetAutoLogin() const { return GetInt("AutoLogin", "LoginUsers", 0); }
    int GetLockScreen() const { return GetInt("Lock", "LockScreen", 0); }
    int GetLockTime() const { return GetInt("LockTime", "LockScreen", 10); }
    int GetStartFullScreen() const { return GetInt("IsStartFullScreen", "Set", 0); }
    // Video start, video play, audio start, audio play.
    void GetDecoderBuf(int* vStart, int* vPlay, int* aStart, int* aPlay) const;
    void SetDecoderBuf(int vStart, int vPlay, int aStart, int aPlay) const;
    std::string GetLanguage() const;
    void SetLanguage(const char* name) const { SetString("language", "dirirer", name); }
    std::string GetBkImage() const;

    void DelAreaExpand(const char* user, const char* area) const;
    void RenameAreaExpand(const char* user, const char* oldArea, const char* newArea) const;

    std::string GetImportPath() const { return GetPathKey("Import-Path-Name", "NVR.xml"); }
    void SetImportPath(const char* p) const { SetString("Import-Path-Name", "System-Config", p); }
    std::string GetExportPath() const { return GetPathKey("Export-Path-Name", "NVR.xml"); }
    void SetExportPath(const char* p) const { SetString("Export-Path-Name", "System-Config", p); }
    std::string GetImportGroupPath() const { return GetPathKey("Import-GroupPath-Name", "Group.bak"); }
    void SetImportGroupPath(const char* p) const { SetString("Import-GroupPath-Name", "System-Config", p); }
    std::string GetExportGroupPath() const { return GetPathKey("Export-GroupPath-Name", "Group.bak"); }
    void SetExportGroupPath(const char* p) const { SetString("Export-GroupPath-Name", "System-Config", p); }
    std::string GetExportAssetPath() const { return GetPathKey("Export-AssetPath-Name", "NVR_AssetPath.txt"); }
    void SetExportAssetPath(const char* p) const { SetString("Export-AssetPath-Name", "System-Config", p); }

    // The language table for a locale id (the table used when "language" is missing).
    static const char* LanguageOfLcid(int lcid);

protected:
    // The system's default locale id, from the locale environment.
    virtual int SystemLcid() const;

private:
    struct TEntry {
        std::string name, password;
        int keep = 0, slot = 0;
    };
    std::vector<TEntry> ReadEntries() const;
    void WriteEntry(int n, const TEntry& e) const;
    std::string GetPathKey(const char* key, const char* file) const;

    std::string m_strPath;
};
