/*
 * Holds one process-wide table of content types and fills objects from JSON by running the reader
 * stored for each key. Registration goes through Insert, which files a type under both its name
 * and its C++ type. Reading looks keys up with FindField, which climbs from a type to its
 * registered bases through the by-type index.
 */
#include "engine/content/TypeRegistry.h"

#include <cxxabi.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>

#include "engine/content/ContentError.h"
#include "engine/content/ReadContext.h"

namespace engine {
namespace {

// byName owns the entries and byType only points at them; nothing erases them, so a TypeInfo
// pointer handed out stays valid while the registry lives.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};

Registry& Reg() {
    // Built on first use, because registrations run from static initialisers in other source
    // files, whose order is not fixed.
    static Registry r;
    return r;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    // The demangler allocates with malloc, so free releases it; on failure d is null and free does
    // nothing.
    std::free(d);
    const auto colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // A type's own fields are searched first, so they hide base fields of the same name; void
    // marks the end, and an unregistered base ends the walk too.
    for (const TypeInfo* t = this; t;) {
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
        t = t->baseType == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Find(t->baseType);
    }
    return nullptr;
}

TypeInfo& TypeRegistry::Insert(const char* name, std::type_index type, TypeKind kind) {
    Registry& r = Reg();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return *it->second;  // registering twice extends the same entry
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->kind = kind;
    TypeInfo* raw = info.get();
    r.byName.emplace(name, std::move(info));
    r.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Reg().byName.find(name);
    return it == Reg().byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto it = Reg().byType.find(type);
    return it == Reg().byType.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(const Object& object) {
    const std::type_index t(typeid(object));
    if (const TypeInfo* info = Find(t)) return info->name;
    return Demangle(typeid(object).name());
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : Reg().byName) out.push_back(info.get());
    return out;
}

// Null leaves the object as it is. When a key fails, fields read before it keep their new values.
void TypeRegistry::ReadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, ReadContext& ctx) {
    if (fields.is_null()) return;
    if (!fields.is_object()) ctx.Fail("fields of " + type.name + " must be a JSON object");
    for (const auto& [key, value] : fields.items()) {
        ctx.SetField(key);
        const FieldInfo* f = type.FindField(key);
        if (!f) ctx.Fail("no such field in " + type.name);
        f->read(object, value, ctx);
    }
    // Cleared so that a later error does not name the last field read.
    ctx.SetField("");
}

namespace detail {

std::string TypeNameFor(const std::type_info& type) {
    if (const TypeInfo* info = TypeRegistry::Find(std::type_index(type))) return info->name;
    return Demangle(type.name());
}

void ReadStruct(const std::type_info& type, const nlohmann::json& v, void* out, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    if (!info) ctx.Fail("type " + Demangle(type.name()) + " cannot be read from content");
    if (!v.is_object()) ctx.Fail("expected a JSON object of " + info->name);
    // Keep the outer field's name in errors about the struct's own fields.
    const std::string where = ctx.Where();
    for (const auto& [key, value] : v.items()) {
        const FieldInfo* f = info->FindField(key);
        // The context still holds the outer field, so the message has to carry the inner key
        // itself.
        if (!f) ctx.Fail("no field '" + key + "' in " + info->name);
        f->read(out, value, ctx);
    }
}

}  // namespace detail
}  // namespace engine
