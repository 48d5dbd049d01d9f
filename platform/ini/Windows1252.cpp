/*
 * Converts between QString and Windows-1252 bytes with one table, read by index to decode and
 * searched by value to encode, so both directions agree.
 */
#include "ini/Windows1252.h"

#include <array>

namespace ini {

namespace {

// Code points of the bytes 0x80 to 0x9F; the others are the Latin-1 code points of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte of a character, or -1 when it has none. The euro sign U+20AC is entry 0 of the
// table and so gives 0x80.
int ByteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        // char may be signed, in which case 0x80 would be negative and fail the comparisons and
        // the table index below.
        const auto byte = static_cast<unsigned char>(b);
        text += byte >= 0x80 && byte < 0xA0 ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

bool FitsWindows1252(const QString& text) {
    for (const QChar c : text) {
        if (ByteOf(c) < 0)
            return false;
    }
    return true;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int b = ByteOf(c);
        bytes += b < 0 ? '?' : static_cast<char>(b);
    }
    return bytes;
}

} // namespace ini
