#pragma once

#include <string>
#include <string_view>

// The readers that take outside bytes, each behind one entry point. The fuzzers call these,
// and so does the test that replays the seed and regression inputs. Each returns empty when
// the input was handled soundly, and otherwise what went wrong; a crash speaks for itself.
namespace fuzztargets {

// A level file's text.
std::string LevelFileText(std::string_view bytes);
// A play script.
std::string ScriptText(std::string_view bytes);
// The player's store file, as found on disk.
std::string StoreFile(std::string_view bytes);
// A JSON text mapped onto a record of every field kind.
std::string JsonRecord(std::string_view bytes);

}  // namespace fuzztargets
