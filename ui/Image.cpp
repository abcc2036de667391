// Image files: a 7-byte header (kind, segment, offset, 16-bit length) and
// the sprite block it wraps. A hand-edited or damaged file is refused with
// "Bad file mode" before a byte lands outside its buffer.
#include "ui/Image.h"

#include <cstdint>
#include <memory>

#include "platform/Fatal.h"
#include "ui/Display.h"

namespace bw {

std::string ArtPath(Editor& ed, const std::string& file) {
    FileServices& files = ed.platform.Files();
    if (files.Exists(file)) return file;
    // Only a plain name is looked for elsewhere: the art names are the
    // program's own, and a path must not be re-rooted in the art folder.
    std::string folder = ed.platform.ArtFallbackFolder();
    if (!folder.empty() && !file.empty() && file.find('/') == std::string::npos &&
        file.find('\\') == std::string::npos) {
        std::string fallback = folder + "/" + file;
        if (files.Exists(fallback)) return fallback;
    }
    return file;
}

namespace {

// Reads up to n bytes; fewer only at the end of the file.
size_t ReadFully(RawFile& in, uint8_t* buffer, size_t n) {
    size_t got = 0;
    while (got < n) {
        size_t step = in.Read(buffer + got, n - got);
        if (step == 0) break;
        got += step;
    }
    return got;
}

}  // namespace

void LoadImage(Editor& ed, const std::string& file, int x, int y, int bufsize, int mode) {
    DrawScreenDue(ed);
    if (bufsize < 0) throw FatalError(kSubscriptOutOfRange);
    SpriteBuffer buffer((static_cast<size_t>(bufsize) + 1) * 4);

    std::unique_ptr<RawFile> in = ed.platform.Files().Open(ArtPath(ed, file), OpenMode::Read);
    uint8_t header[7] = {};
    if (ReadFully(*in, header, sizeof header) < sizeof header) throw FatalError(kBadFileMode, file);
    size_t length = static_cast<size_t>(header[5] | (header[6] << 8));
    if (length > buffer.capacity) throw FatalError(kBadFileMode, file);
    buffer.bytes.assign(length, 0);
    if (ReadFully(*in, buffer.bytes.data(), length) < length) throw FatalError(kBadFileMode, file);
    in->Close();

    if (mode != kCopyMode && mode != kXorMode) return;
    // The block must be wholly inside the bytes read, or its put would read
    // past them.
    size_t pixels = static_cast<size_t>(buffer.Width()) * static_cast<size_t>(buffer.Height());
    if (length < 4 || 4 + pixels > length) throw FatalError(kBadFileMode, file);
    PutBlock(ed, x, y, buffer, mode);
}

}  // namespace bw
