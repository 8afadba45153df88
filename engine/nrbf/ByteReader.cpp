/*
 * Turns raw bytes into integers, strings and characters for the stream reader, moving one offset
 * forward as it goes. Each read first checks that enough bytes remain, and a failure ends in a
 * FormatError that carries an offset. Multi-byte integers are put together from single bytes, low
 * byte first, so the result does not depend on the byte order of the machine. Text passes through
 * one UTF-8 decoder, shared by strings and single characters.
 */
#include "engine/nrbf/ByteReader.h"

#include "engine/nrbf/FormatError.h"

namespace engine::nrbf {
namespace {

// Length of the UTF-8 sequence starting at `lead` and its payload bits; 0 when the
// byte cannot start a sequence.
int SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Continuation bytes, 0x80 to 0xBF, end up here, as do 0xF8 and above.
    return 0;
}

// Decodes one sequence; returns false for any malformed form.
bool DecodeUtf8(const uint8_t* p, int length, char32_t& out) {
    // Smallest code point that needs each length, indexed by length. It rejects overlong forms: C0
    // AF decodes to 0x2F, which is below 0x80.
    static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits, so E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out = cp;
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        int length = SequenceLength(p[i]);
        char32_t cp = 0;
        // The order matters: DecodeUtf8 reads `length` bytes without a bounds check, so the room
        // left is tested before it is called.
        if (length == 0 || text.size() - i < static_cast<size_t>(length) || !DecodeUtf8(p + i, length, cp)) {
            return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

void ByteReader::Fail(const std::string& problem) const { throw FormatError(problem, offset_); }

void ByteReader::FailAt(const std::string& problem, size_t offset) const { throw FormatError(problem, offset); }

void ByteReader::Need(size_t n, std::string_view what) const {
    if (Remaining() < n) {
        Fail("stream ends inside " + std::string(what) + " (" + std::to_string(n) + " bytes needed, " +
             std::to_string(Remaining()) + " left)");
    }
}

// With 18 bytes left and items of 4 bytes, 18 / 4 gives 4, so a count of 5 is refused. A minimum
// of zero skips the check.
void ByteReader::RequireRoom(uint64_t count, uint64_t minBytes, std::string_view what, size_t at) const {
    // Division keeps the check free of overflow for any count the stream claims.
    if (minBytes != 0 && count > Remaining() / minBytes) {
        FailAt(std::string(what) + " of " + std::to_string(count) + " cannot fit in the " +
                   std::to_string(Remaining()) + " bytes left",
               at);
    }
}

uint8_t ByteReader::PeekU8(std::string_view what) const {
    Need(1, what);
    return bytes_[offset_];
}

uint8_t ByteReader::ReadU8(std::string_view what) {
    Need(1, what);
    return bytes_[offset_++];
}

uint16_t ByteReader::ReadU16(std::string_view what) {
    Need(2, what);
    uint16_t v = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
    offset_ += 2;
    return v;
}

uint32_t ByteReader::ReadU32(std::string_view what) {
    Need(4, what);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[offset_ + static_cast<size_t>(i)];
    offset_ += 4;
    return v;
}

uint64_t ByteReader::ReadU64(std::string_view what) {
    Need(8, what);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | bytes_[offset_ + static_cast<size_t>(i)];
    offset_ += 8;
    return v;
}

std::string ByteReader::ReadString(std::string_view what) {
    const size_t start = offset_;
    uint32_t length = 0;
    // Five groups of seven bits cover a 31-bit length; the fifth may use only three.
    for (int shift = 0;; shift += 7) {
        uint8_t b = ReadU8(what);
        // The mask includes the continuation bit, so a fifth byte that asks for a sixth fails here
        // and the shift never goes beyond 28.
        if (shift == 28 && (b & 0xF8) != 0) FailAt("length prefix of " + std::string(what) + " exceeds 2^31-1", start);
        // The low group comes first: 96 01 gives 0x16 plus 1 << 7, which is 150.
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    // Checked before the copy below, which would otherwise read beyond the buffer.
    if (length > Remaining()) {
        FailAt(std::string(what) + " claims " + std::to_string(length) + " bytes but only " +
                   std::to_string(Remaining()) + " remain",
               start);
    }
    std::string text(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
    if (!IsValidUtf8(text)) FailAt(std::string(what) + " is not valid UTF-8", start);
    offset_ += length;
    return text;
}

char32_t ByteReader::ReadChar(std::string_view what) {
    const size_t start = offset_;
    // Only peeks, so the offset still points at the character's first byte until the whole
    // sequence has been accepted.
    int length = SequenceLength(PeekU8(what));
    if (length == 0) Fail(std::string(what) + " does not start a UTF-8 character");
    Need(static_cast<size_t>(length), what);
    char32_t cp = 0;
    if (!DecodeUtf8(bytes_.data() + offset_, length, cp)) FailAt(std::string(what) + " is not valid UTF-8", start);
    offset_ += static_cast<size_t>(length);
    return cp;
}

}  // namespace engine::nrbf
