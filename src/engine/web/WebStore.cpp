/*
 * Keeps the game's integers in a map and saves the whole map as one checked JSON record. Open
 * reads the page's copy and the lasting copy, and takes the values and serial of the one it trusts
 * to be later. Each change then updates the map and goes through Write, which compares serials
 * with the stored record, writes the next serial and passes the same text to the lasting storage.
 * A refused write leaves pending_ set for RetryWrites, while elsewhere_ or a cleared usable_ stops
 * writing for the rest of the run.
 */
#include "engine/web/WebStore.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Log.h"
#include "engine/web/Browser.h"

namespace engine {

namespace {

using StoreJson = nlohmann::json;

// Parse refuses a record with any other format name, so changing this makes existing saves
// unreadable.
constexpr const char* kStoreFormat = "velloren-store";
// A refused write is tried again this often, not on every frame.
constexpr double kStoreRetryMs = 1000;

// Hashes the serial, the writer and the dumped values byte by byte into 16 hex digits. It detects
// damage and is no protection against deliberate edits.
std::string CheckOf(uint64_t serial, const std::string& writer, const std::string& values) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& text) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        // The newline closes each part, so moving a character across a border changes the input:
        // serial 1 with writer "2a" does not hash like serial 12 with writer "a".
        h = (h ^ '\n') * 1099511628211ull;
    };
    mix(std::to_string(serial));
    mix(writer);
    mix(values);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Two 32-bit random numbers, each padded to 8 hex digits, give a name of 16 characters; the
// buffer's 17th byte is the terminator.
std::string NewWriter() {
    std::random_device device;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%08x%08x", device(), device());
    return buf;
}

}  // namespace

WebStore::WebStore(Log& log, std::string key) : log_(log), key_(std::move(key)), writer_(NewWriter()) {}

std::string WebStore::Record(const std::map<std::string, int, std::less<>>& values, uint64_t serial,
                             const std::string& writer) {
    // The JSON object keeps its keys sorted, so equal maps dump to the same text. Parse relies on
    // that when it dumps the values again to compute the check, and must use the same dump
    // arguments as here.
    StoreJson v = StoreJson::object();
    for (const auto& [k, value] : values) v[k] = value;
    // ASCII only: the record survives any conversion of the page's strings.
    const std::string dumped = v.dump(-1, ' ', true);
    StoreJson record = {
        {"format", kStoreFormat}, {"version", kVersion}, {"serial", serial},
        {"writer", writer},       {"values", v},         {"check", CheckOf(serial, writer, dumped)}};
    return record.dump(-1, ' ', true);
}

// Checks run from the outside in: JSON, format, version, fields, value ranges and last the check
// over the values. A record of another version is thus reported as such, even if its other fields
// differ.
std::optional<WebStore::Parsed> WebStore::Parse(const std::string& record, std::string& why) {
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next.
    StoreJson j = StoreJson::parse(record, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "it is not a record of the game's store";
        return std::nullopt;
    }
    auto text = [&j](const char* name) -> std::optional<std::string> {
        auto it = j.find(name);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // A missing or non-text field gives an empty optional, which also differs from the name, so
    // one test covers both cases.
    if (text("format") != kStoreFormat) {
        why = "it is not a record of the game's store";
        return std::nullopt;
    }
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
        why = "it has a version this game does not read";
        return std::nullopt;
    }
    auto serial = j.find("serial");
    auto values = j.find("values");
    std::optional<std::string> writer = text("writer"), check = text("check");
    if (serial == j.end() || !serial->is_number_unsigned() || values == j.end() || !values->is_object() ||
        !writer || !check) {
        why = "it is incomplete";
        return std::nullopt;
    }
    Parsed parsed;
    parsed.serial = serial->get<uint64_t>();
    parsed.writer = *writer;
    for (auto it = values->begin(); it != values->end(); ++it) {
        // Read as 64 bits first, so that 2147483648 is refused instead of wrapping round in the
        // cast to int.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
            why = "the value of " + it.key() + " is not a 32-bit integer";
            return std::nullopt;
        }
        parsed.values[it.key()] = static_cast<int>(it->get<int64_t>());
    }
    if (CheckOf(parsed.serial, parsed.writer, values->dump(-1, ' ', true)) != *check) {
        why = "its check does not match its values";
        return std::nullopt;
    }
    return parsed;
}

// Always returns a store, even when nothing can be saved: the game then plays on with values in
// memory. The damaged page record is dealt with before the two copies are compared.
std::unique_ptr<WebStore> WebStore::Open(Log& log, std::string key) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<WebStore> store(new WebStore(log, std::move(key)));
    WebStore& s = *store;
    if (!Browser::StorageUsable()) {
        s.usable_ = false;
        s.notSaving_ = "this browser does not let the page keep data";
        log.Error("store: " + s.notSaving_ + "; progress is kept only while the page is open");
        return store;
    }
    const std::optional<std::string> record = Browser::GetItem(s.key_);
    const std::optional<std::string> lasting = Browser::LastingItem(s.key_);
    std::string why, lastingWhy;
    std::optional<Parsed> fromPage = record ? Parse(*record, why) : std::nullopt;
    std::optional<Parsed> fromLasting = lasting ? Parse(*lasting, lastingWhy) : std::nullopt;
    if (lasting && !fromLasting)
        log.Warning("store: the lasting copy of " + s.key_ + " cannot be read (" + lastingWhy +
                    "); the next write replaces it");
    if (record && !fromPage) {
        // The time in the name keeps an earlier damaged record from being overwritten by a later
        // one.
        const std::string aside =
            s.key_ + ".damaged-" + std::to_string(static_cast<long long>(Browser::WallMilliseconds()));
        if (std::string error = Browser::SetItem(aside, *record); !error.empty()) {
            // Never written over while it is the only copy.
            s.usable_ = false;
            s.notSaving_ = "the damaged record " + s.key_ + " could not be set aside (" + error + ")";
            log.Error("store: record " + s.key_ + " cannot be read: " + why + "; " + s.notSaving_ +
                      ", so it is left as it is and nothing is written");
            return store;
        }
        s.damage_ = why;
        if (!fromLasting) {
            s.movedAside_ = aside;
            log.Error("store: record " + s.key_ + " cannot be read: " + why + "; it was set aside as " +
                      aside + " and the game starts afresh");
            return store;
        }
        log.Error("store: record " + s.key_ + " cannot be read: " + why + "; it was set aside as " + aside +
                  " and its lasting copy is taken");
    }
    // A browser killed within seconds of a write comes back with the synchronous storage's
    // record of before it; the lasting copy then holds the later one.
    const bool takeLasting = fromLasting && (!fromPage || fromLasting->serial > fromPage->serial);
    std::optional<Parsed>& taken = takeLasting ? fromLasting : fromPage;
    // Neither copy exists: the store stays empty at serial 0, and its first write gets serial 1.
    if (!taken) return store;
    s.values_ = std::move(taken->values);
    s.serial_ = taken->serial;
    if (takeLasting) {
        if (fromPage)
            log.Warning("store: record " + s.key_ + " is older than its lasting copy (write " +
                        std::to_string(fromPage->serial) + " against " + std::to_string(s.serial_) +
                        "); the lasting copy is taken");
        // Both copies agree again before the first write looks for another tab's.
        if (std::string error = Browser::SetItem(s.key_, *lasting); !error.empty()) {
            s.pending_ = true;
            s.NotSaving(error);
        }
    }
    return store;
}

int WebStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void WebStore::SetInt(std::string_view key, int value) {
    // Memory changes first, so reads see the new value even if the storage refuses it.
    values_[std::string(key)] = value;
    Write();
}

// If a key appears twice, the later entry wins.
void WebStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> entries) {
    for (const auto& [k, v] : entries) values_[std::string(k)] = v;
    Write();
}

bool WebStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void WebStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key changes nothing and so costs no write.
    if (it == values_.end()) return;
    values_.erase(it);
    Write();
}

std::vector<std::pair<std::string, int>> WebStore::Entries() const {
    return {values_.begin(), values_.end()};
}

// Meant to be called often: it returns at once unless a write is waiting, may still succeed and
// its delay has passed. A write refused at 5000 ms is tried again from 6000 ms on.
void WebStore::RetryWrites() {
    if (!pending_ || elsewhere_ || !usable_) return;
    if (Browser::WallMilliseconds() < nextTry_) return;
    Write();
}

// Open can fail to save before anyone could register, so a reason already recorded is reported
// here at once.
void WebStore::OnNotSaving(std::function<void(const std::string&)> report) {
    report_ = std::move(report);
    if (!notSaving_.empty() && report_ && !reported_) {
        reported_ = true;
        report_(notSaving_);
    }
}

void WebStore::NotSaving(const std::string& why) {
    // The first reason is kept for a listener that registers later; reported_ stops repeated
    // refusals from calling the listener again.
    if (notSaving_.empty()) notSaving_ = why;
    if (report_ && !reported_) {
        reported_ = true;
        report_(why);
    }
}

void WebStore::Write() {
    // Set before the early return, so it stays true while memory holds changes the storage has not
    // taken.
    pending_ = true;
    if (elsewhere_ || !usable_) return;
    // Another tab of the game writing the same record since this one read or wrote it: the
    // two would overwrite each other's coins, so the later one stops writing.
    if (std::optional<std::string> current = Browser::GetItem(key_)) {
        std::string why;
        std::optional<Parsed> parsed = Parse(*current, why);
        // Two tabs open at serial 5; the first writes 6, and the second then finds 6 against its
        // own 5 and stops. A record that cannot be parsed does not count as another tab's and is
        // written over.
        if (parsed && parsed->serial != serial_) {
            elsewhere_ = true;
            log_.Error(
                "store: the game was saved from another tab since this one started; this tab saves "
                "nothing more");
            if (elsewhereReport_) elsewhereReport_();
            return;
        }
    }
    const uint64_t next = serial_ + 1;
    const std::string record = Record(values_, next, writer_);
    if (std::string error = Browser::SetItem(key_, record); !error.empty()) {
        // Logged for the first refusal only, not for each retry.
        if (notSaving_.empty()) log_.Error("store: the browser's storage refused a write: " + error);
        NotSaving(error);
        nextTry_ = Browser::WallMilliseconds() + kStoreRetryMs;
        return;
    }
    // The serial moves on only after the storage accepted the record, so a retry uses the same
    // number. The lasting copy is also sent only then.
    serial_ = next;
    pending_ = false;
    Browser::PutLastingItem(key_, record);
    if (!notSaving_.empty() && reported_) {
        log_.Info("store: the browser's storage takes writes again");
        notSaving_.clear();
        reported_ = false;
    }
}

}  // namespace engine
