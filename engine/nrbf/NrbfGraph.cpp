/*
 * Answers lookups on a finished graph: members by name, objects by id and libraries by class.
 * Names are searched linearly and ids through the maps. A lookup that finds nothing returns
 * nullptr, except Root, which throws. The returned pointers refer to data inside the graph or its
 * objects, so they must not outlive it.
 */
#include "engine/nrbf/NrbfGraph.h"

#include <stdexcept>

namespace engine::nrbf {

const Value* ClassObject::Member(std::string_view name) const {
    const auto& names = metadata->memberNames;
    for (size_t i = 0; i < names.size() && i < members.size(); ++i) {
        if (names[i] == name) return &members[i];
    }
    return nullptr;
}

const MemberType* ClassObject::MemberTypeOf(std::string_view name) const {
    const auto& names = metadata->memberNames;
    // For an untyped class memberTypes is empty, so the second bound ends the loop at once.
    for (size_t i = 0; i < names.size() && i < metadata->memberTypes.size(); ++i) {
        if (names[i] == name) return &metadata->memberTypes[i];
    }
    return nullptr;
}

const Object& Graph::Root() const {
    const Object* root = Find(rootId_);
    // The reader refuses streams without their root, so a Graph always has one.
    if (!root) throw std::logic_error("nrbf graph without a root object");
    return *root;
}

const Object* Graph::Find(int32_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

const Object* Graph::Resolve(const Value& value) const {
    const Reference* ref = AsReference(value);
    return ref ? Find(ref->id) : nullptr;
}

const std::string* Graph::LibraryOf(const ClassMetadata& metadata) const {
    if (!metadata.libraryId) return nullptr;
    auto it = libraries_.find(*metadata.libraryId);
    // An id absent from the map gives the same nullptr as a class without a library.
    return it == libraries_.end() ? nullptr : &it->second;
}

}  // namespace engine::nrbf
