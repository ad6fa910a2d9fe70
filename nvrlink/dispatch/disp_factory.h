// Plugs the domain dispatchers into the library core: each dispatcher module registers a
// creator for its slot, and NcDispInstall installs the factory the manager calls for
// every new NVR connection.
#ifndef NVRLINK_DISPATCH_DISP_FACTORY_H
#define NVRLINK_DISPATCH_DISP_FACTORY_H

#include "nvrlink/core/dispatch/disp_event.h"

typedef IDispEvent* (*TNcDispCreator)(IManagerDisp* manager);

// Sets the creator of one slot (EDomainDisp); a null creator empties the slot.
void NcDispRegisterSlot(int slot, TNcDispCreator creator);
// Registers the dispatchers of this module and installs the factory. Idempotent.
void NcDispInstall();

#endif
