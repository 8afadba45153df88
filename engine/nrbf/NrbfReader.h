#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/nrbf/FormatError.h"
#include "engine/nrbf/NrbfGraph.h"

namespace engine::nrbf {

// Bounds that keep a hostile stream from costing more than a small multiple of its
// own size in memory or stack.
struct ReaderLimits {
    // Objects written inside other objects' records (inline strings, structs, arrays).
    int maxDepth = 64;
    // Classes, strings and arrays one stream may define.
    size_t maxObjects = 1'000'000;
    // Member values and array elements held in memory: a floor plus so many per input
    // byte. Null runs are the one way a stream can claim more values than it has
    // bytes; this is what stops a five-byte run from asking for gigabytes, and it is
    // checked before anything is allocated.
    size_t valueSlotFloor = 1024;
    size_t valueSlotsPerByte = 4;
};

// Reads MS-NRBF object graphs: classes with named members (typed or untyped forms,
// metadata reused through ClassWithId), strings, single and multi-dimensional arrays,
// primitives, nulls and null runs, libraries anywhere before their first use, objects
// in any order with references resolved at the end. Stops at MessageEnd and ignores
// what follows. Types are only ever names in the graph: nothing is instantiated.
class NrbfReader {
public:
    // Parses the whole stream; throws FormatError naming the problem and its offset.
    static Graph Read(std::span<const uint8_t> bytes, const ReaderLimits& limits = {});
};

}  // namespace engine::nrbf
