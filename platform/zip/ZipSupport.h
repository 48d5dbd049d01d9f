#pragma once

// Helpers shared by the zipper and the unzipper; not for callers of the zip layer.

// libzip calls its archive type "struct zip", which would clash with the namespace zip: the tag is
// renamed while the header is read (its functions have C linkage, so nothing else changes).
#define zip ledgora_libzip_archive
#include <zip.h>
#undef zip

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace zip::detail {

// libzip's description of an error.
QString ErrorText(zip_t* archive);
QString ErrorText(zip_error_t* error);
// The system's description of an errno value.
QString SystemErrorText(int error);

// File-name masks with "*" and "?", matched without regard to case; "*.*" matches every name.
class Masks {
public:
    explicit Masks(const QStringList& masks);
    bool Matches(const QString& name) const;

private:
    QList<QRegularExpression> expressions_;
};

// Reads an entry through, passing its data on in chunks; libzip checks the CRC at the end. Throws
// base::Exception when the data cannot be read, fails its CRC or differs from the recorded size.
void ReadEntry(zip_t* archive, quint64 index, const QString& archivePath, const QString& entryName,
               qint64 size, const std::function<void(const char*, qint64)>& sink);

} // namespace zip::detail
