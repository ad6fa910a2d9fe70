#include "client/app/download_links.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>

#include "client/app/main_frame.h"

std::string BuildDownloadLink(const TWebTarget& target, const char* file) {
    std::string host;
    if (target.dwNvrIp) {
        in_addr a{};
        a.s_addr = target.dwNvrIp;
        host = inet_ntoa(a);
    } else {
        host = target.strHost;
        for (char c : host)
            if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return {};
    }
    if (host.empty()) return {};
    return "http://" + host + ":" + std::to_string(target.wHttpPort ? target.wHttpPort : 80) + "/" + file;
}

std::string PageLabelText(int firstPane, int lastPane, int panesPerPage, int currentPage) {
    int n = lastPane - firstPane + 1;
    int pages = panesPerPage > 0 ? (n + panesPerPage - 1) / panesPerPage : 0;
    char text[32];
    snprintf(text, sizeof text, "%d/%d", currentPage + 1, pages);
    return text;
}

void OpenSetupDownload(const TWebTarget& target) {
    std::string link = BuildDownloadLink(target, "CorvaneDeskSetup.exe");
    // Opened in the browser, which downloads it; the client never runs what it serves.
    if (!link.empty()) ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenMobileClientDownload(const TWebTarget& target) {
    std::string link = BuildDownloadLink(target, "PocketView.apk");
    if (!link.empty()) ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
