// Text as the Windows C runtime's text mode reads it, decoded in portable code so that every
// build reads the same bytes the same way: CR LF reads as LF, a CR that no LF follows stays,
// and byte 0x1A ends the text as if the file ended there. Bytes are fed in blocks of any
// size; nothing is copied or allocated.
#pragma once

#include <string_view>

// The decoder's state between blocks: a CR whose next byte is not yet known, and whether
// a 0x1A has ended the text.
struct TextDecoder {
  bool pendingCr = false;
  bool ended = false;
};

inline constexpr char endOfTextByte = 0x1A;

// Passes the text of `bytes`, the file's next raw bytes, to `put(std::string_view)` in runs:
// each LF alone as "\n", the bytes between line ends in as few runs as the input allows.
template <class Put>
void decodeText(TextDecoder& decoder, std::string_view bytes, Put&& put) {
  std::size_t i = 0;
  const std::size_t size = bytes.size();
  while (i < size && !decoder.ended) {
    if (decoder.pendingCr) {
      decoder.pendingCr = false;
      if (bytes[i] == '\n') {
        put(std::string_view("\n", 1));
        ++i;
        continue;
      }
      put(std::string_view("\r", 1));
    }
    std::size_t end = i;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != endOfTextByte)
      ++end;
    if (end > i) put(bytes.substr(i, end - i));
    if (end == size) return;
    if (bytes[end] == endOfTextByte)
      decoder.ended = true;
    else if (bytes[end] == '\n')
      put(std::string_view("\n", 1));
    else
      decoder.pendingCr = true;
    i = end + 1;
  }
}

// The end of the file (or of the text): a CR still waiting for its LF is text too.
template <class Put>
void endText(TextDecoder& decoder, Put&& put) {
  if (decoder.pendingCr) put(std::string_view("\r", 1));
  decoder.pendingCr = false;
  decoder.ended = true;
}
