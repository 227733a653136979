/*
 * Writes `hint` as the shown move, as "lost", or as null.
 */
#include "app/snapshot/SnapshotWriters.h"
#include "game/hint/VLHint.h"

namespace Velloren {

void WriteHint(SnapshotContext& /*context*/, nlohmann::ordered_json& s) {
    const VLHint* hint = VLHint::Instance.get();
    // Set to null first, so the key is there on every path, the early return included.
    nlohmann::ordered_json& field = s["hint"] = nullptr;
    if (!hint) return;
    if (std::optional<solver::Move> m = hint->shownMove())
        field = {{"row", m->row}, {"from", m->from}, {"to", m->to}};
    else if (hint->state() == VLHint::State::Lost)
        field = "lost";
}

}  // namespace Velloren
