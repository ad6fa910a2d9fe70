// The feature-library store: the library list "facematch.db", each library's database of
// person rows, and the query cursor through which rows are read. Every value from a record
// is bound to its statement as a parameter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "client/intelligent/facecmp/facecmp_types.h"

struct sqlite3;

// The library-list connection and the current library connection.
sqlite3* FacematchListDb();
sqlite3* FacematchCurrentLibDb();
// Closes both connections (shut-down, tests).
void FacematchDBCloseAll();

// Cursor over the whole result of the last query; row 0 is before the first row.
uint32_t ExtQueryCmd(const char* sql, sqlite3* db, std::initializer_list<std::string> params = {});
uint32_t GetNextRecord();
uint32_t GetFieldInt(const char* name, int32_t* value);
uint32_t GetFieldStr(const char* name, std::string* value);
uint32_t FreeQuery();

int FacematchDBExec(const char* sql, sqlite3* db, std::initializer_list<std::string> params = {});
uint32_t FacematchDBQueryCount(const char* sql, sqlite3* db, uint32_t* count);
bool FacematchDBTableExists(sqlite3* db, const char* table);
void SQLite3OpenDb(const char* path);
bool Sqlite3SearchResultNum(const char* sql, uint32_t* num, sqlite3* db);

// The library list.
bool FacematchDBCreat(const char* path);
uint32_t FacematchDBInsertFeaLibInfo(const TFeaLibDbItem& item);
uint32_t FacematchDBDelete(const char* name);
bool FacematchDBQueryFeaLibNum(uint32_t* num);
// Reads at most `capacity` rows; `read` receives how many were written.
uint32_t FacematchQueryAllFeaLibInfo(TFeaLibDbItem* items, int capacity, int* read);

// A library's rows, on the current library connection.
bool FacematchDBCreatLibTables(const char* path);
bool FacematchDBQueryImageNum(const char* path, uint32_t* num);
uint32_t FacematchQueryAllImageInfo(const char* path, TFaceDbItem* items, int capacity, int* read);
uint32_t FacematchDBInsertTaskItem(const TFaceDbItem& item);
uint32_t FacematchDBUpdateTaskItem(const TFaceDbItem& item);
uint32_t FacematchQueryTaskFromDb(TFaceDbItem* item, int32_t imageid);
uint32_t FacematchDeleteTaskFromDb(int32_t imageid);
uint32_t FacematchDBDeleteFeaLibImageInfo(int32_t id);

// One transaction on the current library connection around each change of a library.
class CFaceLibTransaction {
public:
    CFaceLibTransaction();
    ~CFaceLibTransaction();  // rolls back unless committed
    CFaceLibTransaction(const CFaceLibTransaction&) = delete;
    CFaceLibTransaction& operator=(const CFaceLibTransaction&) = delete;
    bool Begun() const { return m_begun; }
    bool Commit();

private:
    bool m_begun = false;
};
