// The line reader on any bytes: it ends, it never hands out a NUL or a byte
// 26, and the lines it reads, written back as the editor writes them, read
// back as the same lines. The world walk on the same bytes: passing over
// the lines nobody asked for in wide steps hands out the same structure,
// at the same places and numbers, as looking at every line, and copies the
// lines passed over as they would be written; so does asking for lines of
// any kind by their first byte alone; asked for lines of traits as well,
// it passes over none that has one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzEditor.h"
#include "catalogue/TextFile.h"
#include "catalogue/WorldReader.h"
#include "support/MemoryFiles.h"

namespace {

std::vector<std::string> ReadAll(bw::test::MemoryFiles& files, const std::string& name) {
    bw::TextReader in(files, name);
    std::vector<std::string> lines;
    while (!in.AtEnd()) lines.push_back(in.ReadLine());
    in.Close();
    return lines;
}

struct Walked {
    std::vector<std::string> structure;  // kind, number, offsets and text of each
    std::string passed;                  // the lines not handed out, as written
};

// The first bytes asked for anywhere (the anywhere walks).
constexpr const char* kAnywhere = "#A(";

// Every line handed out and the lines wanted picked here, or the walk
// asked for them (and for lines of `traits`, when given).
Walked Walk(bw::test::MemoryFiles& files, const std::string& name, bool every, bool anywhere,
            const bw::LineTraits* traits) {
    Walked w;
    bw::TextWriter out(files, "passed.dat");
    bw::WorldReader world(files, name);
    if (!every && anywhere) {
        world.Want(bw::WorldReader::Anywhere, {false, kAnywhere});
    } else if (!every) {
        world.Want(bw::WorldReader::Body, {false, "("});
        world.Want(bw::WorldReader::Outside, {false, ""});
        if (traits) {
            world.WantAlso(bw::WorldReader::Body, *traits);
            world.WantAlso(bw::WorldReader::Outside, *traits);
        }
    }
    world.CopyPassedTo(&out);
    for (bw::WorldLine line; world.Next(line);) {
        const bool plain = line.kind == bw::WorldLineKind::Body || line.kind == bw::WorldLineKind::Outside;
        bool wanted = !plain || (line.kind == bw::WorldLineKind::Body && !line.text.empty() && line.text[0] == '(') ||
                      (traits && bw::HasTrait(*traits, line.text, line.stored));
        if (anywhere) {
            wanted = !line.text.empty() && std::string_view(kAnywhere).find(line.text[0]) != std::string_view::npos;
            // By itself a line is structure or nothing: no body is followed.
            if (every && (plain || line.kind == bw::WorldLineKind::End)) line.kind = bw::WorldLineKind::Outside;
            if (every) line.cutBody = false;
        }
        if (!wanted) {
            out.WriteLine(line.text);
            continue;
        }
        const bw::StoredLine& s = line.stored;
        w.structure.push_back(std::to_string(static_cast<int>(line.kind)) + " " + std::to_string(line.number) + " " +
                              std::to_string(line.start) + " " + std::to_string(line.next) + " " +
                              (line.cutBody ? "cut " : "") + std::string(line.text) + " | " +
                              std::to_string(s.stored) + " " + std::to_string(s.nuls) + " " +
                              std::to_string(s.firstNul) + " " + std::to_string(static_cast<int>(s.end)) +
                              (s.cutByMark ? " 26" : ""));
    }
    world.Close();
    out.Close();
    w.passed = files.Get("passed.dat");
    return w;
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

    const Walked every = Walk(files, "in.dat", true, false, nullptr);
    const Walked wide = Walk(files, "in.dat", false, false, nullptr);
    if (every.structure != wide.structure) bw::fuzz::Finding("the walk's wide steps changed what it hands out");
    if (every.passed != wide.passed) bw::fuzz::Finding("the walk's wide steps copied other bytes");
    const Walked everyAnywhere = Walk(files, "in.dat", true, true, nullptr);
    const Walked wideAnywhere = Walk(files, "in.dat", false, true, nullptr);
    if (everyAnywhere.structure != wideAnywhere.structure)
        bw::fuzz::Finding("the walk by first bytes alone handed out other lines");
    if (everyAnywhere.passed != wideAnywhere.passed) bw::fuzz::Finding("the walk by first bytes alone copied other bytes");
    // The traits a check asks for: a line passed over in a wide step has none.
    const bw::LineTraits traits{.otherEnd = true, .nulOrMark = true, .lowerCase = true, .controlFirst = true, .starFifthOrNinth = true,
                                .longerThan = 54};
    const Walked everyTrait = Walk(files, "in.dat", true, false, &traits);
    const Walked wideTrait = Walk(files, "in.dat", false, false, &traits);
    if (everyTrait.structure != wideTrait.structure) bw::fuzz::Finding("wide steps passed over a line of a trait");
    if (everyTrait.passed != wideTrait.passed) bw::fuzz::Finding("wide steps past traits copied other bytes");
    return 0;
}
