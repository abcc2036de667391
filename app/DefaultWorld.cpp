/*
 * Finds or makes the user's own world folder under the data folder and seeds it with the demo's
 * text when that name is free, reporting failures in the returned struct.
 */
#include "app/DefaultWorld.h"

#include "platform/Fatal.h"
#include "platform/Folders.h"

namespace bw {

namespace {

// Readers of the final name never see a half-written copy, because the data gathers under the
// ".tmp" name first.
void CopyWhole(FileServices& files, const std::string& from, const std::string& to) {
    const std::string temporary = to + ".tmp";
    std::unique_ptr<RawFile> in = files.Open(from, OpenMode::Read);
    std::unique_ptr<RawFile> out = files.Open(temporary, OpenMode::Write);
    uint8_t buffer[1 << 16];
    for (size_t got; (got = in->Read(buffer, sizeof buffer)) > 0;) out->Write(buffer, got);
    in->Close();
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    out->Sync();
    out->Close();
    files.Rename(temporary, to);
    files.SyncFolderOf(to);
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
            CopyWhole(files, demoFile, gameText);
        } catch (const FatalError& error) {
            // A failed copy may leave its temporary file behind.
            files.Remove(gameText + ".tmp");
            world.error = "cannot copy the demo world " + demoFile + " into " + world.folder + ": " + error.what();
            return world;
        }
        world.seeded = true;
    }
    world.ready = true;
    return world;
}

}  // namespace bw
