// The lines of the device and channel listings that the debug commands `el`, `dl`, `ecl`
// and `dcl` print.
#ifndef NVRLINK_CORE_NCLIB_CHN_LISTING_H
#define NVRLINK_CORE_NCLIB_CHN_LISTING_H

#include <string>
#include <vector>

class CNCLibData;

std::vector<std::string> NcLibEncListing(const CNCLibData& data);
std::vector<std::string> NcLibDecListing(const CNCLibData& data);
std::vector<std::string> NcLibEncChnListing(const CNCLibData& data);
std::vector<std::string> NcLibDecChnListing(const CNCLibData& data);

#endif
