#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nrbf/NrbfTypes.h"

namespace engine::nrbf {

// One member of a class record: its name and how the stream declares its type.
struct MemberDecl {
    std::string name;
    MemberType type;

    static MemberDecl Primitive(std::string name, PrimitiveType primitive);
    static MemberDecl String(std::string name);
    static MemberDecl SystemClass(std::string name, std::string className);
    static MemberDecl Class(std::string name, std::string className, int32_t libraryId);
    static MemberDecl StringArray(std::string name);
};

// Emits MS-NRBF records one after another into a byte buffer. The caller decides the
// record order; the writer keeps the one id counter that objects and libraries share
// and remembers every string it wrote, so a repeated string becomes a reference.
class NrbfWriter {
public:
    // Ids are handed out 1, 2, 3, ... in the order they are asked for.
    int32_t NextId() { return nextId_++; }

    // SerializationHeader: the given root id, header id -1, format version 1.0.
    void WriteHeader(int32_t rootId);
    void WriteLibrary(int32_t libraryId, std::string_view name);
    // The class record only; the member values follow with the Write* calls below.
    void WriteClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                       std::span<const MemberDecl> members, int32_t libraryId);
    void WriteSystemClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                             std::span<const MemberDecl> members);

    // Inline values of primitive-typed members.
    void WriteBoolean(bool value);
    void WriteInt32(int32_t value);

    // A string value: a new BinaryObjectString with the next id, or a MemberReference
    // to the earlier record when the same text was written before.
    void WriteString(std::string_view value);
    void WriteMemberReference(int32_t objectId);
    void WriteObjectNull();
    // `count` consecutive null elements as one record: ObjectNull for one,
    // ObjectNullMultiple256 up to 255, ObjectNullMultiple beyond.
    void WriteNullRun(int32_t count);
    // An ArraySingleString whose elements are strings (as WriteString) and nulls, each
    // run of nulls written as one record.
    void WriteArraySingleString(int32_t objectId, std::span<const std::optional<std::string>> items);
    void WriteMessageEnd();

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void Record(RecordType type) { bytes_.push_back(static_cast<uint8_t>(type)); }
    void U8(uint8_t v) { bytes_.push_back(v); }
    void I32(int32_t v);
    void LengthPrefixed(std::string_view text);
    void ClassBody(int32_t objectId, std::string_view className, std::span<const MemberDecl> members);

    std::vector<uint8_t> bytes_;
    int32_t nextId_ = 1;
    std::map<std::string, int32_t, std::less<>> stringIds_;
};

}  // namespace engine::nrbf
