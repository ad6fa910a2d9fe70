// Text helpers of the P2P module: element texts of the small XML documents the signalling
// server and the peers exchange, and bounded copies.
#ifndef NVRLINK_P2P_P2P_TEXT_H
#define NVRLINK_P2P_P2P_TEXT_H

#include <cstddef>
#include <string>

// The text between the first "<tag>" and the last "</tag>"; false when either is missing.
bool XmlTagText(const char* tag, const std::string& doc, std::string* out);
// The text between the first `open` and the last `close` after it; false when missing.
bool TextBetweenLast(const std::string& doc, const char* open, const char* close, std::string* out);
// The text between the first `open` and the first `close` after it.
bool TextBetweenFirst(const std::string& doc, const char* open, const char* close, std::string* out);
// Copies at most cap - 1 characters and a NUL.
void CopyText(char* dst, size_t cap, const std::string& src);
// Splits "a:b" at the first ':' into two decimal numbers (missing parts give 0).
void SplitNumbers(const std::string& text, long* a, long* b);
// True for a non-empty id of letters, digits and ". _ - @" only: ids that are put into
// URLs and documents are checked with it.
bool IsPlainId(const std::string& text);

#endif
