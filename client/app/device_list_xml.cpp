#include "client/app/device_list_xml.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// TinyXML steps over a UTF-8 character by the length its lead byte gives, without looking
// for the end of the text, so a file ending inside such a character would carry it past
// its own buffer. The file is read here and parsed from a copy with as many NULs after it
// as the longest step.
constexpr size_t kLongestUtf8Step = 4;

bool ParseFile(const char* path, TiXmlDocument& doc) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path, "rb"), fclose);
    if (!f) return false;
    std::string text;
    char buf[16384];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
    if (ferror(f.get())) return false;
    text.append(kLongestUtf8Step, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !doc.Error();
}

TiXmlElement* NvrElement(const TNvrInfo& n) {
    auto* e = new TiXmlElement("NVR");
    e->SetAttribute("ItemType", 3);
    e->SetAttribute("AreaName", n.AreaName);
    e->SetAttribute("NvrName", n.NvrName);
    e->SetAttribute("NvrUserName", n.NvrUserName);
    e->SetAttribute("AddrType", n.AddrType);
    e->SetAttribute("NvrAddr", n.NvrAddr);
    e->SetAttribute("PortLocal", n.NvrPort);
    e->SetAttribute("AddrTypeRemote", n.AddrTypeRemote);
    e->SetAttribute("NvrAddrRemote", n.NvrAddrRemote);
    e->SetAttribute("PortRemote", n.NvrPortRemote);
    e->SetAttribute("UseSocks5", n.IsUseSocks5);
    e->SetAttribute("Socks5Addr", n.Socks5Addr);
    e->SetAttribute("Socks5Port", n.Socks5Port);
    e->SetAttribute("Socks5UserName", n.Socks5UserName);
    e->SetAttribute("Socks5Pwd", "");  // the proxy password stays in the address book
    e->SetAttribute("DefaultLoginMode", n.DefaultLoginMode);
    return e;
}

template <size_t N>
void CopyText(char (&field)[N], const char* value) {
    snprintf(field, N, "%s", value ? value : "");
}

long Number(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? strtol(v, nullptr, 10) : 0;
}

TNvrInfo NvrRecord(const TiXmlElement* e) {
    TNvrInfo r{};
    CopyText(r.AreaName, e->Attribute("AreaName"));
    CopyText(r.NvrName, e->Attribute("NvrName"));
    CopyText(r.NvrUserName, e->Attribute("NvrUserName"));
    r.AddrType = uint8_t(Number(e, "AddrType"));
    CopyText(r.NvrAddr, e->Attribute("NvrAddr"));
    r.NvrPort = uint16_t(Number(e, "PortLocal"));
    r.AddrTypeRemote = uint8_t(Number(e, "AddrTypeRemote"));
    CopyText(r.NvrAddrRemote, e->Attribute("NvrAddrRemote"));
    r.NvrPortRemote = uint16_t(Number(e, "PortRemote"));
    r.IsUseSocks5 = uint8_t(Number(e, "UseSocks5"));
    CopyText(r.Socks5Addr, e->Attribute("Socks5Addr"));
    r.Socks5Port = uint16_t(Number(e, "Socks5Port"));
    CopyText(r.Socks5UserName, e->Attribute("Socks5UserName"));
    CopyText(r.Socks5Pwd, e->Attribute("Socks5Pwd"));
    r.DefaultLoginMode = uint8_t(Number(e, "DefaultLoginMode"));
    return r;
}

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

}  // namespace

bool WriteDeviceListFile(const char* path, const TNcUserInfo* user, const std::vector<const TNvrInfo*>& nvrs) {
    if (!path) return false;
    TiXmlDocument doc;
    auto* root = new TiXmlElement("default");
    doc.LinkEndChild(root);
    std::vector<const TNvrInfo*> atRoot;
    for (int slot = 0; user && slot < NCDATA_MAX_AREAS; ++slot) {
        const char* area = user->Area[slot];
        if (!area[0]) continue;
        bool isDefault = strcmp(area, "default") == 0;
        TiXmlElement* parent = nullptr;
        if (!isDefault) {
            parent = new TiXmlElement("AREA");
            parent->SetAttribute("ItemType", 2);
            parent->SetAttribute("AreaName", area);
            root->LinkEndChild(parent);
        }
        for (const TNvrInfo* n : nvrs) {
            if (strcmp(n->AreaName, area) != 0) continue;
            if (isDefault)
                atRoot.push_back(n);
            else
                parent->LinkEndChild(NvrElement(*n));
        }
    }
    for (const TNvrInfo* n : atRoot) root->LinkEndChild(NvrElement(*n));
    std::unique_ptr<FILE, FileCloser> f(fopen(path, "w"));
    if (!f) return false;
    doc.Print(f.get());
    bool ok = !ferror(f.get());
    return fclose(f.release()) == 0 && ok;
}

bool WriteSingleNvrFile(const char* path, const TNvrInfo& nvr) {
    if (!path) return false;
    TiXmlDocument doc;
    auto* root = new TiXmlElement("default");
    doc.LinkEndChild(root);
    root->LinkEndChild(NvrElement(nvr));
    return doc.SaveFile(path);
}

bool ReadDeviceListFile(const char* path, std::vector<std::string>* areas, std::vector<TNvrInfo>* records) {
    areas->clear();
    records->clear();
    if (!path) return false;
    TiXmlDocument doc;
    if (!ParseFile(path, doc)) return false;
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root || strcmp(root->Value(), "default") != 0) return false;
    std::vector<std::string> a;
    std::vector<TNvrInfo> r;
    auto addArea = [&](const char* name) {
        if (a.size() < DEVLIST_MAX_AREAS) a.emplace_back(std::string(name ? name : "").substr(0, 249));
    };
    auto addNvr = [&](const TiXmlElement* e) {
        if (r.size() < DEVLIST_MAX_NVRS) r.push_back(NvrRecord(e));
    };
    bool firstRootNvr = true;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (strcmp(e->Value(), "AREA") == 0) {
            addArea(e->Attribute("AreaName"));
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
                if (strcmp(c->Value(), "NVR") == 0) addNvr(c);
        } else if (strcmp(e->Value(), "NVR") == 0) {
            if (firstRootNvr) addArea(e->Attribute("AreaName"));
            firstRootNvr = false;
            addNvr(e);
        } else {
            return false;  // nothing read so far is kept
        }
    }
    *areas = std::move(a);
    *records = std::move(r);
    return true;
}
