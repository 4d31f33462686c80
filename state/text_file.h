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

// Passes every text character of `bytes`, the file's next raw bytes, to `put(char)`.
template <class Put>
void decodeText(TextDecoder& decoder, std::string_view bytes, Put&& put) {
  for (char b : bytes) {
    if (decoder.ended) return;
    if (decoder.pendingCr) {
      decoder.pendingCr = false;
      if (b == '\n') {
        put('\n');
        continue;
      }
      put('\r');
    }
    if (b == endOfTextByte) {
      decoder.ended = true;
      return;
    }
    if (b == '\r') {
      decoder.pendingCr = true;
      continue;
    }
    put(b);
  }
}

// The end of the file (or of the text): a CR still waiting for its LF is a character too.
template <class Put>
void endText(TextDecoder& decoder, Put&& put) {
  if (decoder.pendingCr) put('\r');
  decoder.pendingCr = false;
  decoder.ended = true;
}
