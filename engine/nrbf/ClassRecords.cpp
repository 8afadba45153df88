/*
 * Reads class records: the layout of a class, then the values of one object. ReadClass parses a
 * full layout and stores it under the object's id, and ReadClassWithId looks up such a stored
 * layout so that later objects need not repeat it. Both register the object and hand over to
 * ReadClassValues, which fills the members in layout order. ReadBinaryType and ReadTypeInfo decode
 * declared types and also serve the array reader.
 */
#include "engine/nrbf/RecordParser.h"

#include <set>
#include <string_view>

#include "engine/nrbf/NrbfPrimitives.h"

namespace engine::nrbf::detail {

// How many bytes are read depends on the kind: a primitive type number, a class name, or a class
// name with a library id. The remaining kinds carry nothing more, so for them the stream does not
// move.
MemberType RecordParser::ReadTypeInfo(BinaryType binaryType, const std::string& user) {
    MemberType type;
    type.binaryType = binaryType;
    switch (binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = ReadValuePrimitiveType(in_, "primitive type");
            break;
        case BinaryType::SystemClass:
            type.className = in_.ReadString("class name of a member type");
            break;
        case BinaryType::Class: {
            type.className = in_.ReadString("class name of a member type");
            const size_t at = in_.Offset();
            type.libraryId = in_.ReadI32("library id of a member type");
            RequireLibrary(type.libraryId, at, user + " (member type " + type.className + ")");
            break;
        }
        default:
            break;
    }
    return type;
}

BinaryType RecordParser::ReadBinaryType(const std::string& user) {
    const size_t at = in_.Offset();
    const uint8_t b = in_.ReadU8("binary type");
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
        in_.FailAt(user + " has unknown binary type #" + std::to_string(b), at);
    }
    return static_cast<BinaryType>(b);
}

int32_t RecordParser::ReadClassWithId(size_t at, int depth) {
    const int32_t id = in_.ReadI32("object id");
    const int32_t metadataId = in_.ReadI32("metadata id");
    // The metadata id is the object id of an earlier class record, because ReadClass files each
    // layout under its own object's id.
    auto meta = metadata_.find(metadataId);
    if (meta == metadata_.end()) {
        in_.FailAt("ClassWithId refers to metadata id " + std::to_string(metadataId) +
                       ", which no earlier class record defines",
                   at);
    }
    // Shares ownership of the layout instead of copying it, so objects of one class point to the
    // same metadata.
    std::shared_ptr<const ClassMetadata> shared = meta->second;
    // Null runs can cover many members, so only the value budget bounds them.
    ConsumeSlots(shared->memberNames.size(), at, "member list");
    ReadClassValues(Register(id, RecordType::ClassWithId, at), std::move(shared), depth);
    return id;
}

int32_t RecordParser::ReadClass(RecordType record, size_t at, int depth) {
    auto meta = std::make_shared<ClassMetadata>();
    const int32_t id = in_.ReadI32("object id");
    meta->name = in_.ReadString("class name");
    const std::string user = "class " + meta->name;
    const size_t countAt = in_.Offset();
    const int32_t count = in_.ReadI32("member count");
    if (count < 0) in_.FailAt(user + " has a negative member count", countAt);
    meta->hasMemberTypes = record == RecordType::SystemClassWithMembersAndTypes ||
                           record == RecordType::ClassWithMembersAndTypes;
    // Each member costs at least its name's length byte (and its type byte).
    in_.RequireRoom(static_cast<uint64_t>(count), meta->hasMemberTypes ? 2 : 1, "member list of " + user,
                    countAt);
    ConsumeSlots(static_cast<uint64_t>(count), countAt, "member list");
    // The reserve is needed for more than speed. `seen` keeps views into these strings, and a
    // reallocation would move them and leave the views of short names dangling.
    meta->memberNames.reserve(static_cast<size_t>(count));
    std::set<std::string_view> seen;
    for (int32_t i = 0; i < count; ++i) {
        const size_t nameAt = in_.Offset();
        meta->memberNames.push_back(in_.ReadString("member name"));
        if (!seen.insert(meta->memberNames.back()).second) {
            in_.FailAt(user + " names member " + meta->memberNames.back() + " twice", nameAt);
        }
    }
    if (meta->hasMemberTypes) {
        std::vector<BinaryType> kinds;
        kinds.reserve(static_cast<size_t>(count));
        // The type bytes of all members come first and their extra details follow in the same
        // order, hence two loops.
        for (int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType(user));
        meta->memberTypes.reserve(kinds.size());
        for (BinaryType k : kinds) meta->memberTypes.push_back(ReadTypeInfo(k, user));
    }
    if (record == RecordType::ClassWithMembers || record == RecordType::ClassWithMembersAndTypes) {
        const size_t libAt = in_.Offset();
        meta->libraryId = in_.ReadI32("library id");
        RequireLibrary(*meta->libraryId, libAt, user);
    }
    Object& object = Register(id, record, at);
    // Stored before the values are read, so that a record nested in them, such as a child of the
    // same class, can already refer to this layout.
    metadata_[id] = meta;
    ReadClassValues(object, std::move(meta), depth);
    return id;
}

void RecordParser::ReadClassValues(Object& object, std::shared_ptr<const ClassMetadata> meta, int depth) {
    object.body = ClassObject{};
    // This reference points into the object and is used across nested reads, so the object must
    // not move or change its body meanwhile.
    auto& cls = std::get<ClassObject>(object.body);
    const size_t count = meta->memberNames.size();
    cls.members.reserve(count);
    cls.metadata = std::move(meta);
    const ClassMetadata& m = *cls.metadata;
    // Without declared types this gives nullptr, and every member is then read as a record.
    auto typeOf = [&](size_t i) { return m.hasMemberTypes ? &m.memberTypes[i] : nullptr; };
    auto inlinePrimitive = [&](size_t i) { return typeOf(i) && typeOf(i)->binaryType == BinaryType::Primitive; };
    // A null run may stand for several consecutive members written as records; this
    // is how many such members start at each position.
    std::vector<uint32_t> recordRun(count + 1, 0);
    // Filled from the back, with the extra last entry as the starting zero. For record, record,
    // primitive, record the result is 2, 1, 0, 1.
    for (size_t i = count; i-- > 0;) recordRun[i] = inlinePrimitive(i) ? 0 : recordRun[i + 1] + 1;

    for (size_t i = 0; i < count;) {
        const MemberType* type = typeOf(i);
        if (inlinePrimitive(i)) {
            cls.members.push_back(ReadPrimitiveValue(in_, type->primitive));
            ++i;
            continue;
        }
        const ValueKind kind = type && type->binaryType == BinaryType::String ? ValueKind::String : ValueKind::Any;
        // recordRun[i] keeps a null run from reaching over an inline primitive, whose bytes are
        // not a record and would then be misread.
        ValueRead v = ReadValueRecord(kind, depth, recordRun[i], Place{&m.memberNames[i], &m.name});
        if (v.count == 1) cls.members.push_back(std::move(v.value));
        else cls.members.insert(cls.members.end(), v.count, Null{});
        // A run of 2 starting at member 0 continues at member 2, keeping members in step with
        // memberNames.
        i += v.count;
    }
}

}  // namespace engine::nrbf::detail
