// The factory-default NVR password that the auto-connect list refuses to use: a setting
// whose default is the NVRs' factory password (CORVANE_NVR_FACTORY_PASSWORD overrides it).
#pragma once

const char* NcFactoryDefaultPassword();
void NcSetFactoryDefaultPassword(const char* pwd);
