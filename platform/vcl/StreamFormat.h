// platform/vcl/StreamFormat.h
#pragma once
#include <QByteArray>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace vcl {

/// The value tags of the binary component stream. These numbers are the stored format of every
/// binary template, archive page and clipboard block: never renumber.
enum ValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};
constexpr uint8_t vaLast = vaUTF8String;

/// The four bytes that open a binary component stream.
inline constexpr char kFilerSignature[4] = {'T', 'P', 'F', '0'};

/// Flags in the optional prefix byte (0xF0 | flags) before a component's class name.
enum FilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Floats are stored as the 10-byte x87 extended type. On x86-64 with GCC `long double` is exactly
// that type (64-bit mantissa), so the bytes are copied as they are.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");

inline QByteArray extendedToBytes(long double v)
{
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &v, 10);
    return QByteArray(reinterpret_cast<const char *>(raw), 10);
}

inline long double extendedFromBytes(const char *tenBytes)
{
    long double v = 0;
    std::memcpy(&v, tenBytes, 10);
    return v;
}

} // namespace vcl
