/*
 * Checks that a record taken from arbitrary JSON survives a round trip: it is read, written, read
 * again and compared. Text refused at the first reading counts as a sound outcome, so only
 * accepted input reaches the later steps.
 */
#include <cstring>
#include <vector>

#include "engine/Json.h"
#include "targets/FuzzTargets.h"

namespace fuzztargets {

namespace {

struct Record {
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string name;
    std::vector<std::string> Items;
    std::vector<int> values;

    template <class V>
    void Fields(V& v) {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("on", on);
        v.Field("name", name);
        v.Field("Items", Items);
        v.Field("values", values);
    }
    bool operator==(const Record& o) const {
        // Bytes are compared so that a NaN equals itself, which `==` would deny, and so that -0
        // and 0 count as different.
        return count == o.count && std::memcmp(&speed, &o.speed, sizeof speed) == 0 && on == o.on &&
               name == o.name && Items == o.Items && values == o.values;
    }
};

}  // namespace

std::string JsonRecord(std::string_view bytes) {
    Record first;
    if (!engine::Json::Read(bytes, first).empty()) return {};
    // What was read is written so that it reads back the same.
    std::string text = engine::Json::Write(first);
    Record second;
    if (std::string error = engine::Json::Read(text, second); !error.empty())
        return "the record's own text does not read back: " + error;
    if (!(second == first)) return "the record's own text reads back differently: " + text;
    return {};
}

}  // namespace fuzztargets
