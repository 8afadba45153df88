#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::nrbf {

// A cursor over untrusted bytes. Every read checks the bytes that remain and throws
// FormatError naming what was being read and where; nothing reads past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return bytes_.size() - offset_; }
    size_t Size() const { return bytes_.size(); }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    uint8_t PeekU8(std::string_view what) const;
    uint8_t ReadU8(std::string_view what);
    uint16_t ReadU16(std::string_view what);
    uint32_t ReadU32(std::string_view what);
    uint64_t ReadU64(std::string_view what);
    int32_t ReadI32(std::string_view what) { return static_cast<int32_t>(ReadU32(what)); }
    // A length-prefixed UTF-8 string (7-bit encoded length, at most five bytes).
    std::string ReadString(std::string_view what);
    // One UTF-8 encoded character, as the format stores a Char.
    char32_t ReadChar(std::string_view what);

    // Throws unless `count` items of at least `minBytes` each can still follow; the error
    // points at `at`, where the count was read.
    void RequireRoom(uint64_t count, uint64_t minBytes, std::string_view what, size_t at) const;

    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void FailAt(const std::string& problem, size_t offset) const;

private:
    void Need(size_t n, std::string_view what) const;

    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace engine::nrbf
