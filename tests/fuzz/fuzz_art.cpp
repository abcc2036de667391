// The font and the picture loaders on any bytes in the place of any one art
// file: the editor starts and walks every screen that loads art (directory,
// new-server map, module list, module editor, tool strip), or refuses the
// file with a clean error; it never reads or writes outside a buffer.
#include <cstdint>
#include <string>

#include "FuzzEditor.h"
#include "app/EventLoop.h"
#include "app/Program.h"
#include "platform/Fatal.h"

namespace {

const char* kArt[] = {"system1.fnt", "window.img", "CURSOR.img", "BIGMAP.img", "CMICONS.img", "EXIT.img",
                      "BACK.img",    "SELECT.img", "PRGICON.img", "SAVEICON.img", "SCROLBAR.img"};

const char* kWorld =
    "\r\n#010.016.000.5 FIRST HUB\r\nAB12**** LOGIN\r\n(GO):AB13\r\nPLAIN TEXT\r\n****END\r\n#CLOSE#\r\n";

void Click(bw::Editor& ed, const std::string& label) {
    ed.ActionText = label;
    bw::Dispatch(ed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bw::fuzz::FuzzEditor f;
    const char* name = kArt[data[0] % (sizeof kArt / sizeof kArt[0])];
    f.files.Put("gametext.dat", kWorld);
    f.files.Put(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    bw::Editor& ed = *f.ed;
    try {
        bw::StartUp(ed);
        bw::OuterLoopHead(ed);
        Click(ed, "ADD NEW SERVER");
        Click(ed, "CANCLE");
        Click(ed, ed.ServerEntries(1));
        Click(ed, ed.ModuleEntries(1));
        Click(ed, "ID: 1");
        Click(ed, ">");
    } catch (const bw::FatalError&) {
        // A damaged art file is refused: that is the answer wanted.
    }
    return 0;
}
