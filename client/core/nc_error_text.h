// Texts of the NVR's numeric result codes, from the error-text table of the user's language
// (a "TXT" resource of the program: lines "<code> = <text>"), else from the toolkit's
// language strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CNcDataProfile;

// Skips the delimiters from `start`, copies the following run of other characters into
// `token` and returns the index behind it; -1 when only delimiters remain. With `doubleByte`
// (a table in a double-byte code page) a lead byte and the byte after it are kept whole.
int NcNextToken(const char* delimiters, int start, const char* buffer, int length, std::string* token, bool doubleByte);

// The text of the code in one table; false when no line of at least 9 characters starts
// with the code's (at least five-digit) decimal text. The first line of a code counts.
bool NcFindTxtInTable(std::string_view table, uint32_t code, std::string* text, bool doubleByte = false);

// The resource number of the table of a language name; customer editions of the two Chinese
// languages use the English table.
int NcTxtTableFor(const std::string& language, bool customerEdition);
// True for a table in a double-byte code page (the Chinese and Korean ones).
bool NcTxtTableIsDoubleByte(int resource);

// The text shown for a code: the table of the profile's language, then the language strings.
// Special or white-brand editions show the text of 53033 for the codes 53017-53020 and 53027.
std::string NcGetTxtResource(uint32_t code, const CNcDataProfile& profile, bool specialEdition, bool customerEdition);
