/*
 * Keeps one record and its instance number in a function-local static, which the setter overwrites
 * whole and the getter returns by value.
 */
#include "client/monitor/connect_property_param.h"

namespace {

struct TConnectParam {
    TNvrInfo record{};
    uint16_t insId = 0;
};

TConnectParam& Param() {
    static TConnectParam param;
    return param;
}

}  // namespace

void SetConnectPropertyParam(TNvrInfo record, uint16_t insId) {
    Param().record = record;
    Param().insId = insId;
}

TNvrInfo GetConnectPropertyParam(uint16_t* insId) {
    if (insId) *insId = Param().insId;
    return Param().record;
}
