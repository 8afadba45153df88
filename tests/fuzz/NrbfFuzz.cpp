// libFuzzer target for the save-file reader: any bytes must either parse or fail with
// FormatError/PlayerDataError; nothing may crash, leak, hang or allocate wildly.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/NrbfReader.h"
#include "progression/PlayerDataFile.h"

namespace {

using namespace engine::nrbf;

// A graph the reader returns promises that every reference names one of its objects.
void CheckGraph(const Graph& g) {
    auto check = [&](const Value& v) {
        if (AsReference(v) && !g.Resolve(v)) __builtin_trap();
    };
    if (g.Find(g.RootId()) == nullptr) __builtin_trap();
    for (const auto& [id, o] : g.Objects()) {
        if (const ClassObject* c = o.AsClass()) {
            if (c->members.size() != c->metadata->memberNames.size()) __builtin_trap();
            for (const Value& v : c->members) check(v);
        } else if (const ArrayObject* a = o.AsArray()) {
            for (const Value& v : a->elements) check(v);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        CheckGraph(NrbfReader::Read(bytes));
    } catch (const FormatError&) {
    }
    try {
        const Profile::PlayerData record = Profile::Decode(bytes);
        // What we read we must be able to write and read back unchanged.
        if (Profile::Decode(Profile::Encode(record)) != record) __builtin_trap();
    } catch (const FormatError&) {
    } catch (const Profile::PlayerDataError&) {
    }
    return 0;
}
