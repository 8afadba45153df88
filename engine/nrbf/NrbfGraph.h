#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/nrbf/NrbfTypes.h"
#include "engine/nrbf/NrbfValue.h"

namespace engine::nrbf {

// The layout of a class as the stream describes it. Shared by every object that
// reuses it through a ClassWithId record.
struct ClassMetadata {
    std::string name;
    std::optional<int32_t> libraryId;  // none for classes of the platform's core library
    bool hasMemberTypes = false;       // false for the ...WithMembers forms: values are records
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty unless hasMemberTypes
};

struct ClassObject {
    std::shared_ptr<const ClassMetadata> metadata;
    std::vector<Value> members;  // same order as metadata->memberNames

    const std::string& Name() const { return metadata->name; }
    // The member's value, or nullptr when the class has no member of that name.
    const Value* Member(std::string_view name) const;
    // The member's declared type, or nullptr when untyped or absent.
    const MemberType* MemberTypeOf(std::string_view name) const;
};

struct StringObject {
    std::string value;
};

struct ArrayObject {
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<int32_t> lengths;      // one per dimension
    std::vector<int32_t> lowerBounds;  // one per dimension; zeros unless an offset type
    MemberType elementType;
    std::vector<Value> elements;  // row-major, nulls of null runs expanded
};

struct Object {
    int32_t id = 0;
    RecordType record = RecordType::ClassWithMembersAndTypes;  // the record it was read from
    std::variant<ClassObject, StringObject, ArrayObject> body;

    const ClassObject* AsClass() const { return std::get_if<ClassObject>(&body); }
    const StringObject* AsString() const { return std::get_if<StringObject>(&body); }
    const ArrayObject* AsArray() const { return std::get_if<ArrayObject>(&body); }
};

// Everything one stream holds, with every reference checked to name an object of
// the stream. Objects are looked up by id; nothing points into the input buffer.
class Graph {
public:
    int32_t RootId() const { return rootId_; }
    const Object& Root() const;
    const Object* Find(int32_t id) const;
    // The object a value refers to; nullptr for null and primitive values.
    const Object* Resolve(const Value& value) const;
    // The library a class belongs to, or nullptr for the platform's core library.
    const std::string* LibraryOf(const ClassMetadata& metadata) const;
    const std::map<int32_t, std::string>& Libraries() const { return libraries_; }
    const std::map<int32_t, Object>& Objects() const { return objects_; }
    // Bytes up to and including MessageEnd; anything after it is ignored.
    size_t EndOffset() const { return endOffset_; }

private:
    friend class NrbfReader;
    int32_t rootId_ = 0;
    size_t endOffset_ = 0;
    std::map<int32_t, Object> objects_;
    std::map<int32_t, std::string> libraries_;
};

}  // namespace engine::nrbf
