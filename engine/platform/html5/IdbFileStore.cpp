#include <emscripten/emscripten.h>

#include "engine/log/Log.h"
#include "engine/platform/FileStore.h"

namespace engine {
namespace {

// Folders kept in the page's IndexedDB: the files live in memory while the
// game runs; mounting copies the kept ones in, a flush copies changes out.
// The browser answers later; one copy runs at a time, and a flush asked for
// during one runs after it.
class IdbFileStore final : public FileStore {
public:
    void Mount(const std::string& folder, Done done) override {
        if (folder.empty()) {  // nothing to keep (a bot's run makes its own temporary folder)
            done(true, {});
            return;
        }
        mounted_ = std::move(done);
        syncing_ = true;
        EM_ASM(
            {
                var path = UTF8ToString($0);
                var parts = path.split('/').filter(function(p) { return p.length; });
                var at = "";
                parts.forEach(function(p) {
                    at += '/' + p;
                    try { FS.mkdir(at); } catch (e) {}
                });
                try {
                    FS.mount(IDBFS, {}, path);
                } catch (e) {
                    _lr_file_store_synced(1, 0);
                    return;
                }
                FS.syncfs(true, function(err) { _lr_file_store_synced(1, err ? 0 : 1); });
            },
            folder.c_str());
    }
    void Flush() override {
        if (syncing_) {
            flushWaiting_ = true;
            return;
        }
        syncing_ = true;
        EM_ASM({ FS.syncfs(false, function(err) { _lr_file_store_synced(0, err ? 0 : 1); }); });
    }
    int FlushesDone() const override { return flushes_; }

    void Synced(bool mounting, bool ok) {
        syncing_ = false;
        if (mounting) {
            if (!ok) Log::Warning("the kept data folder could not be read back; the game starts with a fresh profile");
            if (mounted_) {
                Done done = std::move(mounted_);
                done(true, {});
            }
        } else {
            if (!ok) Log::Warning("the data folder could not be kept in the browser's storage");
            ++flushes_;
        }
        if (flushWaiting_) {
            flushWaiting_ = false;
            Flush();
        }
    }

private:
    Done mounted_;
    bool syncing_ = false;
    bool flushWaiting_ = false;
    int flushes_ = 0;
};

IdbFileStore& Store() {
    static IdbFileStore store;
    return store;
}

}  // namespace

FileStore& FileStore::Platform() { return Store(); }

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void lr_file_store_synced(int mounting, int ok) {
    engine::Store().Synced(mounting != 0, ok != 0);
}
