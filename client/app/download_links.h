// The web-mode download links of the NVR's web server, and the page label of page browsing.
#pragma once

#include <cstdint>
#include <string>

struct TWebTarget;

// "http://HOST:PORT/FILE" for the web target, or empty when it has no address or its host
// name is not a plain host name (letters, digits, "-", "." and "_"), so that no outside text
// changes what the link opens.
std::string BuildDownloadLink(const TWebTarget& target, const char* file);
// Web mode: the NVR's download pages of the client setup and the mobile client, opened in
// the browser.
void OpenSetupDownload(const TWebTarget& target);
void OpenMobileClientDownload(const TWebTarget& target);
// "%d/%d": the current page (from 0) plus one, and the page count rounded up.
std::string PageLabelText(int firstPane, int lastPane, int panesPerPage, int currentPage);
