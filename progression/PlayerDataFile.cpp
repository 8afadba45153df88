/*
 * Turns a PlayerData record into a byte stream in the .NET binary serialization format and back.
 * One field table drives both directions: Encode declares the root's members from it and writes
 * their values in the same order, while Decode looks each member up by name and checks its type.
 * Encode takes ids for the set and the list while writing the root, then writes those two objects,
 * then the comparer and arrays they refer to. Decode throws PlayerDataError on a missing or
 * mistyped root member and rebuilds both collections by adding their ids one at a time.
 */
#include "progression/PlayerDataFile.h"

#include <algorithm>
#include <optional>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"

namespace Profile {
namespace {

using engine::nrbf::ArrayObject;
using engine::nrbf::ClassObject;
using engine::nrbf::Graph;
using engine::nrbf::MemberDecl;
using engine::nrbf::NrbfWriter;
using engine::nrbf::Object;
using engine::nrbf::PrimitiveType;
using engine::nrbf::Value;

// The platform type names we write: one fixed choice, of the 4.0 runtime.
constexpr std::string_view kCoreLibraryName =
    "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view kStringArgument =
    "[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// The prefixes end at the arity mark, so Generic can append the string argument when writing and
// Collection can test kind and element type separately when reading.
constexpr std::string_view kHashSetPrefix = "System.Collections.Generic.HashSet`1";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1";
constexpr std::string_view kComparerPrefix = "System.Collections.Generic.GenericEqualityComparer`1";
// What a reader checks instead: the collection kind and its element type, whatever the
// runtime version written after them.
constexpr std::string_view kOfStrings = "[[System.String,";

std::string Generic(std::string_view prefix) { return std::string(prefix) + std::string(kStringArgument); }

// Fields in declaration order, which is also the member order of the file.
enum class Kind { Bool, Int, String, Set, List };
// Only Bool and Int entries carry a member pointer. String, Set and List occur once each, so
// Encode and Decode tie them directly to CurrentCar, UnlockedCars and UnlockedCarsList; a second
// field of such a kind would need a pointer of its own.
struct Field {
    const char* name;
    Kind kind;
    bool PlayerData::*boolField = nullptr;
    int32_t PlayerData::*intField = nullptr;
};

// Built once, on the first call. Decode requires each entry to be present, so adding or renaming
// one here makes it throw on files written before the change.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"IsTutoriaralDone", Kind::Bool, &PlayerData::IsTutoriaralDone},
        {"SoundEnabled", Kind::Bool, &PlayerData::SoundEnabled},
        {"Hold", Kind::Bool, &PlayerData::Hold},
        {"SlowMotion", Kind::Bool, &PlayerData::SlowMotion},
        {"FirstAppLaunsh", Kind::Bool, &PlayerData::FirstAppLaunsh},
        {"CurrentRecordValue", Kind::Int, nullptr, &PlayerData::CurrentRecordValue},
        {"LastRecordValue", Kind::Int, nullptr, &PlayerData::LastRecordValue},
        {"CurrentValue", Kind::Int, nullptr, &PlayerData::CurrentValue},
        {"TutorCounter", Kind::Int, nullptr, &PlayerData::TutorCounter},
        {"CurrentCar", Kind::String},
        {"UnlockedCars", Kind::Set},
        {"UnlockedCarsList", Kind::List},
        {"TaskDrivingDistance", Kind::Int, nullptr, &PlayerData::TaskDrivingDistance},
        {"TaskDestroyObstacle", Kind::Int, nullptr, &PlayerData::TaskDestroyObstacle},
        {"TaskHopOnCar", Kind::Int, nullptr, &PlayerData::TaskHopOnCar},
        {"TaskDestroyCar", Kind::Int, nullptr, &PlayerData::TaskDestroyCar},
        {"TaskStayOnCar", Kind::Int, nullptr, &PlayerData::TaskStayOnCar},
        {"ChallangeSessionCounter", Kind::Int, nullptr, &PlayerData::ChallangeSessionCounter},
        {"ChallengeNuber", Kind::Int, nullptr, &PlayerData::ChallengeNuber},
        {"ProgressTaskDestroyObstacle", Kind::Int, nullptr, &PlayerData::ProgressTaskDestroyObstacle},
        {"ProgressTaskDestroyCar", Kind::Int, nullptr, &PlayerData::ProgressTaskDestroyCar},
        {"InGameCurrency", Kind::Int, nullptr, &PlayerData::InGameCurrency},
    };
    return fields;
}

// ---- Encode ----

MemberDecl DeclOf(const Field& f, int32_t coreLibraryId) {
    // HashSet lives in System.Core and is declared with that library's id; List belongs to
    // mscorlib, the format's system library, and needs none. List leaves the switch for the final
    // return.
    switch (f.kind) {
        case Kind::Bool: return MemberDecl::Primitive(f.name, PrimitiveType::Boolean);
        case Kind::Int: return MemberDecl::Primitive(f.name, PrimitiveType::Int32);
        case Kind::String: return MemberDecl::String(f.name);
        case Kind::Set: return MemberDecl::Class(f.name, Generic(kHashSetPrefix), coreLibraryId);
        case Kind::List: break;
    }
    return MemberDecl::SystemClass(f.name, Generic(kListPrefix));
}

// Pads the ids with empty slots up to length: 5 ids and length 8 give 5 strings and 3 nulls.
// Length must be at least the number of ids, since resize would otherwise cut some off.
std::vector<std::optional<std::string>> Slots(const std::vector<std::string>& ids, size_t length) {
    std::vector<std::optional<std::string>> slots(ids.begin(), ids.end());
    slots.resize(length);
    return slots;
}

}  // namespace

std::vector<uint8_t> Encode(const PlayerData& data) {
    NrbfWriter w;
    const int32_t rootId = w.NextId();
    w.WriteHeader(rootId);
    const int32_t gameLibraryId = w.NextId();
    w.WriteLibrary(gameLibraryId, kGameLibraryName);
    // Announced before the root because the root's member types name the hash set.
    const int32_t coreLibraryId = w.NextId();
    w.WriteLibrary(coreLibraryId, kCoreLibraryName);

    // Member values carry no names in the stream; a reader matches them to these declarations by
    // position, so the value loop below must walk the same table in the same order.
    std::vector<MemberDecl> members;
    for (const Field& f : Fields()) members.push_back(DeclOf(f, coreLibraryId));
    w.WriteClassWithMembersAndTypes(rootId, kPlayerDataClassName, members, gameLibraryId);

    // Ids follow the order the platform's serializer assigns them: referenced objects
    // get theirs when the reference is written and are written afterwards in that order.
    int32_t setId = 0;
    int32_t listId = 0;
    for (const Field& f : Fields()) {
        switch (f.kind) {
            case Kind::Bool: w.WriteBoolean(data.*f.boolField); break;
            case Kind::Int: w.WriteInt32(data.*f.intField); break;
            case Kind::String:
                // A missing car still has to fill its place in the member order, so a null is
                // written, which Decode reads back as no car.
                if (data.CurrentCar) w.WriteString(*data.CurrentCar);
                else w.WriteObjectNull();
                break;
            case Kind::Set: setId = w.NextId(); w.WriteMemberReference(setId); break;
            case Kind::List: listId = w.NextId(); w.WriteMemberReference(listId); break;
        }
    }

    const StringHashSet& set = data.UnlockedCars;
    const size_t setCount = set.Items.size();
    // A record filled by hand may carry a table size too small for its ids; the size an
    // add-only set would have is written then, so other readers get a consistent set.
    const bool capacityFits = set.Capacity >= 0 && static_cast<size_t>(set.Capacity) >= setCount;
    // For example, 4 ids with a stored capacity of 3 are written with capacity 7: the first add
    // gives 3, and the fourth needs a tabled size of at least 6. An empty set with capacity 0
    // keeps 0.
    const int32_t setCapacity = capacityFits ? set.Capacity : StringHashSet::CapacityFor(setCount);
    // The set writes its ids only once it has a table.
    const bool setHasTable = setCapacity > 0;
    std::vector<MemberDecl> setMembers = {
        MemberDecl::Primitive("Version", PrimitiveType::Int32),
        MemberDecl::SystemClass("Comparer", Generic(kComparerPrefix)),
        MemberDecl::Primitive("Capacity", PrimitiveType::Int32),
    };
    // This declaration, the reference after the capacity and the array record near the end all
    // hang on the same condition; if one were written without the others, the stream would no
    // longer match its declarations.
    if (setHasTable) setMembers.push_back(MemberDecl::StringArray("Elements"));
    w.WriteClassWithMembersAndTypes(setId, Generic(kHashSetPrefix), setMembers, coreLibraryId);
    w.WriteInt32(set.Version);
    const int32_t comparerId = w.NextId();
    w.WriteMemberReference(comparerId);
    w.WriteInt32(setCapacity);
    int32_t elementsId = 0;
    if (setHasTable) {
        elementsId = w.NextId();
        w.WriteMemberReference(elementsId);
    }

    const StringList& list = data.UnlockedCarsList;
    // A negative capacity counts as 0, and one too small gives way to the number of ids: for 5
    // ids, capacity 4 yields 5 slots and capacity 8 yields 8.
    const size_t listLength = std::max(static_cast<size_t>(std::max(list.Capacity, 0)), list.Items.size());
    const MemberDecl listMembers[] = {
        MemberDecl::StringArray("_items"),
        MemberDecl::Primitive("_size", PrimitiveType::Int32),
        MemberDecl::Primitive("_version", PrimitiveType::Int32),
    };
    w.WriteSystemClassWithMembersAndTypes(listId, Generic(kListPrefix), listMembers);
    const int32_t itemsId = w.NextId();
    w.WriteMemberReference(itemsId);
    // The count is stored because the array may end in null padding; ReadList takes only this many
    // slots.
    w.WriteInt32(static_cast<int32_t>(list.Items.size()));
    w.WriteInt32(list.Version);

    w.WriteSystemClassWithMembersAndTypes(comparerId, Generic(kComparerPrefix), {});
    // The set's array is as long as its ids, not its capacity, so it has no padding and needs no
    // separate count.
    if (setHasTable) w.WriteArraySingleString(elementsId, Slots(set.Items, setCount));
    w.WriteArraySingleString(itemsId, Slots(list.Items, listLength));
    w.WriteMessageEnd();
    return w.Take();
}

namespace {

// ---- Decode ----

std::string Describe(const Graph& graph, const Value& value) {
    if (engine::nrbf::IsNull(value)) return "null";
    if (const auto* p = engine::nrbf::AsPrimitive(value)) return engine::nrbf::PrimitiveTypeName(TypeOf(*p));
    const Object* o = graph.Resolve(value);
    if (!o) return "a dangling reference";
    if (o->AsClass()) return "an object of class " + o->AsClass()->Name();
    if (o->AsString()) return "a string";
    return "an array";
}

// Does not return, so callers can use the checked pointer right after the test that leads here.
[[noreturn]] void Mistyped(const Graph& graph, const std::string& member, const Value& value, const char* expected) {
    throw PlayerDataError("member " + member + " holds " + Describe(graph, value) + ", expected " + expected);
}

// An absent member throws, while a null one is returned for the caller to judge.
const Value& RequireMember(const ClassObject& cls, std::string_view owner, std::string_view name) {
    const Value* v = cls.Member(name);
    if (!v) throw PlayerDataError(std::string(owner) + " has no member " + std::string(name));
    return *v;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The collection object a member refers to, or nullptr for a null member.
const ClassObject* Collection(const Graph& graph, const std::string& member, const Value& value,
                              std::string_view kindPrefix, const char* expected) {
    if (engine::nrbf::IsNull(value)) return nullptr;
    const Object* o = graph.Resolve(value);
    const ClassObject* cls = o ? o->AsClass() : nullptr;
    // The kind is tested first so that substr starts within the name; it throws when the start
    // lies past the end. A hash set of System.Int32 passes the first test and fails the second.
    const bool fits = cls && StartsWith(cls->Name(), kindPrefix) &&
                      StartsWith(std::string_view(cls->Name()).substr(kindPrefix.size()), kOfStrings);
    if (!fits) Mistyped(graph, member, value, expected);
    return cls;
}

// The strings among the first `limit` elements of a string array; a null element names
// no car and is dropped, which leaves the rest of the record usable.
std::vector<std::string> Ids(const Graph& graph, const std::string& member, const Value& value, size_t limit) {
    std::vector<std::string> ids;
    if (engine::nrbf::IsNull(value)) return ids;
    const Object* o = graph.Resolve(value);
    const ArrayObject* array = o ? o->AsArray() : nullptr;
    if (!array || array->lengths.size() != 1) Mistyped(graph, member, value, "a one-dimensional array of strings");
    // Tested before the loop, so that a count larger than the array is reported instead of read
    // past its end.
    if (limit > array->elements.size()) {
        throw PlayerDataError("member " + member + " holds " + std::to_string(array->elements.size()) +
                              " slots, fewer than its count of " + std::to_string(limit));
    }
    for (size_t i = 0; i < limit; ++i) {
        const Value& e = array->elements[i];
        if (engine::nrbf::IsNull(e)) continue;
        const Object* s = graph.Resolve(e);
        if (!s || !s->AsString()) Mistyped(graph, member + "[" + std::to_string(i) + "]", e, "a string");
        ids.push_back(s->AsString()->value);
    }
    return ids;
}

StringHashSet ReadSet(const Graph& graph, const Value& value) {
    StringHashSet set;
    const ClassObject* cls = Collection(graph, "UnlockedCars", value, kHashSetPrefix, "a hash set of strings");
    if (!cls) return set;
    // A set that never held an id has no Elements member at all.
    const Value* elements = cls->Member("Elements");
    if (!elements) return set;
    const Object* o = graph.Resolve(*elements);
    // A value that is not an array gets 0 here and is left to Ids, which accepts null and throws
    // for the rest.
    const size_t length = o && o->AsArray() ? o->AsArray()->elements.size() : 0;
    // Add skips duplicates and rebuilds the counters, so the stored Version and Capacity are not
    // read: ids a, b, a give two items, version 2 and capacity 3.
    for (std::string& id : Ids(graph, "UnlockedCars.Elements", *elements, length)) set.Add(id);
    return set;
}

StringList ReadList(const Graph& graph, const Value& value) {
    StringList list;
    const ClassObject* cls = Collection(graph, "UnlockedCarsList", value, kListPrefix, "a list of strings");
    if (!cls) return list;
    const Value& size = RequireMember(*cls, "UnlockedCarsList", "_size");
    const int32_t* count = engine::nrbf::PrimitiveAs<int32_t>(size);
    if (!count) Mistyped(graph, "UnlockedCarsList._size", size, "Int32");
    if (*count < 0) throw PlayerDataError("member UnlockedCarsList._size is negative");
    const Value& items = RequireMember(*cls, "UnlockedCarsList", "_items");
    // Ids treats a null array as holding no ids, so null with a positive count has to be refused
    // here; with a count of 0 it gives an empty list.
    if (engine::nrbf::IsNull(items) && *count > 0) Mistyped(graph, "UnlockedCarsList._items", items, "an array of strings");
    for (std::string& id : Ids(graph, "UnlockedCarsList._items", items, static_cast<size_t>(*count))) {
        // The adds rebuild capacity and version: 5 ids give capacity 8 and version 5, whatever the
        // file held.
        list.Add(std::move(id));
    }
    return list;
}

}  // namespace

PlayerData Decode(std::span<const uint8_t> bytes) {
    const Graph graph = engine::nrbf::NrbfReader::Read(bytes);
    const Object& root = graph.Root();
    const ClassObject* cls = root.AsClass();
    if (!cls || cls->Name() != kPlayerDataClassName) {
        throw PlayerDataError("root object is " + Describe(graph, engine::nrbf::Reference{root.id}) + ", not " +
                              std::string(kPlayerDataClassName));
    }
    PlayerData data;
    // Lookup is by name, so the order of the members in the file does not matter and extra ones
    // are ignored.
    for (const Field& f : Fields()) {
        const Value& v = RequireMember(*cls, kPlayerDataClassName, f.name);
        switch (f.kind) {
            case Kind::Bool: {
                const bool* b = engine::nrbf::PrimitiveAs<bool>(v);
                if (!b) Mistyped(graph, f.name, v, "Boolean");
                data.*f.boolField = *b;
                break;
            }
            case Kind::Int: {
                const int32_t* i = engine::nrbf::PrimitiveAs<int32_t>(v);
                if (!i) Mistyped(graph, f.name, v, "Int32");
                data.*f.intField = *i;
                break;
            }
            case Kind::String: {
                if (engine::nrbf::IsNull(v)) break;
                const Object* s = graph.Resolve(v);
                if (!s || !s->AsString()) Mistyped(graph, f.name, v, "a string");
                data.CurrentCar = s->AsString()->value;
                break;
            }
            case Kind::Set: data.UnlockedCars = ReadSet(graph, v); break;
            case Kind::List: data.UnlockedCarsList = ReadList(graph, v); break;
        }
    }
    return data;
}

}  // namespace Profile
