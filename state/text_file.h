// Text files read and written the way the Windows C runtime's text mode does, in portable
// code so every build reads and writes the same bytes: CR LF reads as LF, a CR that no LF
// follows stays, byte 0x1A ends the text, and every line is written with CR LF.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A file open for reading in text mode, with the line reader's sticky end and failure.
// Closed at the latest when it goes out of scope, so a script stopped mid-read leaks nothing.
struct TextReader {
  std::FILE* file = nullptr;
  bool atEnd = false;   // a read has run into the end of the text
  bool failed = false;  // a read has failed; every later read fails too

  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();
};

// Opens `path` for reading, sharing it with every other reader and writer. Returns false when
// the file cannot be opened; it is never created.
bool openTextReader(TextReader& reader, const char* path);
void closeTextReader(TextReader& reader);

// Reads the next line, without its LF, into `line`. A read that starts at the end of the text
// first empties `line` and then fails; a read after the end has been reached, or after a
// failure, fails and leaves `line` as it was.
bool readTextLine(TextReader& reader, std::string& line);

// Every line of `path`, a last line without LF included. False when it cannot be opened.
bool readTextLines(const char* path, std::vector<std::string>& lines);

// The bytes a text-mode write of `lines` puts on disk: each line followed by CR LF.
std::string textFileBytes(const std::vector<std::string>& lines);
