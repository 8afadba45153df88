#include "engine/nrbf/NrbfReader.h"

#include <set>
#include <utility>
#include <vector>

#include "engine/nrbf/ByteReader.h"
#include "engine/nrbf/NrbfPrimitives.h"

namespace engine::nrbf {
namespace {

// The platform refuses arrays of more dimensions than this.
constexpr int32_t kMaxRank = 32;

// What a value record may be in a given position.
enum class ValueKind {
    String,  // string-typed members and elements of string arrays
    Any,     // everything else that is not an inline primitive
};

struct ValueRead {
    Value value;
    uint64_t count = 1;  // more than one for a null run
};

// Where a value sits, for error messages; only turned into text when something fails.
struct Place {
    const std::string* member = nullptr;  // null for array elements
    const std::string* owner = nullptr;

    std::string Describe() const {
        if (!member) return "in an array";
        return "as member " + *member + " of " + *owner;
    }
};

bool IsObjectRecord(uint8_t t) {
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

struct Parsed {
    int32_t rootId = 0;
    size_t endOffset = 0;
    std::map<int32_t, Object> objects;
    std::map<int32_t, std::string> libraries;
};

class Parser {
public:
    Parser(std::span<const uint8_t> bytes, const ReaderLimits& limits)
        : in_(bytes), limits_(limits),
          slotsLeft_(static_cast<uint64_t>(limits.valueSlotFloor) +
                     static_cast<uint64_t>(limits.valueSlotsPerByte) * bytes.size()) {}

    Parsed Parse() {
        if (in_.AtEnd()) in_.Fail("stream is empty");
        ReadHeader();
        for (;;) {
            if (in_.AtEnd()) in_.Fail("stream ends before its MessageEnd record");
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
        out_.endOffset = in_.Offset();
        for (const auto& [id, at] : pendingReferences_) {
            if (!out_.objects.contains(id)) {
                in_.FailAt("MemberReference names object id " + std::to_string(id) +
                               ", which the stream never defines",
                           at);
            }
        }
        if (!out_.objects.contains(out_.rootId)) {
            in_.FailAt("root object id " + std::to_string(out_.rootId) + " named by the header is not in the stream", 1);
        }
        return std::move(out_);
    }

private:
    [[noreturn]] void FailUnexpected(uint8_t t, size_t at, const std::string& where) {
        const std::string name = RecordTypeName(t);
        if (t == static_cast<uint8_t>(RecordType::MethodCall) || t == static_cast<uint8_t>(RecordType::MethodReturn)) {
            in_.FailAt("remoting record " + name + " is not supported", at);
        }
        if (name[0] == '#') in_.FailAt("unknown record type " + name.substr(1), at);
        in_.FailAt(name + " record is not allowed " + where, at);
    }

    void ReadHeader() {
        const uint8_t t = in_.ReadU8("record type");
        if (t != static_cast<uint8_t>(RecordType::SerializationHeader)) {
            in_.FailAt("stream does not start with a SerializationHeader record (found " + RecordTypeName(t) + ")", 0);
        }
        out_.rootId = in_.ReadI32("header root id");
        in_.ReadI32("header id");
        const size_t versionAt = in_.Offset();
        const int32_t major = in_.ReadI32("header major version");
        const int32_t minor = in_.ReadI32("header minor version");
        if (major != 1 || minor != 0) {
            in_.FailAt("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), versionAt);
        }
    }

    void ReadLibrary(size_t at) {
        const int32_t id = in_.ReadI32("library id");
        std::string name = in_.ReadString("library name");
        if (!out_.libraries.emplace(id, std::move(name)).second) {
            in_.FailAt("library id " + std::to_string(id) + " is defined twice", at);
        }
    }

    [[noreturn]] void FailBudget(const std::string& claim, size_t at) {
        in_.FailAt(claim + " exceeds what a " + std::to_string(in_.Size()) + "-byte stream may hold", at);
    }

    void ConsumeSlots(uint64_t n, size_t at, const char* what) {
        if (n > slotsLeft_) FailBudget(std::string(what) + " of " + std::to_string(n) + " values", at);
        slotsLeft_ -= n;
    }

    Object& Register(int32_t id, RecordType record, size_t at) {
        if (id == 0) in_.FailAt("object id 0 is not a valid id", at);
        if (out_.objects.size() >= limits_.maxObjects) {
            in_.FailAt("stream defines more than " + std::to_string(limits_.maxObjects) + " objects", at);
        }
        auto [it, added] = out_.objects.try_emplace(id);
        if (!added) in_.FailAt("object id " + std::to_string(id) + " is defined twice", at);
        it->second.id = id;
        it->second.record = record;
        return it->second;
    }

    void RequireLibrary(int32_t id, size_t at, const std::string& user) {
        if (!out_.libraries.contains(id)) {
            in_.FailAt(user + " names library id " + std::to_string(id) +
                           ", which no earlier BinaryLibrary record defines",
                       at);
        }
    }

    MemberType ReadTypeInfo(BinaryType binaryType, const std::string& user) {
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

    BinaryType ReadBinaryType(const std::string& user) {
        const size_t at = in_.Offset();
        const uint8_t b = in_.ReadU8("binary type");
        if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            in_.FailAt(user + " has unknown binary type #" + std::to_string(b), at);
        }
        return static_cast<BinaryType>(b);
    }

    // Reads one value written as a record: a null or a null run of at most `maxRun`
    // values, a reference, a boxed primitive, or an object written in place.
    ValueRead ReadValueRecord(ValueKind kind, int depth, uint64_t maxRun, const Place& where) {
        for (;;) {
            const size_t at = in_.Offset();
            const uint8_t t = in_.ReadU8("record type of a value");
            switch (static_cast<RecordType>(t)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary(at);
                    continue;
                case RecordType::ObjectNull:
                    return {Null{}, 1};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    const uint64_t n = t == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                           ? in_.ReadU8("null count")
                                           : static_cast<uint64_t>(static_cast<int64_t>(in_.ReadI32("null count")));
                    if (n == 0 || n > maxRun) {
                        in_.FailAt("null run of " + std::to_string(static_cast<int64_t>(n)) +
                                       " does not fit the " + std::to_string(maxRun) + " values left " + where.Describe(),
                                   at);
                    }
                    return {Null{}, n};
                }
                case RecordType::MemberReference: {
                    const int32_t id = in_.ReadI32("referenced object id");
                    pendingReferences_.emplace_back(id, at);
                    return {Reference{id}, 1};
                }
                case RecordType::MemberPrimitiveTyped:
                    if (kind == ValueKind::String) break;
                    return {ReadPrimitiveValue(in_, ReadValuePrimitiveType(in_, "boxed primitive type")), 1};
                case RecordType::BinaryObjectString:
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
    int32_t ReadObject(uint8_t t, size_t at, int depth) {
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
            default: return ReadSingleArray(record, at, depth);
        }
    }

    int32_t ReadClassWithId(size_t at, int depth) {
        const int32_t id = in_.ReadI32("object id");
        const int32_t metadataId = in_.ReadI32("metadata id");
        auto meta = metadata_.find(metadataId);
        if (meta == metadata_.end()) {
            in_.FailAt("ClassWithId refers to metadata id " + std::to_string(metadataId) +
                           ", which no earlier class record defines",
                       at);
        }
        std::shared_ptr<const ClassMetadata> shared = meta->second;
        // Null runs can cover many members, so only the value budget bounds them.
        ConsumeSlots(shared->memberNames.size(), at, "member list");
        ReadClassValues(Register(id, RecordType::ClassWithId, at), std::move(shared), depth);
        return id;
    }

    int32_t ReadClass(RecordType record, size_t at, int depth) {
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
        metadata_[id] = meta;
        ReadClassValues(object, std::move(meta), depth);
        return id;
    }

    void ReadClassValues(Object& object, std::shared_ptr<const ClassMetadata> meta, int depth) {
        object.body = ClassObject{};
        auto& cls = std::get<ClassObject>(object.body);
        const size_t count = meta->memberNames.size();
        cls.members.reserve(count);
        cls.metadata = std::move(meta);
        const ClassMetadata& m = *cls.metadata;
        auto typeOf = [&](size_t i) { return m.hasMemberTypes ? &m.memberTypes[i] : nullptr; };
        auto inlinePrimitive = [&](size_t i) { return typeOf(i) && typeOf(i)->binaryType == BinaryType::Primitive; };
        // A null run may stand for several consecutive members written as records; this
        // is how many such members start at each position.
        std::vector<uint32_t> recordRun(count + 1, 0);
        for (size_t i = count; i-- > 0;) recordRun[i] = inlinePrimitive(i) ? 0 : recordRun[i + 1] + 1;

        for (size_t i = 0; i < count;) {
            const MemberType* type = typeOf(i);
            if (inlinePrimitive(i)) {
                cls.members.push_back(ReadPrimitiveValue(in_, type->primitive));
                ++i;
                continue;
            }
            const ValueKind kind = type && type->binaryType == BinaryType::String ? ValueKind::String : ValueKind::Any;
            ValueRead v = ReadValueRecord(kind, depth, recordRun[i], Place{&m.memberNames[i], &m.name});
            if (v.count == 1) cls.members.push_back(std::move(v.value));
            else cls.members.insert(cls.members.end(), v.count, Null{});
            i += v.count;
        }
    }

    void ReadElements(ArrayObject& array, uint64_t total, int depth) {
        const MemberType& type = array.elementType;
        if (type.binaryType == BinaryType::Primitive) {
            for (uint64_t i = 0; i < total; ++i) array.elements.push_back(ReadPrimitiveValue(in_, type.primitive));
            return;
        }
        const ValueKind kind = type.binaryType == BinaryType::String ? ValueKind::String : ValueKind::Any;
        uint64_t filled = 0;
        while (filled < total) {
            ValueRead v = ReadValueRecord(kind, depth, total - filled, Place{});
            if (v.count == 1) {
                array.elements.push_back(std::move(v.value));
            } else {
                array.elements.insert(array.elements.end(), v.count, Null{});
            }
            filled += v.count;
        }
    }

    int32_t ReadSingleArray(RecordType record, size_t at, int depth) {
        const int32_t id = in_.ReadI32("array object id");
        const size_t lengthAt = in_.Offset();
        const int32_t length = in_.ReadI32("array length");
        if (length < 0) in_.FailAt(RecordTypeName(static_cast<uint8_t>(record)) + " has a negative length", lengthAt);
        ArrayObject array;
        array.lengths = {length};
        array.lowerBounds = {0};
        switch (record) {
            case RecordType::ArraySinglePrimitive:
                array.elementType.binaryType = BinaryType::Primitive;
                array.elementType.primitive = ReadValuePrimitiveType(in_, "array element type");
                in_.RequireRoom(static_cast<uint64_t>(length), MinPrimitiveSize(array.elementType.primitive),
                                "primitive array", lengthAt);
                break;
            case RecordType::ArraySingleString: array.elementType.binaryType = BinaryType::String; break;
            default: array.elementType.binaryType = BinaryType::Object; break;
        }
        ConsumeSlots(static_cast<uint64_t>(length), lengthAt, "array");
        array.elements.reserve(static_cast<size_t>(length));
        Object& object = Register(id, record, at);
        ReadElements(array, static_cast<uint64_t>(length), depth);
        object.body = std::move(array);
        return id;
    }

    int32_t ReadBinaryArray(size_t at, int depth) {
        const int32_t id = in_.ReadI32("array object id");
        const size_t typeAt = in_.Offset();
        const uint8_t shape = in_.ReadU8("array shape");
        if (shape > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
            in_.FailAt("BinaryArray has unknown shape #" + std::to_string(shape), typeAt);
        }
        ArrayObject array;
        array.arrayType = static_cast<BinaryArrayType>(shape);
        const size_t rankAt = in_.Offset();
        const int32_t rank = in_.ReadI32("array rank");
        const bool multi = array.arrayType == BinaryArrayType::Rectangular ||
                           array.arrayType == BinaryArrayType::RectangularOffset;
        if (rank < 1 || rank > kMaxRank || (!multi && rank != 1)) {
            in_.FailAt("BinaryArray rank " + std::to_string(rank) + " does not fit its shape", rankAt);
        }
        const bool offsets = array.arrayType == BinaryArrayType::SingleOffset ||
                             array.arrayType == BinaryArrayType::JaggedOffset ||
                             array.arrayType == BinaryArrayType::RectangularOffset;
        in_.RequireRoom(static_cast<uint64_t>(rank), offsets ? 8 : 4, "array dimensions", rankAt);
        bool empty = false;
        for (int32_t i = 0; i < rank; ++i) {
            const size_t lengthAt = in_.Offset();
            const int32_t length = in_.ReadI32("array length");
            if (length < 0) in_.FailAt("BinaryArray has a negative length", lengthAt);
            empty = empty || length == 0;
            array.lengths.push_back(length);
        }
        for (int32_t i = 0; i < rank; ++i) array.lowerBounds.push_back(offsets ? in_.ReadI32("array lower bound") : 0);
        array.elementType = ReadTypeInfo(ReadBinaryType("BinaryArray element"), "BinaryArray");

        // Multiplied against the value budget step by step, so no product can overflow.
        uint64_t total = empty ? 0 : 1;
        for (int32_t length : array.lengths) {
            if (empty) break;
            const auto n = static_cast<uint64_t>(length);
            if (total > slotsLeft_ / n) FailBudget("array of " + std::to_string(rank) + " dimensions", rankAt);
            total *= n;
        }
        if (array.elementType.binaryType == BinaryType::Primitive) {
            in_.RequireRoom(total, MinPrimitiveSize(array.elementType.primitive), "primitive array", rankAt);
        }
        ConsumeSlots(total, rankAt, "array");
        array.elements.reserve(static_cast<size_t>(total));
        Object& object = Register(id, RecordType::BinaryArray, at);
        ReadElements(array, total, depth);
        object.body = std::move(array);
        return id;
    }

    ByteReader in_;
    ReaderLimits limits_;
    uint64_t slotsLeft_;
    Parsed out_;
    std::map<int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
    std::vector<std::pair<int32_t, size_t>> pendingReferences_;
};

}  // namespace

Graph NrbfReader::Read(std::span<const uint8_t> bytes, const ReaderLimits& limits) {
    Parsed parsed = Parser(bytes, limits).Parse();
    Graph graph;
    graph.rootId_ = parsed.rootId;
    graph.endOffset_ = parsed.endOffset;
    graph.objects_ = std::move(parsed.objects);
    graph.libraries_ = std::move(parsed.libraries);
    return graph;
}

}  // namespace engine::nrbf
