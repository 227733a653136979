#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

namespace testsupport {

// The values a store file holds now, as another program reads them; none when it cannot.
inline std::map<std::string, long long> StoreFileValues(const std::string& path) {
    std::map<std::string, long long> values;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM store", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return values;
}

}  // namespace testsupport
