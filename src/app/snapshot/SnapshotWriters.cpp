/*
 * Holds the table of snapshot writers, built once on the first call and shared by later ones.
 */
#include "app/snapshot/SnapshotWriters.h"

namespace Velloren {

const std::vector<SnapshotWriter>& SnapshotWriters() {
    // WriteFlow must stay ahead of WriteShell, since it replaces `screens` whole.
    static const std::vector<SnapshotWriter> writers = {
        WriteBoard, WriteFlow,   WriteShell,      WriteWater,       WriteCoins,
        WriteStore, WriteEditor, WriteOnBoarding, WriteAttribution, WriteRecords,
    };
    return writers;
}

}  // namespace Velloren
