/*
 * Loads an INI file into a list of parsed lines, answers lookups from that list, edits it in place
 * and writes it back. Each line keeps its raw text beside the parsed name and value: lookups use
 * the parsed parts, while saving joins the raw texts, so lines that were not edited keep their
 * spacing and comments. Reads go through findEntry(), and the typed readers convert the string it
 * finds or return the caller's default. Edits build their lines with ParseLine() so that both
 * halves agree. Nothing reaches the disk before UpdateFile().
 */
#include "ini/IniFile.h"

#include "base/Errors.h"
#include "base/NumberMask.h"
#include "ini/Windows1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <limits>
#include <vector>

namespace ini {

namespace {

// Saving uses raw alone, so changing name or value by hand would be lost. A line is changed by
// replacing it with a newly parsed one.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QString raw;   // the line as written in the file
    QString name;  // section name or key, trimmed
    QString value; // value of an entry, trimmed
};

// Sorts a line by its first character once blanks are trimmed. "a = b=c" gives the key "a" and the
// value "b=c", since the first "=" divides. Comments, blank lines and lines without a key stay
// Other and are merely carried along.
Line ParseLine(const QString& raw) {
    Line line{Line::Other, raw, {}, {}};
    const QString t = raw.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype end = t.indexOf(u']');
        line.kind = Line::Section;
        // For "[Main]" the bracket is at 5, so 4 characters are taken from position 1. Text after
        // the bracket is ignored in the name. Without a closing bracket, the length -1 takes the
        // rest of the line.
        line.name = t.mid(1, end < 0 ? -1 : end - 1).trimmed();
    } else if (!t.startsWith(u';')) {
        const qsizetype eq = t.indexOf(u'=');
        // A line starting with "=" has no key, so position 0 is not enough.
        if (eq > 0) {
            line.kind = Line::Entry;
            line.name = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
    }
    return line;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

// Makes sure a written name reads back as the same name: a leading ";" would turn the line into a
// comment and a leading "[" into a header. The trimmed form is checked because that is the form
// WriteString() writes. The forbidden characters differ by use, so a key may hold "]" and a
// section may hold "=".
void CheckName(const QString& name, const QString& forbidden) {
    const QString t = name.trimmed();
    bool bad = t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[');
    for (const QChar c : t)
        bad = bad || IsLineBreak(c) || forbidden.contains(c);
    if (bad)
        throw base::Exception(QStringLiteral("Nom de section ou de clé incorrect : '%1'").arg(name));
}

} // namespace

// The whole state of an IniFile. The initial values are those of a new file: UTF-8, "\n" breaks
// and a break after the last line.
struct IniFile::Data {
    QString path;
    Encoding encoding = Encoding::Utf8;
    QString lineBreak = QStringLiteral("\n");
    bool finalLineBreak = true;
    std::vector<Line> lines;

    void load(const QByteArray& bytes) {
        QString text;
        // The BOM settles the encoding without a trial. Its three bytes are cut off here and put
        // back by save().
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            encoding = Encoding::Utf8Bom;
            text = QString::fromUtf8(bytes.mid(3));
        } else {
            // Stateless makes a sequence cut short at the end of the file count as an error; a
            // stateful decoder would wait for more bytes. A file of plain ASCII passes as UTF-8.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = utf8(bytes);
            encoding = Encoding::Utf8;
            if (utf8.hasError()) {
                encoding = Encoding::Windows1252;
                text = DecodeWindows1252(bytes);
            }
        }
        // One kind of break is kept for the whole file and save() uses it throughout. A single
        // CRLF decides for CRLF; a lone CR is chosen only when the text holds no LF.
        if (text.contains(QStringLiteral("\r\n")))
            lineBreak = QStringLiteral("\r\n");
        else if (text.contains(u'\r') && !text.contains(u'\n'))
            lineBreak = QStringLiteral("\r");
        finalLineBreak = text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r');
        // CRLF stands first in the alternatives, otherwise it would match as two breaks with an
        // empty line between them.
        static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
        // Splitting "a\n" gives "a" and an empty piece that is not a line, so the last piece is
        // dropped when the text ends with a break. Empty text splits into one empty piece and so
        // ends with no lines.
        QStringList raws = text.split(kLineEnd);
        if (finalLineBreak)
            raws.removeLast();
        for (const QString& raw : raws)
            lines.push_back(ParseLine(raw));
    }

    // Not const, because encoding may change here; encoding() then reports the new one.
    QByteArray save() {
        QString text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i].raw;
            if (i + 1 < lines.size() || finalLineBreak)
                text += lineBreak;
        }
        // A text the code page cannot hold is kept whole: the file moves to UTF-8.
        if (encoding == Encoding::Windows1252 && !FitsWindows1252(text))
            encoding = Encoding::Utf8;
        switch (encoding) {
        case Encoding::Windows1252:
            return EncodeWindows1252(text);
        case Encoding::Utf8Bom:
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        case Encoding::Utf8:
            break;
        }
        return text.toUtf8();
    }

    // Index of the first header of the section, or -1.
    qsizetype findSection(const QString& section) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Section && SameName(lines[i].name, section))
                return static_cast<qsizetype>(i);
        }
        return -1;
    }

    // Index past the last line of the section block that starts at `header`.
    qsizetype sectionEnd(qsizetype header) const {
        qsizetype i = header + 1;
        // A block runs to the next header of any name or to the end of the file. Two blocks of the
        // same name are not joined.
        while (i < static_cast<qsizetype>(lines.size()) && lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    // The result points into lines, so it is valid only until the next insertion or removal. A
    // null result means that the section or the key is absent; an entry with an empty value is
    // still found.
    const Line* findEntry(const QString& section, const QString& key) const {
        const qsizetype header = findSection(section);
        if (header < 0)
            return nullptr;
        for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i) {
            if (lines[i].kind == Line::Entry && SameName(lines[i].name, key))
                return &lines[i];
        }
        return nullptr;
    }
};

IniFile::IniFile(const QString& path) : d(std::make_unique<Data>()) {
    d->path = path;
    QFile file(path);
    // With no file, the initial values of Data stand and the list of lines is empty.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw base::Exception(QStringLiteral("Impossible de lire le fichier '%1'").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading failed, so the error state is checked before
    // the bytes are used.
    if (file.error() != QFileDevice::NoError)
        throw base::Exception(QStringLiteral("Impossible de lire le fichier '%1'").arg(path));
    d->load(bytes);
}

IniFile::~IniFile() = default;

const QString& IniFile::FileName() const {
    return d->path;
}

IniFile::Encoding IniFile::encoding() const {
    return d->encoding;
}

void IniFile::setEncoding(Encoding encoding) {
    d->encoding = encoding;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Line* entry = d->findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

// Takes off a sign, then a hexadecimal prefix, and converts the digits in 64 bits so that the
// range can be checked before narrowing.
int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* entry = d->findEntry(section, key);
    if (!entry)
        return defaultValue;
    QString text = entry->value;
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // toLongLong() would accept blanks or a second sign itself, so "--5" and "$-1" have to be
    // stopped here.
    if (text.isEmpty() || !text[0].isLetterOrNumber())
        return defaultValue;
    bool ok = false;
    const qint64 magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return defaultValue;
    // Hexadecimal values of up to 32 bits are read as a bit pattern: $FFFFFFFF gives -1 and $10
    // gives 16. A sign in front applies afterwards, so -$10 gives -16. Longer values fall through
    // to the range check.
    if (base == 16 && magnitude <= 0xFFFFFFFFLL) {
        const auto bits = static_cast<qint32>(static_cast<quint32>(magnitude));
        return static_cast<int>(negative ? -qint64(bits) : qint64(bits));
    }
    const qint64 n = negative ? -magnitude : magnitude;
    // -2147483648 passes because its magnitude was held in 64 bits; 3000000000 is out of range and
    // gives the default.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(n);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // Goes through ReadInteger(), so "2" is true, while a word such as "true" is not an integer
    // and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
    const Line* entry = d->findEntry(section, key);
    if (!entry)
        return defaultValue;
    bool ok = false;
    const double value = base::ParseFrenchNumber(entry->value, &ok);
    return ok ? value : defaultValue;
}

QDate IniFile::ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const {
    const Line* entry = d->findEntry(section, key);
    if (!entry)
        return defaultValue;
    // The day comes first in the slashed form: "5/3/2024" is 5 March. The formats are tried in
    // turn and the first valid date wins.
    for (const auto& format : {QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(entry->value, format);
        if (date.isValid())
            return date;
    }
    return defaultValue;
}

QDateTime IniFile::ReadDateTime(const QString& section, const QString& key,
                                const QDateTime& defaultValue) const {
    const Line* entry = d->findEntry(section, key);
    if (!entry)
        return defaultValue;
    for (const auto& format :
         {QStringLiteral("d/M/yyyy H:mm:ss"), QStringLiteral("d/M/yyyy H:mm"),
          QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
        const QDateTime moment = QDateTime::fromString(entry->value, format);
        if (moment.isValid())
            return moment;
    }
    // A value holding a date alone is accepted as midnight of that day. The invalid QDate() passed
    // as default tells a failed read from a real date.
    const QDate date = ReadDate(section, key, QDate());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : defaultValue;
}

// Both names are checked before anything changes, so a refused name leaves the lines untouched.
// The section is found or appended, then the key is replaced or inserted.
void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    CheckName(section, QStringLiteral("]"));
    CheckName(key, QStringLiteral("="));
    // A line break would end the line and let the rest of the value read as further keys.
    QString flat = value;
    for (QChar& c : flat) {
        if (IsLineBreak(c))
            c = u' ';
    }
    auto& lines = d->lines;
    qsizetype header = d->findSection(section);
    if (header < 0) {
        lines.push_back(ParseLine(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
        header = static_cast<qsizetype>(lines.size()) - 1;
    }
    const qsizetype end = d->sectionEnd(header);
    // insertAt moves past each entry seen, so a new key lands after the last one and before
    // trailing blanks or comments. With the header at 0, a key at 1, a blank line at 2 and the
    // next header at 3, it is inserted at 2.
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines[i].kind != Line::Entry)
            continue;
        if (SameName(lines[i].name, key)) {
            // The key keeps the spelling it has in the file. The first match is replaced, which is
            // also the one lookups read.
            lines[i] = ParseLine(lines[i].name + QLatin1Char('=') + flat);
            return;
        }
        insertAt = i + 1;
    }
    lines.insert(lines.begin() + insertAt, ParseLine(key.trimmed() + QLatin1Char('=') + flat));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const {
    return d->findSection(section) >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return d->findEntry(section, key) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    const qsizetype header = d->findSection(section);
    if (header < 0)
        return keys;
    for (qsizetype i = header + 1, end = d->sectionEnd(header); i < end; ++i) {
        const Line& line = d->lines[i];
        // A key repeated in another case is listed once, with its first spelling, in line with the
        // lookups that use its first occurrence.
        if (line.kind == Line::Entry && !keys.contains(line.name, Qt::CaseInsensitive))
            keys.append(line.name);
    }
    return keys;
}

QStringList IniFile::ReadSections() const {
    QStringList sections;
    for (const Line& line : d->lines) {
        if (line.kind == Line::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections.append(line.name);
    }
    return sections;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
    QStringList values;
    // The lines are rebuilt from key and value, so blanks around "=" are gone, and a repeated key
    // shows its first value.
    for (const QString& key : ReadSection(section))
        values.append(key + QLatin1Char('=') + ReadString(section, key, QString()));
    return values;
}

void IniFile::EraseSection(const QString& section) {
    // Repeats until no block of that name is left; erasing just the first would let the next one
    // answer lookups. Comments and blank lines inside a block go with it.
    for (qsizetype header = d->findSection(section); header >= 0; header = d->findSection(section)) {
        auto& lines = d->lines;
        lines.erase(lines.begin() + header, lines.begin() + d->sectionEnd(header));
    }
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    const qsizetype header = d->findSection(section);
    if (header < 0)
        return;
    auto& lines = d->lines;
    // Goes backwards so that an erased line does not shift those still to be visited. Repeated
    // keys go too, otherwise the next one would become the value read.
    for (qsizetype i = d->sectionEnd(header) - 1; i > header; --i) {
        if (lines[i].kind == Line::Entry && SameName(lines[i].name, key))
            lines.erase(lines.begin() + i);
    }
}

void IniFile::UpdateFile() {
    const QByteArray bytes = d->save();
    QSaveFile file(d->path);
    // The conditions run in this order and stop at the first failure. Without a successful
    // commit(), QSaveFile discards its temporary file and the target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw base::Exception(QStringLiteral("Impossible d'écrire le fichier '%1'").arg(d->path));
}

} // namespace ini
