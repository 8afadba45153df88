/*
 * Decodes the values that are stored inline, without a record of their own. A caller first reads a
 * type number with ReadValuePrimitiveType, may use MinPrimitiveSize to test a claimed count, and
 * then calls ReadPrimitiveValue once per value. Values that are malformed or out of range are
 * reported at the offset where they begin.
 */
#include "engine/nrbf/NrbfPrimitives.h"

#include <bit>
#include <string>

namespace engine::nrbf {
namespace {

// Ticks of the last moment of year 9999, the largest a DateTime holds.
constexpr int64_t kMaxDateTimeTicks = 3155378975999999999;

// Decimals are stored as invariant text: an optional minus, digits, optionally a point
// and more digits.
bool IsDecimalText(const std::string& s) {
    size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    // At least one digit must come before the point, so an empty text, "-" and ".5" are refused.
    if (digits == 0) return false;
    if (i == s.size()) return true;
    // The increment steps past the point. "1e5" stops here, and "1." fails below because no digit
    // follows.
    if (s[i++] != '.') return false;
    size_t fraction = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++fraction;
    return fraction > 0 && i == s.size();
}

}  // namespace

PrimitiveType ReadValuePrimitiveType(ByteReader& in, const char* what) {
    const size_t at = in.Offset();
    const uint8_t b = in.ReadU8(what);
    const auto p = static_cast<PrimitiveType>(b);
    // Refusing these numbers here means that later calls get a type they can read and size.
    if (b == 0 || b == 4 || b > static_cast<uint8_t>(PrimitiveType::UInt64)) {
        in.FailAt(std::string(what) + " " + PrimitiveTypeName(p) + " is not a primitive type that holds a value", at);
    }
    return p;
}

Primitive ReadPrimitiveValue(ByteReader& in, PrimitiveType type) {
    // Taken before the read, so an error points at the start of the value and not behind it.
    const size_t at = in.Offset();
    switch (type) {
        case PrimitiveType::Boolean: {
            const uint8_t b = in.ReadU8("Boolean value");
            if (b > 1) in.FailAt("Boolean value " + std::to_string(b) + " is neither 0 nor 1", at);
            return b == 1;
        }
        case PrimitiveType::Byte: return in.ReadU8("Byte value");
        case PrimitiveType::Char: return Char{in.ReadChar("Char value")};
        case PrimitiveType::Decimal: {
            std::string text = in.ReadString("Decimal value");
            if (!IsDecimalText(text)) in.FailAt("Decimal value is not a decimal number", at);
            return Decimal{std::move(text)};
        }
        // Copies the bit pattern unchanged, so NaN and negative zero survive; a numeric cast would
        // convert the integer instead.
        case PrimitiveType::Double: return std::bit_cast<double>(in.ReadU64("Double value"));
        // Read as unsigned and then reinterpreted as two's complement, so FF FF becomes -1.
        case PrimitiveType::Int16: return static_cast<int16_t>(in.ReadU16("Int16 value"));
        case PrimitiveType::Int32: return in.ReadI32("Int32 value");
        case PrimitiveType::Int64: return static_cast<int64_t>(in.ReadU64("Int64 value"));
        case PrimitiveType::SByte: return static_cast<int8_t>(in.ReadU8("SByte value"));
        case PrimitiveType::Single: return std::bit_cast<float>(in.ReadU32("Single value"));
        case PrimitiveType::TimeSpan: return TimeSpan{static_cast<int64_t>(in.ReadU64("TimeSpan value"))};
        case PrimitiveType::DateTime: {
            const DateTime d{in.ReadU64("DateTime value")};
            // The limit applies to Ticks(), while the value returned keeps all 64 bits as read.
            if (d.Ticks() > kMaxDateTimeTicks) in.FailAt("DateTime value is past the last representable tick", at);
            return d;
        }
        case PrimitiveType::UInt16: return in.ReadU16("UInt16 value");
        case PrimitiveType::UInt32: return in.ReadU32("UInt32 value");
        case PrimitiveType::UInt64: return in.ReadU64("UInt64 value");
        default: break;
    }
    // FailAt does not return, so no value is needed after the switch.
    in.FailAt("primitive type " + PrimitiveTypeName(type) + " cannot hold a value", at);
}

// The result must never exceed the real size, or RequireRoom would refuse valid data. Ten Int64
// values need 80 bytes.
uint64_t MinPrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            // Covers the one-byte types and the two of variable size: a Char may be a single UTF-8
            // byte, and a Decimal has at least its length byte.
            return 1;
    }
}

}  // namespace engine::nrbf
