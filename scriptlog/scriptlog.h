// scriptlog: the control library's logging and XML helper functions.
//
// Logging (over log4cpp): Log4cpp_Create configures a named log writing a rolling file
// (10 MiB a file, 50 backups, pattern "%d [%t] %c %p - %m%n"); three functions write a
// line at DEBUG, INFO or ERROR; Log4cpp_Clean ends that log.
//
// XML (over TinyXML with STL strings): every handle is an opaque pointer; null is never a
// valid handle and every function gives a null or 0 result (or does nothing) for one.
// Messages go to standard output.
//   document handle    XMLParseOpenFromFile / XMLParseOpenFromStr ... XMLParseClose
//   node handle        a document or an element; elements found by walking are borrowed
//                      from their document
//   free element       XMLNewElementPtr ... XMLDelElementPtr; inserting it copies it
//   text-output handle XMLSaveToStrOpen ... XMLSaveToStrClose
// Returned texts are borrowed from their node or handle.
#ifndef SCRIPTLOG_SCRIPTLOG_H
#define SCRIPTLOG_SCRIPTLOG_H

#include "osbase/osbase.h"
#include "scriptlog/scriptlog_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------------------------
// Logging
// ---------------------------------------------------------------------------------------------

// Configures the log of that name to append to the file and returns its handle (null for a
// null name or path). Creating a log of the same name again replaces its file.
SCRIPTLOG_API void* Log4cpp_Create(const char* pchName, const char* pchPath);
// Ends the log: its file is closed and *ppvLog set to null. Other logs go on. A null
// handle (or address) does nothing.
SCRIPTLOG_API void Log4cpp_Clean(void** ppvLog);
// Message text "<file>:<function>(): <line> <message>". A null handle does nothing; a
// null text is written as an empty one.
SCRIPTLOG_API void Log4cpp_print_debug(void* pvLog, const char* pchFile, const char* pchFunc, s32 l32Line,
                                       const char* pchMsg);
// Message text " <message>".
SCRIPTLOG_API void Log4cpp_print_info(void* pvLog, const char* pchMsg);
SCRIPTLOG_API void Log4cpp_print_error(void* pvLog, const char* pchFile, const char* pchFunc, s32 l32Line,
                                       const char* pchMsg);

// ---------------------------------------------------------------------------------------------
// XML: opening and closing
// ---------------------------------------------------------------------------------------------

// Null on failure, after "Could not load test file. Error='%s'. Exiting.\n".
SCRIPTLOG_API void* XMLParseOpenFromFile(const char* pchPath);
// Null for a null text, or on a parse error after "Error in %s: %s\n".
SCRIPTLOG_API void* XMLParseOpenFromStr(const char* pchText);
// Frees the document and sets *ppvDoc to null.
SCRIPTLOG_API void XMLParseClose(void** ppvDoc);

// ---------------------------------------------------------------------------------------------
// XML: walking and reading
// ---------------------------------------------------------------------------------------------

// First child element of that exact name, or of any name when pchName is null. On a
// document: the root element. XMLGetFirstChildElement is the same function.
SCRIPTLOG_API void* XMLGetRootElement(void* pvNode, const char* pchName);
SCRIPTLOG_API void* XMLGetFirstChildElement(void* pvNode, const char* pchName);
SCRIPTLOG_API void* XMLGetNextSiblingElement(void* pvElement);
// The node's name (a document's file name).
SCRIPTLOG_API const char* XMLGetEleName(void* pvNode);
// Text of the first child when it is a text (plain or CDATA), else null.
SCRIPTLOG_API const char* XMLGetElementText(void* pvElement);
SCRIPTLOG_API const char* XMLGetElementAttributes8(void* pvElement, const char* pchName);
// Present: the converted value is stored and 1 returned; absent: 0, target unchanged.
SCRIPTLOG_API s32 XMLGetElementAttributel32(void* pvElement, const char* pchName, l32* pl32Value);
SCRIPTLOG_API s32 XMLGetElementAttributef32(void* pvElement, const char* pchName, f32* pf32Value);
// Present: stored and 1; absent: 0.0 stored and 0 returned.
SCRIPTLOG_API s32 XMLGetElementAttributed64(void* pvElement, const char* pchName, f64* pf64Value);
// Reads parameter pchName from the sections "BaseInfo" then "AdvancedInfo" below pvNode.
// "Int" and "List" values are stored as an s32 in the first four bytes of *pf64Value,
// "Double" values as the f64. 1 on success and when the parameter is missing (output
// unchanged); 0 with a message for a malformed document.
SCRIPTLOG_API s32 XMLGetParamValue(void* pvNode, const char* pchName, f64* pf64Value);

// ---------------------------------------------------------------------------------------------
// XML: writing attributes (an existing attribute is changed, a new one added at the end)
// ---------------------------------------------------------------------------------------------

SCRIPTLOG_API void XMLSetElementAttributes8(void* pvElement, const char* pchName, const char* pchValue);
SCRIPTLOG_API void XMLSetElementAttributel32(void* pvElement, const char* pchName, l32 l32Value);  // "%d"
SCRIPTLOG_API void XMLSetElementAttributef32(void* pvElement, const char* pchName, f32 f32Value);  // "%f"
// l32Precision decimals; 0 (or a negative precision) writes "%f".
SCRIPTLOG_API void XMLSetElementAttributef32Prs(void* pvElement, const char* pchName, f32 f32Value, l32 l32Precision);
SCRIPTLOG_API void XMLSetElementAttributed64(void* pvElement, const char* pchName, f64 f64Value);  // "%f"

// ---------------------------------------------------------------------------------------------
// XML: building and changing a tree
// ---------------------------------------------------------------------------------------------

// A new free element, with one child text when pchText is not null.
SCRIPTLOG_API void* XMLNewElementPtr(const char* pchName, const char* pchText);
// Frees a free element with its children; *ppvElement is left as it was.
SCRIPTLOG_API void XMLDelElementPtr(void** ppvElement);
// Inserts a copy of pvElement as the last child of pvParent (pvAfter null) or right after
// the child pvAfter. Nothing happens when pvAfter is not a child of pvParent or pvElement
// is a document.
SCRIPTLOG_API void XMLInsertElement(void* pvParent, void* pvAfter, void* pvElement);
// Inserts, at the same place, a CDATA text holding the compact serialisation of pvNode.
SCRIPTLOG_API void XMLInsertElementAsCDATA(void* pvParent, void* pvAfter, void* pvNode);
// A copy of pvNew takes the place of the child pvOld, which is freed.
SCRIPTLOG_API void XMLReplaceChildElement(void* pvParent, void* pvOld, void* pvNew);
// Unlinks and frees the child.
SCRIPTLOG_API void XMLRemoveChildElement(void* pvParent, void* pvChild);

// ---------------------------------------------------------------------------------------------
// XML: saving
// ---------------------------------------------------------------------------------------------

// Writes the document in indented form; failure is not reported.
SCRIPTLOG_API void XMLSaveContentToFile(void* pvDoc, const char* pchPath);
SCRIPTLOG_API void* XMLSaveToStrOpen(void);
// Appends the node's compact serialisation and returns the whole text so far.
SCRIPTLOG_API const char* XMLSaveToStrProcess(void* pvNode, void* pvOut);
SCRIPTLOG_API void XMLSaveToStrClose(void* pvOut);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // SCRIPTLOG_SCRIPTLOG_H
