// Name tables of the client library: NVR event numbers and window-message numbers.
// The rows are generated at build time from the data files in tables/.
#ifndef NVRLINK_CORE_NAME_TABLE_H
#define NVRLINK_CORE_NAME_TABLE_H

#include <cstdint>

struct TNameRow {
    uint16_t wId;
    const char* pszName;
};

extern const TNameRow g_atNvrEvent[];  // client, NVR and library events
extern const unsigned g_atNvrEventCount;
extern const TNameRow g_atNvrInnerEvent[];  // the NVR's internal events
extern const unsigned g_atNvrInnerEventCount;
extern const TNameRow g_atNcLibWm[];  // WM_NCLIB_* window messages
extern const unsigned g_atNcLibWmCount;

// Registers every event row with OSP's event names (later rows of a number win).
void NcLibRegEventDesc();
// Name of an NVR event: the last row of the number, or "Unknown event".
const char* NcLibEventName(uint16_t event);

// Fills and frees the window-message name map. A fill starts from an empty map; a row whose
// number the map already holds is reported ("消息ID重复: %s=%d\n") and its first name kept.
void NcLibRegWmNames();
void NcLibRegWmNames(const TNameRow* rows, unsigned count);
// The name stored for a window-message id, or null when it has none.
const char* IsWmNclibIdRegistered(uint32_t id);
void NcLibFreeWmNames();
// Name of a window-message id, or "Unknow WM_XXX message id".
const char* NcLibGetWmName(uint32_t id);

#endif
