/*
 * Builds an NRBF stream by appending records to one byte buffer, with nothing patched afterwards,
 * so calls must come in stream order: header, libraries and objects, then the end record. A class
 * record only declares its members; the caller then writes one value per member in the declared
 * order. Primitive members are bare bytes, while strings, references and nulls are records that
 * begin with a type byte.
 */
#include "engine/nrbf/NrbfWriter.h"

#include <limits>
#include <stdexcept>

namespace engine::nrbf {

// The factories fill in just the type fields that ClassBody writes for their kind; the others keep
// their defaults and never reach the stream.
MemberDecl MemberDecl::Primitive(std::string name, PrimitiveType primitive) {
    MemberDecl m{std::move(name), {}};
    m.type.binaryType = BinaryType::Primitive;
    m.type.primitive = primitive;
    return m;
}

MemberDecl MemberDecl::String(std::string name) {
    MemberDecl m{std::move(name), {}};
    m.type.binaryType = BinaryType::String;
    return m;
}

MemberDecl MemberDecl::SystemClass(std::string name, std::string className) {
    MemberDecl m{std::move(name), {}};
    m.type.binaryType = BinaryType::SystemClass;
    m.type.className = std::move(className);
    return m;
}

MemberDecl MemberDecl::Class(std::string name, std::string className, int32_t libraryId) {
    MemberDecl m{std::move(name), {}};
    m.type.binaryType = BinaryType::Class;
    m.type.className = std::move(className);
    m.type.libraryId = libraryId;
    return m;
}

MemberDecl MemberDecl::StringArray(std::string name) {
    MemberDecl m{std::move(name), {}};
    m.type.binaryType = BinaryType::StringArray;
    return m;
}

void NrbfWriter::I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Low byte first: 300 becomes 2C 01 00 00. Shifting the unsigned copy makes -1 come out as
    // four FF bytes.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

void NrbfWriter::LengthPrefixed(std::string_view text) {
    // The check also makes the narrowing to 32 bits below lossless. It runs before the first byte
    // is appended, so a throw adds no half-written string.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("nrbf string longer than 2^31-1 bytes");
    }
    auto n = static_cast<uint32_t>(text.size());
    // Seven bits per byte, lowest first, with the high bit set while more follow. A length of 300
    // gives AC 02: the low seven bits 2C with 80 added, then 300 >> 7 = 2.
    while (n >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(n));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void NrbfWriter::WriteHeader(int32_t rootId) {
    Record(RecordType::SerializationHeader);
    I32(rootId);
    I32(-1);
    I32(1);
    I32(0);
}

void NrbfWriter::WriteLibrary(int32_t libraryId, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    I32(libraryId);
    LengthPrefixed(name);
}

void NrbfWriter::ClassBody(int32_t objectId, std::string_view className, std::span<const MemberDecl> members) {
    I32(objectId);
    LengthPrefixed(className);
    I32(static_cast<int32_t>(members.size()));
    // Names, type bytes and extra type information are three separate runs, so each needs its own
    // pass in the same member order. A single Int32 member named x gives 01 78, then 00, then 08.
    for (const MemberDecl& m : members) LengthPrefixed(m.name);
    for (const MemberDecl& m : members) U8(static_cast<uint8_t>(m.type.binaryType));
    for (const MemberDecl& m : members) {
        switch (m.type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<uint8_t>(m.type.primitive));
                break;
            case BinaryType::SystemClass:
                LengthPrefixed(m.type.className);
                break;
            case BinaryType::Class:
                LengthPrefixed(m.type.className);
                I32(m.type.libraryId);
                break;
            // String, Object, ObjectArray and StringArray are fully described by their type byte,
            // so nothing is added for them.
            default:
                break;
        }
    }
}

void NrbfWriter::WriteClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                               std::span<const MemberDecl> members, int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    ClassBody(objectId, className, members);
    // The library id comes after all the member type information; the system class form ends
    // without one.
    I32(libraryId);
}

void NrbfWriter::WriteSystemClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                                     std::span<const MemberDecl> members) {
    Record(RecordType::SystemClassWithMembersAndTypes);
    ClassBody(objectId, className, members);
}

void NrbfWriter::WriteBoolean(bool value) { U8(value ? 1 : 0); }

void NrbfWriter::WriteInt32(int32_t value) { I32(value); }

void NrbfWriter::WriteString(std::string_view value) {
    // The map accepts a string_view for lookup, so a repeated string is found without building a
    // std::string. Only values written here are remembered; class, member and library names are
    // not.
    if (auto it = stringIds_.find(value); it != stringIds_.end()) {
        WriteMemberReference(it->second);
        return;
    }
    const int32_t id = NextId();
    stringIds_.emplace(std::string(value), id);
    Record(RecordType::BinaryObjectString);
    I32(id);
    LengthPrefixed(value);
}

void NrbfWriter::WriteMemberReference(int32_t objectId) {
    Record(RecordType::MemberReference);
    I32(objectId);
}

void NrbfWriter::WriteObjectNull() { Record(RecordType::ObjectNull); }

void NrbfWriter::WriteNullRun(int32_t count) {
    // Zero must write nothing, because WriteArraySingleString also calls this between two
    // neighbouring strings.
    if (count <= 0) return;
    if (count == 1) {
        WriteObjectNull();
    } else if (count < 256) {
        Record(RecordType::ObjectNullMultiple256);
        U8(static_cast<uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        I32(count);
    }
}

void NrbfWriter::WriteArraySingleString(int32_t objectId, std::span<const std::optional<std::string>> items) {
    Record(RecordType::ArraySingleString);
    I32(objectId);
    I32(static_cast<int32_t>(items.size()));
    // Nulls are counted until a string or the end of the array flushes them. The items a, null,
    // null, b give a string record, one null run of 2 and another string record, while the length
    // written above stays 4. An empty string is a string record, not a null.
    int32_t nulls = 0;
    for (const auto& item : items) {
        if (!item) {
            ++nulls;
            continue;
        }
        WriteNullRun(nulls);
        nulls = 0;
        WriteString(*item);
    }
    // Flushes nulls at the end of the array; without it the elements would fall short of the
    // declared length.
    WriteNullRun(nulls);
}

void NrbfWriter::WriteMessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace engine::nrbf
