// What the result handlers hand to the e-map page: the NVR changes its tree shows, the
// events its observers take, the media windows of its call channels (84-99), and the end of
// an NVR's synchronisation, after which its device lists hold the NVR's cameras.
#pragma once

#include <cstdint>

class INcCallWnd;

class INcEMapSink {
public:
    virtual ~INcEMapSink() = default;
    virtual bool HasEMapTree() = 0;
    virtual void EMapNotifyNvrChanged(uint16_t insId) = 0;
    virtual void EMapNotifyObservers(uint32_t event, uint32_t value) = 0;
    virtual INcCallWnd* FindEMapMediaCtrl(uint8_t chn) = 0;
    virtual void OnSyncEndViews(uint16_t insId) = 0;
};
