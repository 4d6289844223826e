// platform/vcl/ObjectText.h
#pragma once

namespace vcl {

class Stream;

/// Deepest nesting of objects, lists and collections that either converter accepts. Real templates
/// nest a handful of levels; the cap keeps a hostile file from exhausting the stack.
constexpr int kMaxComponentNesting = 256;

/// Turns the text form of one component (a text template: "object Report: TppReport" ... "end")
/// into its binary component stream: the "TPF0" signature, then the component with its prefix byte
/// (inherited / inline / child position), class name, name, properties and children. No list-end
/// byte is added after the component; the template layer frames it.
///
/// Reads from `in`'s position to its end; a UTF-8 byte order mark there is skipped, and after the
/// final "end" only blanks may follow (a NUL byte ends the text). Floats are read in every form
/// (fixed, general, with exponent). Quoted text is taken as bytes in the program's code page, copied as they are;
/// a "#n" above 127 makes the whole string a wide string of UTF-16 code units. Integers get the
/// smallest tag that holds them, strings vaString up to 255 bytes and vaLString above.
///
/// Malformed text raises EParserError naming the line and what was expected there ("unexpected end
/// of file" for a text that ends inside a property path); nothing is written to `out` then. Nesting deeper than kMaxComponentNesting is malformed.
void objectTextToBinary(Stream &in, Stream &out);

/// Turns the text form of a stored layout (one component) into the binary form templates store and
/// read: objectTextToBinary's stream followed by the list-end byte that closes the stored component
/// list. Malformed text raises as objectTextToBinary does; nothing is written to `out` then.
void objectTextToStoredBinary(Stream &in, Stream &out);

/// Turns a binary component stream ("TPF0" and one component, from `in`'s position) into the text
/// dialect that stored text templates use: CRLF line ends, two blanks per level, quotes written
/// #39, control characters #n, code-page bytes of 8-bit strings copied raw, strings longer than 64
/// characters moved to their own lines and cut into 64-character pieces joined by " +" (never
/// inside a double-byte character), Extended floats with 16 significant digits and 18 decimals
/// (extendedToText), Single and date values in the general format with 's' and 'd', currency as its
/// stored integer (the amount times 10000) with 'c', always with '.', binary data as upper-case hex
/// at 32 bytes a line. Whatever follows the component (the template's list-end byte) is left
/// unread.
///
/// A malformed stream raises EReadError naming the byte offset (the position in `in`) and what
/// was expected there; nothing is written to `out` then. So is a stream whose names could not be
/// read back from text (a class or property name that is not an identifier).
void objectBinaryToText(Stream &in, Stream &out);

} // namespace vcl
