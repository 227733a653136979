#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// The store as one SQLite file with one table. Every write is its own committed
// transaction (SetInts one for all its keys), so a crash loses at most the write in flight.
// Values are also held in memory, so reads cost nothing and a failing disk costs the session
// nothing.
class SqliteStore final : public Store {
public:
    // Opens or creates the store at `path` (":memory:" for a store that lives only as long as
    // the object). A file that cannot be opened, is damaged or takes no write is moved aside,
    // never deleted, with an error line, and a fresh store takes its place; one that could
    // still be read hands its values on to the fresh store.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log& log);
    ~SqliteStore() override;

    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> Entries() const override;

    const std::string& path() const { return path_; }
    // Where a damaged file was moved to on open; empty when nothing was moved.
    const std::string& movedAside() const { return movedAside_; }

private:
    enum class OpenResult { Ok, Damaged, Unwritable };

    SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
    // Unwritable: the values were read, but the file takes no write.
    OpenResult OpenFile();
    void CloseDb();
    bool Exec(const char* sql);
    // Writes the keys in one transaction; memory keeps them whatever the file does.
    void Write(std::span<const std::pair<std::string_view, int>> entries);
    // Writes one key inside the caller's transaction; false, with an error line, on failure.
    bool Upsert(std::string_view key, int value);
    // Runs the prepared write once; SQLite's result.
    int Step(std::string_view key, int value);

    std::string path_;
    std::string movedAside_;
    Log& log_;
    sqlite3* db_ = nullptr;
    // Made once on open: a table that cannot take this write is no store of ours.
    sqlite3_stmt* write_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
