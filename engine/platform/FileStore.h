#pragma once
#include <functional>
#include <string>

namespace engine {

// Where the persistent data folder lasts. On a desktop it is a folder on disk
// and every write is already lasting; in a browser the folder lives in memory
// and is copied to and from the page's database.
class FileStore {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    virtual ~FileStore() = default;
    // Makes `folder` ready with what was kept in it before; `done` runs once
    // it is (at once on a desktop, after the database answered in a browser).
    virtual void Mount(const std::string& folder, Done done) = 0;
    // Makes what was written into mounted folders last. The application calls
    // it after the listeners of focus lost, pause and quit have run, as those
    // are when the game saves.
    virtual void Flush() = 0;
    // How many flushes have completed (the browser's are asynchronous).
    virtual int FlushesDone() const = 0;
    // The store of the platform this program was built for.
    static FileStore& Platform();
};

}  // namespace engine
