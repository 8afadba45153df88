#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "engine/nrbf/NrbfTypes.h"

namespace engine::nrbf {

// Primitive kinds whose C++ counterpart would be ambiguous get a wrapper of their own.
struct Char {
    char32_t codePoint = 0;
    bool operator==(const Char&) const = default;
};
// Kept as the decimal text the stream carries; nothing here does decimal arithmetic.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    int64_t ticks = 0;  // 100 ns units
    bool operator==(const TimeSpan&) const = default;
};
struct DateTime {
    uint64_t raw = 0;  // 62 bits of ticks and 2 bits of kind, as stored
    int64_t Ticks() const { return static_cast<int64_t>(raw & 0x3FFFFFFFFFFFFFFFull); }
    int Kind() const { return static_cast<int>(raw >> 62); }
    bool operator==(const DateTime&) const = default;
};

// One primitive value; the alternative held tells its PrimitiveType.
using Primitive = std::variant<bool, uint8_t, Char, Decimal, double, int16_t, int32_t, int64_t,
                               int8_t, float, TimeSpan, DateTime, uint16_t, uint32_t, uint64_t>;

PrimitiveType TypeOf(const Primitive& p);

struct Null {
    bool operator==(const Null&) const = default;
};
// Points at an object of the graph by id. Strings, classes and arrays written
// inline are stored in the graph too and reached through a Reference like any
// other object, so a member never owns an object.
struct Reference {
    int32_t id = 0;
    bool operator==(const Reference&) const = default;
};

// A class member or array element.
using Value = std::variant<Null, Primitive, Reference>;

inline bool IsNull(const Value& v) { return std::holds_alternative<Null>(v); }
inline const Primitive* AsPrimitive(const Value& v) { return std::get_if<Primitive>(&v); }
inline const Reference* AsReference(const Value& v) { return std::get_if<Reference>(&v); }

// The primitive as T when it holds exactly that type, else nullptr.
template <class T>
const T* PrimitiveAs(const Value& v) {
    const Primitive* p = AsPrimitive(v);
    return p ? std::get_if<T>(p) : nullptr;
}

}  // namespace engine::nrbf
