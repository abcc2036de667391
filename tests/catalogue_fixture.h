// Test support for the catalogue suites: an editor on a headless platform
// in a throwaway world folder, with the file names the outer loop sets.
#pragma once
#include <string>

#include "core/Editor.h"
#include "platform/Headless.h"
#include "support/World.h"

namespace bw::test {

struct CatalogueWorld {
    explicit CatalogueWorld(const std::string& gametext = "") : world(nullptr) {
        world.Write("gametext.dat", gametext);
        platform.SetArtFallback(AssetFolder());
        ed.GameTextFileName = "gametext.dat";
        ed.ScratchFileName = "gamecode.dat";
    }
    std::string GameText() const { return world.Read("gametext.dat"); }

    TempWorld world;
    HeadlessPlatform platform;
    Editor ed{platform};
};

}  // namespace bw::test
