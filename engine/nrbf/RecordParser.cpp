/*
 * Walks the stream one record at a time, turning each object record into an entry of the object
 * map keyed by id. Parse reads the header and dispatches top-level records; ReadObject picks the
 * reader for a record body, and ReadValueRecord calls back into it for objects written in place,
 * with depth limiting the recursion. References are only collected along the way and checked once
 * the whole stream is read. Every failure is reported through the byte reader with the offset of
 * the problem.
 */
#include "engine/nrbf/RecordParser.h"

#include "engine/nrbf/NrbfPrimitives.h"

namespace engine::nrbf::detail {

bool IsObjectRecord(uint8_t t) {
    // Any byte may be cast here, since the enum has a fixed underlying type; numbers without an
    // enumerator, such as 20, reach the default.
    switch (static_cast<RecordType>(t)) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return true;
        default:
            return false;
    }
}

RecordParser::RecordParser(std::span<const uint8_t> bytes, const ReaderLimits& limits)
    : in_(bytes), limits_(limits),
      slotsLeft_(static_cast<uint64_t>(limits.valueSlotFloor) +
                 static_cast<uint64_t>(limits.valueSlotsPerByte) * bytes.size()) {}

Parsed RecordParser::Parse() {
    if (in_.AtEnd()) in_.Fail("stream is empty");
    ReadHeader();
    for (;;) {
        if (in_.AtEnd()) in_.Fail("stream ends before its MessageEnd record");
        // Taken before the type byte is read, so errors point at the start of the record rather
        // than into its body.
        const size_t at = in_.Offset();
        const uint8_t t = in_.ReadU8("record type");
        if (t == static_cast<uint8_t>(RecordType::MessageEnd)) break;
        if (t == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary(at);
        } else if (IsObjectRecord(t)) {
            ReadObject(t, at, 1);
        } else {
            FailUnexpected(t, at, "at top level");
        }
    }
    // The offset just past MessageEnd, which tells the caller where any trailing data begins.
    out_.endOffset = in_.Offset();
    // This has to wait until the loop is done, because a reference may come before the object it
    // names.
    for (const auto& [id, at] : pendingReferences_) {
        if (!out_.objects.contains(id)) {
            in_.FailAt("MemberReference names object id " + std::to_string(id) +
                           ", which the stream never defines",
                       at);
        }
    }
    if (!out_.objects.contains(out_.rootId)) {
        // Offset 1 is where the header's root id sits, right after the record type byte.
        in_.FailAt("root object id " + std::to_string(out_.rootId) + " named by the header is not in the stream", 1);
    }
    // Moves the result out, so a parser serves for one Parse call.
    return std::move(out_);
}

void RecordParser::FailUnexpected(uint8_t t, size_t at, const std::string& where) {
    const std::string name = RecordTypeName(t);
    if (t == static_cast<uint8_t>(RecordType::MethodCall) || t == static_cast<uint8_t>(RecordType::MethodReturn)) {
        in_.FailAt("remoting record " + name + " is not supported", at);
    }
    // RecordTypeName returns "#<n>" for numbers it does not know; the message drops the #.
    if (name[0] == '#') in_.FailAt("unknown record type " + name.substr(1), at);
    in_.FailAt(name + " record is not allowed " + where, at);
}

void RecordParser::ReadHeader() {
    const uint8_t t = in_.ReadU8("record type");
    if (t != static_cast<uint8_t>(RecordType::SerializationHeader)) {
        in_.FailAt("stream does not start with a SerializationHeader record (found " + RecordTypeName(t) + ")", 0);
    }
    out_.rootId = in_.ReadI32("header root id");
    in_.ReadI32("header id");
    // Remembered so that a wrong major or minor number is reported at the start of the version
    // pair.
    const size_t versionAt = in_.Offset();
    const int32_t major = in_.ReadI32("header major version");
    const int32_t minor = in_.ReadI32("header minor version");
    if (major != 1 || minor != 0) {
        in_.FailAt("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), versionAt);
    }
}

void RecordParser::ReadLibrary(size_t at) {
    const int32_t id = in_.ReadI32("library id");
    std::string name = in_.ReadString("library name");
    // emplace leaves an existing entry alone and reports false, which is how a second definition
    // of an id is noticed.
    if (!out_.libraries.emplace(id, std::move(name)).second) {
        in_.FailAt("library id " + std::to_string(id) + " is defined twice", at);
    }
}

void RecordParser::FailBudget(const std::string& claim, size_t at) {
    in_.FailAt(claim + " exceeds what a " + std::to_string(in_.Size()) + "-byte stream may hold", at);
}

void RecordParser::ConsumeSlots(uint64_t n, size_t at, const char* what) {
    // Compared before subtracting, since the unsigned counter would otherwise wrap round to a huge
    // budget.
    if (n > slotsLeft_) FailBudget(std::string(what) + " of " + std::to_string(n) + " values", at);
    slotsLeft_ -= n;
}

Object& RecordParser::Register(int32_t id, RecordType record, size_t at) {
    if (id == 0) in_.FailAt("object id 0 is not a valid id", at);
    // Tested before the insertion, so exactly maxObjects objects are accepted and the next one
    // fails.
    if (out_.objects.size() >= limits_.maxObjects) {
        in_.FailAt("stream defines more than " + std::to_string(limits_.maxObjects) + " objects", at);
    }
    auto [it, added] = out_.objects.try_emplace(id);
    if (!added) in_.FailAt("object id " + std::to_string(id) + " is defined twice", at);
    it->second.id = id;
    it->second.record = record;
    // The reference stays valid while nested objects are registered, because std::map does not
    // move its entries on insertion.
    return it->second;
}

void RecordParser::RequireLibrary(int32_t id, size_t at, const std::string& user) {
    // Unlike object references, library ids are checked at once, so a library must be defined
    // before the record that uses it.
    if (!out_.libraries.contains(id)) {
        in_.FailAt(user + " names library id " + std::to_string(id) +
                       ", which no earlier BinaryLibrary record defines",
                   at);
    }
}

// Reads one value written as a record: a null or a null run of at most `maxRun`
// values, a reference, a boxed primitive, or an object written in place.
ValueRead RecordParser::ReadValueRecord(ValueKind kind, int depth, uint64_t maxRun, const Place& where) {
    for (;;) {
        const size_t at = in_.Offset();
        const uint8_t t = in_.ReadU8("record type of a value");
        switch (static_cast<RecordType>(t)) {
            case RecordType::BinaryLibrary:
                ReadLibrary(at);
                // A library record is not a value: it is stored and the loop goes on to the next
                // record, which may be the value itself.
                continue;
            case RecordType::ObjectNull:
                return {Null{}, 1};
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // A negative count turns into a huge unsigned number and so fails the maxRun test
                // below. The message casts it back, so a count of -5 is shown as -5.
                const uint64_t n = t == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                       ? in_.ReadU8("null count")
                                       : static_cast<uint64_t>(static_cast<int64_t>(in_.ReadI32("null count")));
                if (n == 0 || n > maxRun) {
                    in_.FailAt("null run of " + std::to_string(static_cast<int64_t>(n)) +
                                   " does not fit the " + std::to_string(maxRun) + " values left " + where.Describe(),
                               at);
                }
                // One Null stands for the whole run; the caller must fill n places with it.
                return {Null{}, n};
            }
            case RecordType::MemberReference: {
                const int32_t id = in_.ReadI32("referenced object id");
                // Kept with its offset for the check at the end of Parse, as the target may not
                // have been read yet.
                pendingReferences_.emplace_back(id, at);
                return {Reference{id}, 1};
            }
            case RecordType::MemberPrimitiveTyped:
                // Leaving the switch by break leads to the error code below it; every accepted
                // record has returned or continued by then.
                if (kind == ValueKind::String) break;
                return {ReadPrimitiveValue(in_, ReadValuePrimitiveType(in_, "boxed primitive type")), 1};
            case RecordType::BinaryObjectString:
                // An object written in place is registered in the graph like any other, and the
                // value holds only its id. One level is added to the depth.
                return {Reference{ReadObject(t, at, depth + 1)}, 1};
            default:
                if (kind == ValueKind::String || !IsObjectRecord(t)) break;
                return {Reference{ReadObject(t, at, depth + 1)}, 1};
        }
        if (kind == ValueKind::String && IsObjectRecord(t)) {
            in_.FailAt(RecordTypeName(t) + " record where a string is expected " + where.Describe(), at);
        }
        FailUnexpected(t, at, where.Describe());
    }
}

// Reads the record body of an object (its type byte already read) and returns its id.
int32_t RecordParser::ReadObject(uint8_t t, size_t at, int depth) {
    // Top-level objects are at depth 1, so with a maxDepth of 64 the object at level 65 is refused
    // before its body is read.
    if (depth > limits_.maxDepth) {
        in_.FailAt("objects nested deeper than " + std::to_string(limits_.maxDepth) + " levels", at);
    }
    const auto record = static_cast<RecordType>(t);
    switch (record) {
        case RecordType::ClassWithId: return ReadClassWithId(at, depth);
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: return ReadClass(record, at, depth);
        case RecordType::BinaryObjectString: {
            const int32_t id = in_.ReadI32("string object id");
            std::string value = in_.ReadString("string value");
            Register(id, record, at).body = StringObject{std::move(value)};
            return id;
        }
        case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
        // Callers pass only types accepted by IsObjectRecord, so what remains here is one of the
        // three ArraySingle records.
        default: return ReadSingleArray(record, at, depth);
    }
}

}  // namespace engine::nrbf::detail
