// String literals as PostScript and PDF both read them: "(" and ")"
// around the text, a backslash before "(", ")" and backslash, and every
// byte below 0x20 and 0x7F as a three-digit octal escape, so that no text
// can end a line of the document or reach a printer as a control code.
// Bytes of 0x80 and up stay as they are.
#pragma once

#include <cstddef>

namespace quillpage {

// The rule, byte by byte. Every word-at-a-time and vector form (the writer
// below, the byte kernels) gives exactly its results, and tests hold them
// to it.
// A backslash goes before these...
inline bool isQuoted(char c) { return c == '(' || c == ')' || c == '\\'; }
// ...and these are written as "\ooo". c is a byte, or a glyph code
// (plane << 8 | slot), whose control bytes are all in plane 0.
inline bool isControlByte(unsigned c) { return c < 0x20 || c == 0x7f; }

// Room for the literal of length bytes, all of them escaped in octal (four
// bytes each). What an escape stores past its own bytes lands at most
// where the closing parenthesis goes.
inline size_t literalRoom(size_t length) { return 4 * length + 2; }

// One byte of a literal's text; returns the end.
char* putEscaped(char* p, char c);

// The whole literal, parentheses included. REQUIRES: literalRoom(length).
char* putLiteral(char* p, const char* text, size_t length);

}  // namespace quillpage
