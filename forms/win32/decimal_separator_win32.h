#pragma once

namespace forms::win32 {

// Reads the decimal separator of the thread's locale (LOCALE_SDECIMAL) into
// a buffer of two characters and sets it for the tempo text; a failed call,
// or a separator too long for the buffer, sets ".". Wide characters, so a
// separator outside the ANSI code page is read as it is.
void ReadDecimalSeparator();

// The user's settings changed: the thread goes back to the user's default
// locale and the separator is read again.
void RereadDecimalSeparator();

}  // namespace forms::win32
