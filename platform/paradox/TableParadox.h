#pragma once

#include "base/Errors.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace paradox {

// A file that is not a Paradox table, or that cannot be read.
class EParadox : public base::Exception {
public:
    using base::Exception::Exception;
};

// The field types of a Paradox table, with the codes its header stores.
enum class TypeChamp {
    Alpha = 0x01,
    Date = 0x02,
    Court = 0x03,
    Long = 0x04,
    Monetaire = 0x05,
    Nombre = 0x06,
    Logique = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    MemoFormate = 0x0E,
    Ole = 0x0F,
    Graphique = 0x10,
    Heure = 0x14,
    Horodatage = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Octets = 0x18,
};

struct ChampParadox {
    QString nom;
    TypeChamp type;
    int longueur; // bytes in the record (a memo's part kept in the record is longueur - 10)
};

// One Paradox table (.DB) read whole, encrypted or not, with the memos and blobs of its .MB file
// (found beside it without regard to case). Values, one per field: Null is an invalid QVariant,
// distinct from 0 and from an empty text; Alpha and memos a QString decoded from the header's code
// page; Court, Long and AutoInc an int; Nombre and Monetaire a double; Date a QDate; Heure a QTime;
// Horodatage a QDateTime; Logique a bool; the others a QByteArray of the stored bytes.
class TableParadox {
public:
    // EParadox when the file is missing or not a table.
    explicit TableParadox(const QString& chemin);
    ~TableParadox();
    TableParadox(const TableParadox&) = delete;
    TableParadox& operator=(const TableParadox&) = delete;

    const QList<ChampParadox>& Champs() const;
    int NbLignes() const;
    // The primary key: the first fields, this many (0 for a table without a key).
    int NbChampsCle() const;
    int CodePage() const;
    bool Chiffree() const;

    // The values of row n (0 to NbLignes() - 1). EParadox on a damaged record or memo.
    QVariantList Ligne(int n);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace paradox
