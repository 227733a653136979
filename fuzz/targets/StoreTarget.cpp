/*
 * Plants arbitrary bytes as a store file, opens a store on them and checks three things: a damaged
 * file is kept unchanged, a write can be read back, and the write outlives a restart. The first
 * failure found is the one returned.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/desktop/SqliteStore.h"
#include "targets/FuzzTargets.h"

namespace fuzztargets {

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string StoreFile(std::string_view bytes) {
    // The process id keeps fuzzers running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("velloren-store-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "store.db";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    engine::Log log;
    log.SetEchoToStderr(false);
    std::string problem;
    {
        auto store = engine::SqliteStore::Open(file.string(), log);
        // A damaged file is kept, byte for byte, beside the fresh one.
        if (!store->movedAside().empty() && Bytes(store->movedAside()) != bytes)
            problem = "the damaged file was not kept as it was";
        // Whatever was found, the store takes and keeps a write.
        store->SetInt("LEVEL", 7);
        if (problem.empty() && store->GetInt("LEVEL", 0) != 7) problem = "a write did not stick";
        if (problem.empty() && store->path() != ":memory:") {
            // Closes the first store before the file is opened again, as a restart would.
            store.reset();
            auto again = engine::SqliteStore::Open(file.string(), log);
            if (!again->movedAside().empty())
                problem = "the store it made was damaged on the next start";
            else if (again->GetInt("LEVEL", 0) != 7)
                problem = "a write was lost by the next start";
        }
    }
    fs::remove_all(dir, ec);
    return problem;
}

}  // namespace fuzztargets
