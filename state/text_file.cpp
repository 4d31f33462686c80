// Portable text-mode reading and the on-disk form of written lines.
#include "state/text_file.h"

namespace {

constexpr int endOfText = 0x1A;  // Ctrl-Z: text mode reads it as the end of the file

// The next character as text mode delivers it, or EOF.
int nextTextChar(TextReader& reader) {
  int c = std::fgetc(reader.file);
  if (c == EOF || c == endOfText) return EOF;
  if (c == '\r') {
    int next = std::fgetc(reader.file);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, reader.file);
  }
  return c;
}

}  // namespace

TextReader::~TextReader() { closeTextReader(*this); }

bool openTextReader(TextReader& reader, const char* path) {
  // Binary at the C level: the text-mode translation is ours, the same on every platform.
  // fopen shares the file for reading and writing with other programs on Windows too.
  closeTextReader(reader);
  reader.atEnd = false;
  reader.failed = false;
  reader.file = std::fopen(path, "rb");
  return reader.file != nullptr;
}

void closeTextReader(TextReader& reader) {
  if (reader.file != nullptr) std::fclose(reader.file);
  reader.file = nullptr;
}

bool readTextLine(TextReader& reader, std::string& line) {
  if (reader.atEnd || reader.failed) {
    reader.failed = true;
    return false;
  }
  line.clear();
  bool gotAny = false;
  for (;;) {
    int c = nextTextChar(reader);
    if (c == EOF) {
      reader.atEnd = true;
      reader.failed = !gotAny;
      return gotAny;
    }
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    gotAny = true;
  }
}

bool readTextLines(const char* path, std::vector<std::string>& lines) {
  TextReader reader;
  if (!openTextReader(reader, path)) return false;
  std::string line;
  while (readTextLine(reader, line)) lines.push_back(line);
  closeTextReader(reader);
  return true;
}

std::string textFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}
