/*
 * Drains the records gathered since the last snapshot into arrays, one for each kind. Counts of
 * entries that were dropped become warnings in the log array, so the log is taken first, added to,
 * and written last. Taking uses the records up: a second call straight after would not give them
 * again.
 */
#include <string>

#include "app/snapshot/SnapshotWriters.h"

namespace Velloren {

namespace {

using nlohmann::ordered_json;

// A line for entries that had to be let go before this snapshot, so no gap goes unsaid.
void NoteMissed(std::vector<engine::LogLine>& log, size_t missed, const char* what) {
    // Nothing missed adds no line, so a complete log stays free of notes.
    if (missed == 0) return;
    // Goes in front of the lines already there, so notes end up in the reverse order of the calls:
    // missed links are named above missed sounds.
    log.insert(log.begin(), {engine::LogLevel::Warning,
                             "runner: " + std::to_string(missed) + " " + what +
                                 " were let go before this snapshot; dump more often to see them all"});
}

}  // namespace

void WriteRecords(SnapshotContext& context, ordered_json& s) {
    ScriptRunner::Records& r = context.records;
    std::vector<engine::LogLine> log = r.log.Take();
    NoteMissed(log, r.log.TakeMissed(), "log lines");
    NoteMissed(log, r.sounds.TakeMissed(), "sounds");
    NoteMissed(log, r.pulses.TakeMissed(), "pulses");
    NoteMissed(log, r.events.TakeMissed(), "events");
    NoteMissed(log, r.links.TakeMissed(), "links");

    ordered_json sounds = ordered_json::array();
    for (auto& p : r.sounds.Take()) sounds.push_back(p.clip);
    s["sounds"] = std::move(sounds);
    ordered_json pulses = ordered_json::array();
    for (auto kind : r.pulses.Take()) pulses.push_back(engine::HapticKindName(kind));
    s["pulses"] = std::move(pulses);
    ordered_json events = ordered_json::array();
    // An event with an empty status gets null rather than an empty string.
    for (auto& e : r.events.Take())
        events.push_back({{"kind", e.kind},
                          {"status", e.status.empty() ? ordered_json(nullptr) : ordered_json(e.status)},
                          {"name", e.name}});
    s["events"] = std::move(events);
    ordered_json links = ordered_json::array();
    for (auto& l : r.links.Take()) links.push_back(l);
    s["links"] = std::move(links);
    ordered_json lines = ordered_json::array();
    for (auto& l : log) lines.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    s["log"] = std::move(lines);
}

}  // namespace Velloren
