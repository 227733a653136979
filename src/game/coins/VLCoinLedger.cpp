#include "game/coins/VLCoinLedger.h"

#include "game/coins/VLResource.h"

namespace Velloren {

void VLCoinLedger::Owe(VLResource& counter) { owed_.emplace_back(&counter); }

void VLCoinLedger::OnLateFrame() {
    // A counter gone since has stored its landings as it went.
    for (engine::Ref<VLResource>& counter : owed_)
        if (VLResource* c = counter.get()) c->StoreLandings();
    owed_.clear();
}

}  // namespace Velloren
