/*
 * Turns rows held in memory, or a table read through the dataset layer, into a Paradox file on
 * disk. EcritTable maps the field definitions through ChampDe, works out the key, copies the rows
 * into lists and hands everything to Ecrit, which can also be called directly with hand-made
 * fields. Ecrit lays each row out in one reused buffer, field after field, so values are matched
 * to fields by position alone. Failures that the code detects are thrown as std::runtime_error.
 */
#pragma once

extern "C" {
#include <paradox.h>
}

#include "db/Database.h"
#include "db/Structure.h"
#include "db/Table.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Writes small Paradox tables with pxlib's writer, as fixtures of the tests and benchmarks: the
// fields, the rows (an invalid QVariant is Null), the header's code page and key, encrypted when a
// password is given. Memos longer than their part in the record go to the .MB file beside the table,
// padded to whole blocks (pxlib leaves its last block short). pxlib misplaces the memos of an
// encrypted table in the .MB file, so those must fit in the record.
namespace ecriture_paradox {

struct Champ {
    QString nom;
    int type;     // pxfAlpha, pxfShort...
    int longueur; // bytes in the record (a memo: its part in the record + 10)
};

struct Options {
    // Used both for the header and to encode the text, so the two agree.
    int codePage = 1252;
    // The key is this many leading fields; 0 makes a table without a key.
    int nbChampsCle = 0;
    QByteArray motPasse;
};

// Throws when iconv rejects a character, so a fixture does not silently lose text.
inline QByteArray Encode(const QString& texte, int codePage) {
    const QByteArray utf8 = texte.toUtf8();
    iconv_t cd = iconv_open(("CP" + QByteArray::number(codePage)).constData(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no code page");
    // A character takes at least one byte in UTF-8, so this is room enough for a single-byte code
    // page; the extra byte keeps the buffer non-empty for an empty text.
    QByteArray sortie(utf8.size() + 1, '\0');
    char* entree = const_cast<char*>(utf8.constData());
    std::size_t reste = static_cast<std::size_t>(utf8.size());
    char* cible = sortie.data();
    std::size_t place = static_cast<std::size_t>(sortie.size());
    const bool ok = iconv(cd, &entree, &reste, &cible, &place) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        throw std::runtime_error("text outside the code page: " + texte.toStdString());
    // iconv counted "place" down to the bytes left unused. For "é" in 1252: 2 bytes of UTF-8, a
    // buffer of 3, 1 byte written, 2 left, so the size becomes 1.
    sortie.truncate(sortie.size() - static_cast<qsizetype>(place));
    return sortie;
}

inline void Ecrit(const QString& chemin, const QList<Champ>& champs, const QList<QVariantList>& lignes,
                  const Options& options = {}) {
    PX_boot();
    pxdoc_t* doc = PX_new();
    // pxlib frees the field array with the document.
    auto* definitions =
        static_cast<pxfield_t*>(std::malloc(sizeof(pxfield_t) * static_cast<std::size_t>(champs.size())));
    bool blobs = false;
    for (int i = 0; i < champs.size(); ++i) {
        // The name must be a heap copy, as the toLatin1() temporary dies at the end of this
        // statement.
        definitions[i].px_fname = strdup(champs[i].nom.toLatin1().constData());
        definitions[i].px_ftype = static_cast<char>(champs[i].type);
        definitions[i].px_flen = champs[i].longueur;
        definitions[i].px_fdc = 0;
        blobs = blobs || champs[i].type == pxfMemoBLOb || champs[i].type == pxfBLOb;
    }
    const QByteArray nom = QFile::encodeName(chemin);
    if (PX_create_file(doc, definitions, static_cast<int>(champs.size()), nom.constData(),
                       options.nbChampsCle > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("cannot create " + chemin.toStdString());
    PX_set_value(doc, "codepage", static_cast<float>(options.codePage));
    if (options.nbChampsCle > 0)
        PX_set_value(doc, "numprimkeys", static_cast<float>(options.nbChampsCle));
    if (!options.motPasse.isEmpty())
        PX_set_parameter(doc, "password", options.motPasse.constData());
    QString cheminMb = chemin;
    // Swaps the last two characters, so the path must end in a two-letter extension: "Tiers.DB"
    // gives "Tiers.MB".
    cheminMb.replace(cheminMb.size() - 2, 2, QStringLiteral("MB"));
    if (blobs && PX_set_blob_file(doc, QFile::encodeName(cheminMb).constData()) < 0)
        throw std::runtime_error("cannot create " + cheminMb.toStdString());

    QByteArray ligne(PX_get_recordsize(doc), '\0');
    for (const QVariantList& valeurs : lignes) {
        // Clears the previous row's bytes; a field left all zero is a Paradox Null.
        ligne.fill('\0');
        char* position = ligne.data();
        for (int i = 0; i < champs.size(); ++i) {
            const Champ& c = champs[i];
            // value(i) gives an invalid QVariant past the end, so a row shorter than the field
            // list ends in Nulls.
            const QVariant& v = valeurs.value(i);
            const bool nul =
                !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
            if (!nul) {
                switch (c.type) {
                case pxfAlpha: {
                    QByteArray texte = Encode(v.toString(), options.codePage);
                    PX_put_data_alpha(doc, position, c.longueur, texte.data());
                    break;
                }
                case pxfShort:
                    PX_put_data_short(doc, position, c.longueur, static_cast<short>(v.toInt()));
                    break;
                case pxfLong:
                    PX_put_data_long(doc, position, c.longueur, v.toInt());
                    break;
                case pxfNumber:
                    PX_put_data_double(doc, position, c.longueur, v.toDouble());
                    break;
                case pxfDate:
                    // Paradox counts days from 1 January of year 1, which is day 1 and Julian day
                    // 1721426. 1 January 2000 is 2451545, stored as 730120.
                    PX_put_data_long(doc, position, c.longueur,
                                     static_cast<int>(v.toDate().toJulianDay() - 1721425));
                    break;
                case pxfTimestamp: {
                    const QDateTime dt = v.toDateTime();
                    // Milliseconds on the same day count: one second past midnight on 1 January
                    // 2000 is 730120 * 86400000 + 1000.
                    PX_put_data_double(doc, position, c.longueur,
                                       static_cast<double>(dt.date().toJulianDay() - 1721425) * 86400000.0 +
                                           dt.time().msecsSinceStartOfDay());
                    break;
                }
                case pxfMemoBLOb: {
                    QByteArray texte = Encode(v.toString(), options.codePage);
                    // Compares encoded bytes, not characters: a length of 30 leaves 20 bytes for
                    // the text.
                    if (!options.motPasse.isEmpty() && texte.size() > c.longueur - 10)
                        throw std::runtime_error("a memo of an encrypted table must fit in the record");
                    PX_put_data_blob(doc, position, c.longueur, texte.data(), static_cast<int>(texte.size()));
                    break;
                }
                default:
                    // Reached only by a value that is not Null; a Null of an unlisted type passes
                    // as zeros.
                    throw std::runtime_error("field type not written");
                }
            }
            // Moves on for Nulls too, otherwise the following fields would shift.
            position += c.longueur;
        }
        PX_put_record(doc, ligne.data());
    }
    PX_close(doc);
    PX_delete(doc);
    QFile mb(cheminMb);
    if (blobs && mb.open(QIODevice::ReadWrite)) {
        // Rounds up to a multiple of 4096, after the close so that the size is final: 5000 becomes
        // 8192, while 8192 stays.
        const qint64 taille = (mb.size() + 4095) / 4096 * 4096;
        mb.resize(taille);
    }
}

// The Paradox field of a field of the dataset layer.
inline Champ ChampDe(const db::FieldDef& f) {
    switch (f.type) {
    case db::FieldType::String:
        return {f.name, pxfAlpha, f.size};
    case db::FieldType::Smallint:
        return {f.name, pxfShort, 2};
    case db::FieldType::Integer:
        return {f.name, pxfLong, 4};
    case db::FieldType::Float:
        return {f.name, pxfNumber, 8};
    case db::FieldType::Date:
        return {f.name, pxfDate, 4};
    case db::FieldType::DateTime:
        return {f.name, pxfTimestamp, 8};
    case db::FieldType::Memo:
        // Adds the 10 bytes that Ecrit takes off again when it checks an encrypted memo.
        return {f.name, pxfMemoBLOb, f.size + 10};
    default:
        throw std::runtime_error("field type not written: " + f.name.toStdString());
    }
}

// The table of the folder's database as a Paradox file: its fields, its key (when made of its first
// fields) and its rows.
inline void EcritTable(db::Database& base, const QString& table, const QString& chemin, Options options) {
    const QList<db::FieldDef> definitions = base.FieldDefs(table);
    QList<Champ> champs;
    for (const db::FieldDef& f : definitions)
        champs << ChampDe(f);
    const QList<db::IndexDef> index = base.IndexDefs(table);
    // Whatever the caller put here is replaced by the table's own key.
    options.nbChampsCle = 0;
    if (!index.isEmpty() && index.first().primary) {
        const QStringList& cle = index.first().fields;
        bool enTete = true;
        // The key's fields must match the table's first fields in order, ignoring case. With
        // fields A, B, C, a key on A, B gives 2, and a key on B gives 0, so the file is written
        // without a key.
        for (int i = 0; i < cle.size(); ++i)
            enTete = enTete && i < definitions.size() &&
                     definitions[i].name.compare(cle[i], Qt::CaseInsensitive) == 0;
        if (enTete)
            options.nbChampsCle = static_cast<int>(cle.size());
    }
    db::Table t;
    t.SetDatabaseName(base.Folder());
    t.SetTableName(table);
    t.Open();
    QList<QVariantList> lignes;
    for (t.First(); !t.Eof(); t.Next()) {
        QVariantList valeurs;
        // Null becomes an invalid QVariant, the form Ecrit leaves as zeros.
        for (int i = 0; i < t.FieldCount(); ++i)
            valeurs << (t.Fields(i).IsNull() ? QVariant() : t.Fields(i).Value());
        lignes << valeurs;
    }
    t.Close();
    Ecrit(chemin, champs, lignes, options);
}

} // namespace ecriture_paradox
