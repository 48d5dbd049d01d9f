#pragma once

#include <QByteArray>
#include <QString>

namespace ini {

// Windows-1252 text. The five bytes the code page leaves undefined map to the C1 controls of the same
// value, as the system's own conversion does, so every byte string decodes and encodes back unchanged.
QString DecodeWindows1252(const QByteArray& bytes);

// Whether every character of `text` has a Windows-1252 byte.
bool FitsWindows1252(const QString& text);

// The Windows-1252 bytes of `text`; a character without one becomes "?".
QByteArray EncodeWindows1252(const QString& text);

} // namespace ini
