#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace ini {

// An INI file kept in memory in file order: sections "[Name]", lines "key=value", comment (";") and
// blank lines are kept as they are. Section and key names are matched without regard to case. The file
// is read as UTF-8 when it is valid UTF-8 (with or without BOM), else as Windows-1252, and written
// back in the encoding it was read in (a text that Windows-1252 cannot hold moves the file to UTF-8);
// a new file is UTF-8 unless setEncoding() says otherwise. Lookups use the first section of a name
// and its first key of a name; values are read without surrounding blanks.
// Writes change the memory copy only; UpdateFile() saves it (the destructor does not).
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Windows1252 };

    // Reads `path` when it exists; a missing file gives an empty one. Throws base::Exception when the
    // file exists and cannot be read.
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const;
    Encoding encoding() const;
    void setEncoding(Encoding encoding);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal or "0x"/"$" hexadecimal integer; the default when absent or not an integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer other than 0 is true; the default when absent or not an integer.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // A number with "." (or ",") as decimal separator; the default when absent or not a number.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    // "dd/MM/yyyy" (also ISO "yyyy-MM-dd"); the default when absent or not a date.
    QDate ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const;
    // "dd/MM/yyyy hh:mm:ss" (also ISO); the default when absent or not a date-time.
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const;

    // Adds the section at the end and the key after the section's last key when absent, else replaces
    // the value in place. A line break in the value is written as a blank; a section name holding "]"
    // or a key holding "=" (or either holding a line break) throws base::Exception.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSection(const QString& section) const;       // key names, in file order
    QStringList ReadSections() const;                            // section names, in file order
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines, in file order
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the file through a temporary file in the same folder renamed into place. Throws
    // base::Exception when it cannot be written; the file on disk is then left as it was.
    void UpdateFile();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace ini
