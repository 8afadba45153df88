/*
 * Maps the alternative held by a Primitive variant back to the PrimitiveType number the stream
 * format uses for it.
 */
#include "engine/nrbf/NrbfValue.h"

#include <type_traits>

namespace engine::nrbf {

// The C++ type alone decides the result, so a TimeSpan and an int64_t with equal numbers give
// different answers. PrimitiveType::Null and PrimitiveType::String have no alternative in the
// variant and are never returned.
PrimitiveType TypeOf(const Primitive& p) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Types are compared exactly, without conversions. An alternative added to Primitive
            // needs its own branch before the final else, which would otherwise report it as
            // UInt64.
            if constexpr (std::is_same_v<T, bool>) return PrimitiveType::Boolean;
            else if constexpr (std::is_same_v<T, uint8_t>) return PrimitiveType::Byte;
            else if constexpr (std::is_same_v<T, Char>) return PrimitiveType::Char;
            else if constexpr (std::is_same_v<T, Decimal>) return PrimitiveType::Decimal;
            else if constexpr (std::is_same_v<T, double>) return PrimitiveType::Double;
            else if constexpr (std::is_same_v<T, int16_t>) return PrimitiveType::Int16;
            else if constexpr (std::is_same_v<T, int32_t>) return PrimitiveType::Int32;
            else if constexpr (std::is_same_v<T, int64_t>) return PrimitiveType::Int64;
            else if constexpr (std::is_same_v<T, int8_t>) return PrimitiveType::SByte;
            else if constexpr (std::is_same_v<T, float>) return PrimitiveType::Single;
            else if constexpr (std::is_same_v<T, TimeSpan>) return PrimitiveType::TimeSpan;
            else if constexpr (std::is_same_v<T, DateTime>) return PrimitiveType::DateTime;
            else if constexpr (std::is_same_v<T, uint16_t>) return PrimitiveType::UInt16;
            else if constexpr (std::is_same_v<T, uint32_t>) return PrimitiveType::UInt32;
            else return PrimitiveType::UInt64;
        },
        p);
}

}  // namespace engine::nrbf
