#include "engine/platform/FileStore.h"

namespace engine {
namespace {

// Folders on disk: what is written lasts, so there is nothing to mount or flush.
class DiskFileStore final : public FileStore {
public:
    void Mount(const std::string&, Done done) override { done(true, {}); }
    void Flush() override { ++flushes_; }
    int FlushesDone() const override { return flushes_; }

private:
    int flushes_ = 0;
};

}  // namespace

FileStore& FileStore::Platform() {
    static DiskFileStore store;
    return store;
}

}  // namespace engine
