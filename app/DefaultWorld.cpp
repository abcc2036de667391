#include "app/DefaultWorld.h"

#include <cstdio>
#include <random>

#include "platform/Fatal.h"
#include "platform/Folders.h"

namespace bw {

namespace {

// A temporary name of this start's own: two starts on a fresh data folder
// (the launcher clicked twice) must not write, remove or rename each
// other's copy.
std::string OwnTemporaryName(const std::string& to) {
    static std::random_device seed;
    std::mt19937_64 draw((static_cast<uint64_t>(seed()) << 32) ^ seed());
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(draw()));
    return to + ".tmp" + suffix;
}

// Copies `from` to `to` whole, through a temporary file renamed into place;
// false when another start put a world there first (that one is kept).
bool CopyWhole(FileServices& files, const std::string& from, const std::string& to) {
    const std::string temporary = OwnTemporaryName(to);
    try {
        std::unique_ptr<RawFile> in = files.Open(from, OpenMode::Read);
        std::unique_ptr<RawFile> out = files.Open(temporary, OpenMode::Write);
        uint8_t buffer[1 << 16];
        for (size_t got; (got = in->Read(buffer, sizeof buffer)) > 0;) out->Write(buffer, got);
        in->Close();
        out->Sync();
        out->Close();
        if (NameTaken(to)) {
            files.Remove(temporary);
            return false;
        }
        files.Rename(temporary, to);
        files.SyncFolderOf(to);
    } catch (...) {
        try {
            files.Remove(temporary);
        } catch (...) {
            // The failure that got here is the one reported.
        }
        throw;
    }
    return true;
}

}  // namespace

DefaultWorld PrepareDefaultWorld(const std::string& dataHome, const std::string& demoFile, FileServices& files) {
    DefaultWorld world;
    if (dataHome.empty()) {
        world.error = kNoDataHome;
        return world;
    }
    world.folder = dataHome + "/" + kDefaultWorldPlace;
    std::string why;
    if (!MakeFolders(world.folder, why)) {
        world.error = "default world folder " + why;
        return world;
    }
    const std::string gameText = world.folder + "/gametext.dat";
    if (!NameTaken(gameText)) {
        try {
            world.seeded = CopyWhole(files, demoFile, gameText);
        } catch (const FatalError& error) {
            world.error = "cannot copy the demo world " + demoFile + " into " + world.folder + ": " + error.what();
            return world;
        }
    }
    world.ready = true;
    return world;
}

}  // namespace bw
