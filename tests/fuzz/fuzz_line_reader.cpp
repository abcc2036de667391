// The line reader on any bytes: it ends, it never hands out a NUL or a byte
// 26, and the lines it reads, written back as the editor writes them, read
// back as the same lines.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzEditor.h"
#include "catalogue/TextFile.h"
#include "support/MemoryFiles.h"

namespace {

std::vector<std::string> ReadAll(bw::test::MemoryFiles& files, const std::string& name) {
    bw::TextReader in(files, name);
    std::vector<std::string> lines;
    while (!in.AtEnd()) lines.push_back(in.ReadLine());
    in.Close();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bw::test::MemoryFiles files;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    files.Put("in.dat", bytes);
    std::vector<std::string> lines = ReadAll(files, "in.dat");

    size_t total = 0;
    for (const std::string& line : lines) {
        if (line.find('\0') != std::string::npos) bw::fuzz::Finding("a NUL byte reached a line");
        if (line.find('\x1a') != std::string::npos) bw::fuzz::Finding("a byte 26 reached a line");
        total += line.size();
    }
    if (total > size) bw::fuzz::Finding("the lines hold more bytes than the file");

    {
        bw::TextWriter out(files, "out.dat");
        for (const std::string& line : lines) out.WriteLine(line);
        out.Close();
    }
    if (ReadAll(files, "out.dat") != lines) bw::fuzz::Finding("lines written back read differently");
    return 0;
}
