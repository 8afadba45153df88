#pragma once
#include <map>
#include <string>

namespace engine {

class AssetDatabase;
class SceneObject;

// Where a content read is and what it can resolve: ids of objects in the file
// being loaded ("#id") and assets by resource path ("@path").
class ReadContext {
public:
    ReadContext(AssetDatabase& assets, std::string file) : assets_(assets), file_(std::move(file)) {}

    AssetDatabase& Assets() const { return assets_; }
    const std::string& File() const { return file_; }

    void SetObject(std::string name) { object_ = std::move(name); component_.clear(); field_.clear(); }
    void SetComponent(std::string name) { component_ = std::move(name); field_.clear(); }
    void SetField(std::string name) { field_ = std::move(name); }

    void AddId(const std::string& id, SceneObject& object);
    SceneObject* FindId(const std::string& id) const;

    // Throws a ContentError naming the file, object, component and field.
    [[noreturn]] void Fail(const std::string& what) const;
    std::string Where() const;

private:
    AssetDatabase& assets_;
    std::string file_;
    std::string object_, component_, field_;
    std::map<std::string, SceneObject*> ids_;
};

}  // namespace engine
