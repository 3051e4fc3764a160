// Reading RFC 822 header fields from a text stream.
#pragma once
#include <cstddef>
#include <istream>

// Reads one line of at most max - 1 characters (the LF is consumed, not stored). A longer line
// clears the stream's fail state and, with skipRest, its rest is read and dropped. False only at
// the end of input with nothing read.
bool GetLineBounded(std::istream& in, char* buffer, size_t max, bool skipRest);

// The same for a text that may end its lines in any convention: a CR alone, an LF alone or CR LF
// ends a line.
bool GetAnyLineBounded(std::istream& in, char* buffer, size_t max, bool skipRest);

// Finds the header field that begins with fieldName (ignoring case; pass it with its colon) and
// writes its unfolded value to out (at most outSize - 1 characters). With rewind the search starts
// at the stream's beginning, otherwise at the current position (to collect repeated fields).
// keepName keeps "Name:" in front; strip reduces an address field to the bare address. Stops at
// the blank line that ends the header. True when the result is not empty; found (when given) tells
// whether the field was there at all, so that a caller collecting repeated fields can pass over an
// empty one.
bool ReadHeaderField(std::istream& in, const char* fieldName, char* out, bool strip, size_t outSize,
                     bool rewind, bool keepName, bool* found = nullptr);
