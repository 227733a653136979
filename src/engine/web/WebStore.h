#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Store.h"

namespace engine {

class Log;

// The store as one record of the browser's synchronous storage (localStorage), written whole
// by each write (SetInts: all its keys in the one write). The browser makes each write at once
// and whole, so a page reloaded or closed at any moment finds the record of the last write,
// never a mix. That storage reaches the disk only seconds later, though: each record also goes
// to the page's lasting storage (IndexedDB, durable on disk as it commits), and the newer of
// the two copies is taken on open, so a browser killed loses at most the write in flight. The record carries
// its format, a version and a check of its values: one that is damaged or not ours is set aside under another
// key, said in an error line, and a fresh store takes its place. Values are also held in memory, so reads
// cost nothing.
//
// A write the storage refuses (it is full, or the browser forbids it) waits in memory and is
// tried again on later frames; the game goes on. A second tab of the game on the same storage
// would overwrite this one's progress: once a write finds the record written by another tab
// since this one read it, this store writes no more (see elsewhere()).
class WebStore final : public Store {
public:
    // The key of the record.
    static constexpr const char* kKey = "velloren.store";
    static constexpr int kVersion = 1;

    // Reads the record under `key`, or starts a fresh store when there is none.
    static std::unique_ptr<WebStore> Open(Log& log, std::string key = kKey);

    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> Entries() const override;
    void RetryWrites() override;

    // Where a damaged or foreign record was set aside on open when the game starts afresh;
    // empty when nothing was (or its lasting copy was taken instead).
    const std::string& movedAside() const { return movedAside_; }
    // Why a damaged record was set aside.
    const std::string& damage() const { return damage_; }
    // True once another tab wrote the record: this store then keeps its values in memory only.
    bool elsewhere() const { return elsewhere_; }
    // Called once a run, the first time progress cannot reach the storage.
    void OnNotSaving(std::function<void(const std::string& why)> report);
    // Called once, when another tab is found writing the same record.
    void OnElsewhere(std::function<void()> report) { elsewhereReport_ = std::move(report); }

    // The record for these values, as written (for tests of the format).
    static std::string Record(const std::map<std::string, int, std::less<>>& values, uint64_t serial,
                              const std::string& writer);
    struct Parsed {
        std::map<std::string, int, std::less<>> values;
        uint64_t serial = 0;
        std::string writer;
    };
    // The values of a record; none with `why` set when it is damaged or not ours.
    static std::optional<Parsed> Parse(const std::string& record, std::string& why);

private:
    WebStore(Log& log, std::string key);
    void Write();
    void NotSaving(const std::string& why);

    Log& log_;
    const std::string key_;
    // Tells this tab's writes from another's.
    std::string writer_;
    std::map<std::string, int, std::less<>> values_;
    // The serial of the record as this store last read or wrote it.
    uint64_t serial_ = 0;
    std::string movedAside_;
    std::string damage_;
    bool usable_ = true;
    bool pending_ = false;
    bool elsewhere_ = false;
    double nextTry_ = 0;
    std::string notSaving_;
    bool reported_ = false;
    std::function<void(const std::string&)> report_;
    std::function<void()> elsewhereReport_;
};

}  // namespace engine
