#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "progression/PlayerData.h"

namespace Profile {

// The stream is well-formed MS-NRBF but does not hold a player record we can use:
// another root class, a member missing or of the wrong type.
class PlayerDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names the save file carries. Readers must not depend on them (older files carry other
// versions); these are the ones we write.
inline constexpr std::string_view kPlayerDataClassName = "Profile.PlayerData";
inline constexpr std::string_view kGameLibraryName =
    "LaneRaider, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The player record as one MS-NRBF stream, record for record as the platform's binary
// serializer lays it out: header, libraries, the record, the hash set, the list, the
// set's comparer, the set's ids, the list's slots, MessageEnd.
std::vector<uint8_t> Encode(const PlayerData& data);

// Reads a stream written by Encode or by the platform's serializer, in any record order
// the format allows. Only the ids are taken from the collections; their counters and
// table sizes are rebuilt as if the ids had been added in order. Missing (null)
// collections come back empty. Throws engine::nrbf::FormatError for a damaged stream and
// PlayerDataError for a foreign or incomplete record; both are std::runtime_error.
PlayerData Decode(std::span<const uint8_t> bytes);

struct LoadResult {
    enum class Status { Loaded, Missing, Failed };
    Status status = Status::Missing;
    PlayerData data;    // the file's record when Loaded, the defaults otherwise
    std::string error;  // the reason when Failed, ready to be quoted in a log line
};

// Never throws: a missing file and an unreadable one are told apart by the status.
LoadResult LoadFromFile(const std::filesystem::path& path);

struct SaveResult {
    bool ok = true;
    std::string error;  // the reason when not ok
    explicit operator bool() const { return ok; }
};

// Writes the record next to `path` under a temporary name, flushes it to disk, renames
// it over `path` and flushes the folder. The folder must exist. Never throws; on failure
// the old file is untouched and the temporary file is removed.
SaveResult SaveToFile(const std::filesystem::path& path, const PlayerData& data);

}  // namespace Profile
