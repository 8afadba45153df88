#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

// Builds MS-NRBF streams byte by byte from the format's record layouts, so the tests of
// the reader and of the encoder never lean on our own writer.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<uint8_t> raw) : v_(raw) {}

    Bytes& U8(uint8_t b) { v_.push_back(b); return *this; }
    Bytes& U16(uint16_t x) { return U8(static_cast<uint8_t>(x)).U8(static_cast<uint8_t>(x >> 8)); }
    Bytes& U32(uint32_t x) {
        for (int s = 0; s < 32; s += 8) U8(static_cast<uint8_t>(x >> s));
        return *this;
    }
    Bytes& I32(int32_t x) { return U32(static_cast<uint32_t>(x)); }
    Bytes& U64(uint64_t x) {
        for (int s = 0; s < 64; s += 8) U8(static_cast<uint8_t>(x >> s));
        return *this;
    }
    // Length-prefixed string: seven bits of length per byte, high bit = more follows.
    Bytes& Str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        v_.insert(v_.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const Bytes& other) {
        v_.insert(v_.end(), other.v_.begin(), other.v_.end());
        return *this;
    }

    // Whole records.
    Bytes& Header(int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
    Bytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    Bytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    Bytes& Ref(int32_t id) { return U8(9).I32(id); }
    Bytes& Null() { return U8(10); }
    Bytes& End() { return U8(11); }
    // ClassInfo: object id, name, member count, member names.
    Bytes& ClassInfo(int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
        I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (std::string_view m : members) Str(m);
        return *this;
    }

    const std::vector<uint8_t>& Vec() const { return v_; }
    std::span<const uint8_t> Span() const { return v_; }
    size_t Size() const { return v_.size(); }

private:
    std::vector<uint8_t> v_;
};

}  // namespace nrbf_test
