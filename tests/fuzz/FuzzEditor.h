// Shared by the fuzz targets: a headless editor on a world held in memory,
// with the build's art behind it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/Editor.h"
#include "platform/Headless.h"
#include "support/MemoryFiles.h"

namespace bw::fuzz {

struct FuzzEditor {
    FuzzEditor() {
        platform.SetFiles(files);
        platform.SetArtFallback(BW_ASSET_DIR);
        ed = std::make_unique<Editor>(platform);
    }
    test::MemoryFiles files;
    HeadlessPlatform platform;
    std::unique_ptr<Editor> ed;
};

// A finding: says what, shows the bytes that led there, and stops the run
// so that libFuzzer keeps the input as a crash file.
[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace bw::fuzz
