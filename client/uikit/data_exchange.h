// Control data exchange of the configuration pages: one call per value moves it between a
// page's parameter record and the named control of its window, in the direction of the
// exchange record; plus the parser, IP checks and display helpers the pages share.
#pragma once

#include <cstdint>
#include <string>

#include "compat/uitk/uitk.h"

struct TDataExchange {
    int bSave = 0;  // non-zero: controls to values; 0: values to controls
    CPaintManagerUI* pManager = nullptr;
    CControlUI* pLastControl = nullptr;
    int bFound = 0;
};

class CDuiTimeCtrl;

CControlUI* FindPageControl(TDataExchange* pDX, CDuiString name);
void BindControl(TDataExchange* pDX, CDuiString name, CControlUI*& control);
void BindEdit(TDataExchange* pDX, CDuiString name, CEditUI*& control);
void BindLabel(TDataExchange* pDX, CDuiString name, CLabelUI*& control);
void BindCheckButton(TDataExchange* pDX, CDuiString name, CCheckButtonUI*& control);
void BindList(TDataExchange* pDX, CDuiString name, CListUI*& control);
void BindSlider(TDataExchange* pDX, CDuiString name, CSliderUI*& control);
void BindCombo(TDataExchange* pDX, CDuiString name, CComboUI*& control);
void BindRadioButton(TDataExchange* pDX, CDuiString name, CRaidoButtonUI*& control);
void BindButton(TDataExchange* pDX, CDuiString name, CButtonUI*& control);

// Load: formats the arguments into the control's text. Save: parses the text with
// SimpleScanf and the same format into the first argument, a pointer.
void ExchangeFormatted(TDataExchange* pDX, CDuiString name, const char* format, ...);
void ExchangeByte(TDataExchange* pDX, CDuiString name, uint8_t& value);
void ExchangeInt(TDataExchange* pDX, CDuiString name, int32_t& value);
void ExchangeUInt(TDataExchange* pDX, CDuiString name, uint32_t& value);
void ExchangeDword(TDataExchange* pDX, CDuiString name, uint32_t& value);
void ExchangeWord(TDataExchange* pDX, CDuiString name, uint16_t& value);
void ExchangeString(TDataExchange* pDX, CDuiString name, std::string& value);
void ExchangeDuiString(TDataExchange* pDX, CDuiString name, CDuiString& value);
void ExchangeEditText(TDataExchange* pDX, CDuiString name, char* buffer, int size);
void ExchangeComboData(TDataExchange* pDX, CDuiString name, uint8_t& value);
void ExchangeCheck(TDataExchange* pDX, CDuiString name, bool& value);
void ExchangeRadio(TDataExchange* pDX, CDuiString name, uint8_t& value);
void ExchangeTime(TDataExchange* pDX, CDuiString name, int64_t& value);

// "%d", "%u", "%ld", "%lu" (32-bit), "%sd", "%su" (16-bit) of a decimal text between blanks.
bool SimpleScanf(const char* text, const char* format, void* dest);
// Cuts a multibyte text in place to fit size bytes with its terminator; returns its length.
int TruncateDbcs(char* text, int size);
void ClampEditInt(TDataExchange* pDX, CDuiString name, int minimum, int maximum);
// kind 1, 2 host address, 3 multicast address, 5 subnet mask; the error buffer holds at
// least 255 bytes.
bool CheckIpAddress(CDuiIPAddress* control, const char* text, int kind, char* error);
const char* GetResolutionText(int code);
// The display name of a camera (device number and name) of an NVR: "%.2d %s" with the
// channel number when the NVR numbers its channels, else the name; null when the NVR is not
// there. The text stays valid until the next call.
const char* GetCameraDisplayName(int deviceNumber, const char* deviceName, int nvrIndex);
int NextToken(const char* delimiters, const char* data, int start, int length, char* dest, int destSize);

// A language text (LangStr) that holds one integer placeholder, formatted with a number. A
// missing text gives an empty one; a text whose placeholders are not exactly one integer is
// shown as it stands.
std::string FormatLangInt(const char* text, long value);
