# SQLite 3: the client's local database.
find_package(SQLite3 REQUIRED)
