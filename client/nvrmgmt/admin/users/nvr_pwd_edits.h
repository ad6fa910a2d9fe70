// The password boxes of the NVR account dialogs: the characters they take, and the strength
// meter whose label of the typed password's strength is lit.
#pragma once

#include <string>

class CEditUI;
class CPaintManagerUI;

void SetNvrPwdEdit(CEditUI* edit, int maxChars);
// Lights the meter's label of the password's strength; true when the password is acceptable.
bool ShowNvrPwdStrength(CPaintManagerUI& pm, const std::string& pwd);
