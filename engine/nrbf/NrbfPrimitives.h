#pragma once
#include <cstdint>

#include "engine/nrbf/ByteReader.h"
#include "engine/nrbf/NrbfTypes.h"
#include "engine/nrbf/NrbfValue.h"

namespace engine::nrbf {

// Reads a primitive type number that can carry a value: not 0, the unassigned 4, nor
// Null and String, which only remoting calls use. `what` names the field in errors.
PrimitiveType ReadValuePrimitiveType(ByteReader& in, const char* what);

// Reads one value stored inline. Rejects what the platform could not have written: a
// Boolean other than 0 or 1, Decimal text that is not a number, a DateTime past year 9999.
Primitive ReadPrimitiveValue(ByteReader& in, PrimitiveType type);

// Fewest bytes one value of the type takes, for checking counts against what is left.
uint64_t MinPrimitiveSize(PrimitiveType type);

}  // namespace engine::nrbf
