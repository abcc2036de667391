// Stub: replaced as the subsystem is built.
#include "catalogue/TextFile.h"
#include <stdexcept>

namespace bw {
TextReader::TextReader(FileServices&, const std::string&) { throw std::logic_error("not built yet"); }
std::string TextReader::ReadLine() { throw std::logic_error("not built yet"); }
bool TextReader::AtEnd() { throw std::logic_error("not built yet"); }
void TextReader::Close() { throw std::logic_error("not built yet"); }
bool TextReader::Fill() { throw std::logic_error("not built yet"); }
TextWriter::TextWriter(FileServices&, const std::string&) { throw std::logic_error("not built yet"); }
void TextWriter::WriteLine(const std::string&) { throw std::logic_error("not built yet"); }
void TextWriter::Commit() { throw std::logic_error("not built yet"); }
void TextWriter::Close() { throw std::logic_error("not built yet"); }
}  // namespace bw
