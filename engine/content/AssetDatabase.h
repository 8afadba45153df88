#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/ContentError.h"

namespace engine {

// Loads assets and templates by resource path ("road/Segment_A" names
// <root>/road/Segment_A.json) and keeps them for the engine's lifetime.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();

    const std::string& Root() const { return root_; }
    void SetRoot(std::string root) { root_ = std::move(root); }
    std::string FilePath(const std::string& resourcePath) const;

    // Throws ContentError when the file is missing, malformed or of another type.
    Asset& Load(const std::string& resourcePath);
    template <class T>
    T& Load(const std::string& resourcePath) {
        Asset& a = Load(resourcePath);
        if (auto* t = dynamic_cast<T*>(&a)) return *t;
        throw ContentError(FilePath(resourcePath) + ": is not of the expected asset type");
    }
    // Registers an asset made in code (tests, benchmark overrides).
    Asset& Add(const std::string& resourcePath, std::unique_ptr<Asset> asset);
    size_t Count() const { return assets_.size(); }

private:
    std::string root_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace engine
