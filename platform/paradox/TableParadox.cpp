/*
 * Reads the records of a Paradox table through pxlib and turns their fields into QVariants. The
 * constructor opens the file, copies the field list and computes where each field starts; Ligne
 * then loads one record into a shared buffer, and Valeur decodes it field by field. A memo or blob
 * too long for its part of the record is fetched from the .MB file by LitMb. Failures end in
 * Echec, which adds pxlib's last message to the exception. Buffer, .MB handle and iconv descriptor
 * are shared by the calls on one object, so two calls of Ligne on it must not overlap.
 */
#include "paradox/TableParadox.h"

extern "C" {
#include <paradox.h>
// pxlib's own reader decrypts the blocks of the .MB file of an encrypted table with this routine,
// which 0.6.8 exports without declaring it.
void px_decrypt_mb_block(unsigned char* src, unsigned char* dest, unsigned long encryption,
                         unsigned long size);
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace paradox {

namespace {

constexpr int kTailleBlocMb = 4096;
// The last ten bytes of a memo or blob field: four for the address in the .MB file, four for the
// length, and two that are not read here.
constexpr int kTaillePointeurBlob = 10;

void Demarre() {
    static std::once_flag fait;
    std::call_once(fait, [] { PX_boot(); });
}

// pxlib hands back as donnees the pointer given to PX_new3, the address of Impl::erreur. Impl must
// therefore not move while the document is open.
void NoteErreur(pxdoc_t*, int, const char* message, void* donnees) {
    *static_cast<QString*>(donnees) = QString::fromLocal8Bit(message);
}

// An all-zero field is Null. Paradox stores numbers with the sign bit flipped, so a stored 0 is
// not all zeros and stays distinct.
bool EstNul(const char* octets, int longueur) {
    for (int i = 0; i < longueur; ++i)
        if (octets[i] != 0)
            return false;
    return true;
}

// Text from the table's code page, by iconv.
class Decodeur {
public:
    // A code page of zero or less, or one that iconv does not know, falls back to 1252. If that
    // fails too, cd_ stays at -1 and Texte reads Latin-1.
    explicit Decodeur(int codePage) {
        const QByteArray nom = "CP" + QByteArray::number(codePage > 0 ? codePage : 1252);
        cd_ = iconv_open("UTF-8", nom.constData());
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            cd_ = iconv_open("UTF-8", "CP1252");
    }
    ~Decodeur() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Decodeur(const Decodeur&) = delete;
    Decodeur& operator=(const Decodeur&) = delete;

    QString Texte(QByteArray octets) const {
        // Plain ASCII reads the same in every code page.
        if (cd_ == reinterpret_cast<iconv_t>(-1) || std::all_of(octets.cbegin(), octets.cend(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            }))
            return QString::fromLatin1(octets);
        // Puts the descriptor back in its initial state, since it is shared by successive texts.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A UTF-8 character takes at most four bytes and comes from at least one input byte, so
        // the output has room for the whole text.
        QByteArray sortie(octets.size() * 4 + 4, '\0');
        char* entree = octets.data();
        std::size_t reste = static_cast<std::size_t>(octets.size());
        char* cible = sortie.data();
        std::size_t place = static_cast<std::size_t>(sortie.size());
        while (reste > 0) {
            // On an error iconv has already moved the pointers past what it converted, so the loop
            // resumes just after the bad byte: 41 81 42 in CP1252 gives "AB".
            if (iconv(cd_, &entree, &reste, &cible, &place) != static_cast<std::size_t>(-1))
                break;
            // A byte that the code page does not define: skipped.
            ++entree;
            --reste;
        }
        return QString::fromUtf8(sortie.constData(), static_cast<qsizetype>(sortie.size() - place));
    }

private:
    iconv_t cd_;
};

} // namespace

struct TableParadox::Impl {
    QString chemin;
    QString erreur;
    pxdoc_t* doc = nullptr;
    QList<ChampParadox> champs;
    // The start of each field in ligne, index for index with champs.
    QList<int> positions;
    QByteArray ligne;
    std::unique_ptr<Decodeur> decodeur;
    QFile mb;
    unsigned long chiffrement = 0;

    // Also runs when the constructor of TableParadox throws, because d is complete by then; doc is
    // null if PX_new3 failed.
    ~Impl() {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }

    [[noreturn]] void Echec(const QString& quoi) const {
        throw EParadox(QStringLiteral("La table %1 n'a pas pu être lue : %2")
                           .arg(QDir::toNativeSeparators(chemin),
                                erreur.isEmpty() ? quoi : quoi + QStringLiteral(" (") + erreur + u')'));
    }

    // The .MB file beside the table, opened on first use.
    QFile& FichierMb() {
        if (mb.isOpen())
            return mb;
        const QFileInfo table(chemin);
        const QString base = table.completeBaseName();
        // The folder is listed because CLIENT.DB may sit beside client.mb on a case-sensitive file
        // system.
        for (const QString& nom : table.dir().entryList(QDir::Files))
            if (nom.compare(base + QStringLiteral(".mb"), Qt::CaseInsensitive) == 0)
                mb.setFileName(table.dir().filePath(nom));
        if (mb.fileName().isEmpty() || !mb.open(QIODevice::ReadOnly))
            Echec(QStringLiteral("son fichier de mémos est introuvable"));
        return mb;
    }

    // Whole blocks of the .MB file from a block's offset, decrypted for an encrypted table.
    QByteArray BlocsMb(qint64 debut, qint64 longueur) {
        QFile& f = FichierMb();
        // Rounded up to whole blocks, the unit of decryption: 5009 bytes become 8192. The file may
        // end inside its last block, so the check below uses the length asked for, and the missing
        // end is filled with zeros.
        const qint64 taille = (longueur + kTailleBlocMb - 1) / kTailleBlocMb * kTailleBlocMb;
        if (debut < 0 || debut + longueur > f.size() || !f.seek(debut))
            Echec(QStringLiteral("un mémo est hors de son fichier"));
        QByteArray blocs = f.read(taille);
        blocs.resize(taille, '\0');
        if (chiffrement != 0)
            for (qint64 i = 0; i < taille; i += kTailleBlocMb) {
                auto* bloc = reinterpret_cast<unsigned char*>(blocs.data() + i);
                px_decrypt_mb_block(bloc, bloc, chiffrement, kTailleBlocMb);
            }
        return blocs;
    }

    // A memo or blob of the .MB file: a block of its own (index 255), or a slot of a block shared by
    // small ones.
    QByteArray LitMb(quint32 pointeur, quint32 longueur) {
        // The low byte is the index, the rest the offset: 0x3005 means slot 5 of the block at
        // 0x3000, and 0x30FF a memo with its own block there.
        const qint64 debut = pointeur & 0xFFFFFF00u;
        const int index = static_cast<int>(pointeur & 0xFFu);
        if (index == 0xFF) {
            const QByteArray blocs = BlocsMb(debut, 9 + static_cast<qint64>(longueur));
            if (blocs.at(0) != 2)
                Echec(QStringLiteral("un mémo est endommagé"));
            return blocs.mid(9, longueur);
        }
        const QByteArray bloc = BlocsMb(debut, kTailleBlocMb);
        // Slot entries are five bytes long from byte 12, so slot 5 is at 37. The first byte of an
        // entry gives the position in units of 16: 21 means byte 336. Read as a signed char,
        // values above 127 would turn negative.
        const int entree = 12 + index * 5;
        if (bloc.at(0) != 3 || entree + 5 > bloc.size())
            Echec(QStringLiteral("un mémo est endommagé"));
        const int position = static_cast<unsigned char>(bloc.at(entree)) * 16;
        if (position + static_cast<qint64>(longueur) > bloc.size())
            Echec(QStringLiteral("un mémo est endommagé"));
        return bloc.mid(position, longueur);
    }

    // A field of 20 bytes keeps up to 10 in the record: a memo of 8 comes from there without
    // opening the .MB file, while one of 300 is read whole from the .MB file.
    QByteArray Blob(const char* octets, int longueur) {
        const char* pointeur = octets + longueur - kTaillePointeurBlob;
        const quint32 adresse = qFromLittleEndian<quint32>(pointeur);
        const quint32 taille = qFromLittleEndian<quint32>(pointeur + 4);
        if (taille <= static_cast<quint32>(longueur - kTaillePointeurBlob))
            return QByteArray(octets, static_cast<qsizetype>(taille));
        return LitMb(adresse, taille);
    }

    QVariant Valeur(const ChampParadox& champ, char* octets) {
        const int n = champ.longueur;
        if (EstNul(octets, n))
            return {};
        switch (champ.type) {
        case TypeChamp::Alpha: {
            // A text that fills its field has no closing zero, hence the bounded search.
            const qsizetype fin = static_cast<qsizetype>(strnlen(octets, static_cast<std::size_t>(n)));
            return decodeur->Texte(QByteArray(octets, fin));
        }
        case TypeChamp::Court: {
            short int v = 0;
            PX_get_data_short(doc, octets, n, &v);
            return static_cast<int>(v);
        }
        case TypeChamp::Long:
        case TypeChamp::AutoInc: {
            long v = 0;
            PX_get_data_long(doc, octets, n, &v);
            return static_cast<int>(v);
        }
        case TypeChamp::Nombre:
        case TypeChamp::Monetaire: {
            double v = 0;
            PX_get_data_double(doc, octets, n, &v);
            return v;
        }
        case TypeChamp::Date: {
            long jours = 0;
            PX_get_data_long(doc, octets, n, &jours);
            // Paradox counts 1 January of year 1 as day 1, which is Julian day 1721426. Day 730120
            // thus gives 1 January 2000.
            return QDate::fromJulianDay(jours + 1721425);
        }
        case TypeChamp::Heure: {
            long ms = 0;
            PX_get_data_long(doc, octets, n, &ms);
            return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
        }
        case TypeChamp::Horodatage: {
            double v = 0;
            PX_get_data_double(doc, octets, n, &v);
            // Milliseconds on the same day count: the quotient by 86400000 is the day and the
            // remainder the time of day.
            const qint64 ms = static_cast<qint64>(v);
            const qint64 jours = ms / 86400000;
            return QDateTime(QDate::fromJulianDay(jours + 1721425),
                             QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - jours * 86400000)));
        }
        case TypeChamp::Logique:
            // The high bit only tells a value from Null: 0x80 is false, 0x81 is true, and 0x00 has
            // already returned as Null.
            return (static_cast<unsigned char>(octets[0]) & 0x7F) != 0;
        case TypeChamp::Memo:
        case TypeChamp::MemoFormate: {
            const QByteArray texte = Blob(octets, n);
            return texte.isEmpty() ? QVariant() : QVariant(decodeur->Texte(texte));
        }
        case TypeChamp::Blob:
        case TypeChamp::Graphique:
        case TypeChamp::Ole: {
            const QByteArray donnees = Blob(octets, n);
            return donnees.isEmpty() ? QVariant() : QVariant(donnees);
        }
        // Bcd, Octets and any type code absent from TypeChamp, since the constructor casts the
        // header's code unchecked.
        default:
            return QByteArray(octets, n);
        }
    }
};

TableParadox::TableParadox(const QString& chemin) : d(std::make_unique<Impl>()) {
    Demarre();
    d->chemin = chemin;
    d->doc = PX_new3(NoteErreur, nullptr, nullptr, nullptr, &d->erreur);
    if (!d->doc)
        d->Echec(QStringLiteral("mémoire insuffisante"));
    if (!QFileInfo(chemin).isFile() || PX_open_file(d->doc, QFile::encodeName(chemin).constData()) < 0)
        d->Echec(QStringLiteral("ce n'est pas une table Paradox"));
    const pxhead_t* entete = d->doc->px_head;
    if (!entete || entete->px_numfields <= 0)
        d->Echec(QStringLiteral("ce n'est pas une table Paradox"));
    // Fields follow each other without padding: lengths 4, 20 and 8 start at 0, 4 and 24. The
    // check after the loop keeps these slices inside the buffer, and Ligne relies on it.
    int position = 0;
    for (int i = 0; i < entete->px_numfields; ++i) {
        const pxfield_t& f = entete->px_fields[i];
        d->champs.append({QString::fromLatin1(f.px_fname), static_cast<TypeChamp>(f.px_ftype), f.px_flen});
        d->positions.append(position);
        position += f.px_flen;
    }
    if (position > entete->px_recordsize)
        d->Echec(QStringLiteral("ses champs dépassent ses lignes"));
    d->ligne.resize(entete->px_recordsize);
    d->decodeur = std::make_unique<Decodeur>(entete->px_doscodepage);
    d->chiffrement = entete->px_encryption;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
TableParadox::~TableParadox() = default;

const QList<ChampParadox>& TableParadox::Champs() const {
    return d->champs;
}

int TableParadox::NbLignes() const {
    return d->doc->px_head->px_numrecords;
}

int TableParadox::NbChampsCle() const {
    return d->doc->px_head->px_primarykeyfields;
}

int TableParadox::CodePage() const {
    return d->doc->px_head->px_doscodepage;
}

bool TableParadox::Chiffree() const {
    return d->chiffrement != 0;
}

QVariantList TableParadox::Ligne(int n) {
    // Rows count from 0 here but from 1 in the message. The buffer is overwritten by each call,
    // which is harmless because the values returned are copies.
    if (n < 0 || n >= NbLignes() || !PX_get_record(d->doc, n, d->ligne.data()))
        d->Echec(QStringLiteral("la ligne %1 est illisible").arg(n + 1));
    QVariantList valeurs;
    valeurs.reserve(d->champs.size());
    for (int i = 0; i < d->champs.size(); ++i)
        valeurs.append(d->Valeur(d->champs.at(i), d->ligne.data() + d->positions.at(i)));
    return valeurs;
}

} // namespace paradox
