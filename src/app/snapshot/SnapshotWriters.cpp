#include "app/snapshot/SnapshotWriters.h"

namespace Velloren {

const std::vector<SnapshotWriter>& SnapshotWriters() {
    static const std::vector<SnapshotWriter> writers = {
        WriteBoard, WriteFlow, WriteShell, WriteWater, WriteStore, WriteEditor, WriteRecords,
    };
    return writers;
}

}  // namespace Velloren
