/*
 * Turns a dossier folder of Paradox tables into one of SQLite tables. The result is built in a
 * sibling folder, its tables filled in one transaction, then opened and closed once as a test; two
 * renames then set the original aside and put the result in its place. A compressed dossier is
 * first copied and unpacked with w_DecompresseDossier(), and the tables are read from that copy.
 * The fixed suffixes of the sibling folders tie the functions together: a new conversion clears
 * what an earlier one left, and w_TermineConversionInterrompue() completes a swap that stopped
 * between the renames.
 */
#include "dossier/ConvertitParadox.h"

#include "base/Errors.h"
#include "data/DBModel.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Session.h"
#include "dossier/Compression.h"
#include "dossier/OuvreDossier.h"
#include "paradox/TableParadox.h"
#include "services/Globals.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Both suffixes are appended to the dossier's own path, so the work folders lie beside it and the
// final renames stay within one parent folder.
const QString kSuffixeConversion = QStringLiteral(".conversion");
const QString kSuffixeDecompression = QStringLiteral(".decompression");

// The file of the folder of that name, found without regard to case ("" when none).
QString FichierSansCasse(const QDir& dossier, const QString& nom) {
    // Needed where the file system tells cases apart and the file is called "DOSSIER.DB", for
    // example. If several names match, the first one listed is taken.
    for (const QString& fichier : dossier.entryList(QDir::Files | QDir::Hidden))
        if (fichier.compare(nom, Qt::CaseInsensitive) == 0)
            return dossier.filePath(fichier);
    return QString();
}

// The files of a Paradox table that the conversion replaces: the table, its memos, its indexes and
// the engine's own files.
bool EstFichierParadox(const QString& nom) {
    // suffix() is what follows the last dot: "Clients.XG0" gives "xg0", which matches by its
    // start. Except for the tables themselves, a file recognised here does not reach the converted
    // dossier, so adding a suffix drops the files of that kind.
    const QString suffixe = QFileInfo(nom).suffix().toLower();
    return suffixe == QLatin1String("db") || suffixe == QLatin1String("mb") ||
           suffixe == QLatin1String("px") || suffixe == QLatin1String("val") ||
           suffixe == QLatin1String("tv") || suffixe == QLatin1String("fam") ||
           suffixe == QLatin1String("lck") || suffixe.startsWith(QLatin1String("xg")) ||
           suffixe.startsWith(QLatin1String("yg"));
}

// Text and bytes keep the length of the Paradox field and the two memo types a reduced one; the
// other types are given no size.
db::FieldDef ChampSqlite(const paradox::ChampParadox& champ) {
    using db::FieldType;
    using paradox::TypeChamp;
    // Used by the memo types only: a length of 250 gives 240.
    const int dansLigne = champ.longueur - 10;
    switch (champ.type) {
    case TypeChamp::Alpha:
        return {champ.nom, FieldType::String, champ.longueur};
    case TypeChamp::Court:
        return {champ.nom, FieldType::Smallint};
    case TypeChamp::Long:
        return {champ.nom, FieldType::Integer};
    case TypeChamp::AutoInc:
        return {champ.nom, FieldType::AutoInc};
    case TypeChamp::Nombre:
        return {champ.nom, FieldType::Float};
    case TypeChamp::Monetaire:
        return {champ.nom, FieldType::Currency};
    case TypeChamp::Date:
        return {champ.nom, FieldType::Date};
    case TypeChamp::Heure:
        return {champ.nom, FieldType::Time};
    case TypeChamp::Horodatage:
        return {champ.nom, FieldType::DateTime};
    case TypeChamp::Logique:
        return {champ.nom, FieldType::Boolean};
    case TypeChamp::Memo:
        return {champ.nom, FieldType::Memo, dansLigne};
    case TypeChamp::MemoFormate:
        return {champ.nom, FieldType::FmtMemo, dansLigne};
    case TypeChamp::Blob:
        return {champ.nom, FieldType::Blob};
    case TypeChamp::Graphique:
        return {champ.nom, FieldType::Graphic};
    case TypeChamp::Ole:
        return {champ.nom, FieldType::ParadoxOle};
    case TypeChamp::Bcd:
        return {champ.nom, FieldType::BCD};
    case TypeChamp::Octets:
        return {champ.nom, FieldType::Bytes, champ.longueur};
    }
    // Reached when the type is none of the cases above. The table has not been created at this
    // point, and the exception ends the whole conversion.
    throw base::Exception(QStringLiteral("Le champ %1 est d'un type inconnu (%2).")
                              .arg(champ.nom)
                              .arg(static_cast<int>(champ.type)));
}

// Case is ignored, so an index on "CODE" fits a field "Code".
bool ToutDans(const QStringList& noms, const QList<db::FieldDef>& champs) {
    for (const QString& nom : noms)
        if (std::none_of(champs.begin(), champs.end(), [&](const db::FieldDef& c) {
                return c.name.compare(nom, Qt::CaseInsensitive) == 0;
            }))
            return false;
    return true;
}

// The table's key as its file has it (its first fields), and the dictionary's other indexes whose
// fields the table has.
QList<db::IndexDef> IndexTable(const QString& nom, const QList<db::FieldDef>& champs, int nbChampsCle) {
    QList<db::IndexDef> index;
    // With nbChampsCle at 2 and the fields A, B and C, the key covers A and B. The loop also stops
    // at the end of champs, whatever the count says. A table without key fields gets no primary
    // index.
    if (nbChampsCle > 0) {
        db::IndexDef cle;
        cle.primary = cle.unique = true;
        for (int i = 0; i < nbChampsCle && i < champs.size(); ++i)
            cle.fields << champs.at(i).name;
        index << cle;
    }
    // The dictionary's primary index is passed over because the key comes from the file itself. An
    // index on a field this table lacks could not be built, so it is left out.
    for (const db::IndexDef& i : IndexSchema(QDir(RepApplication()).filePath(QStringLiteral("Modele")),
                                             QStringLiteral("Ldgr60"), nom))
        if (!i.primary && !i.name.isEmpty() && ToutDans(i.fields, champs))
            index << i;
    return index;
}

// Binds a value read from a Paradox table as the dataset layer stores it.
void Lie(sqlite3_stmt* insertion, int rang, const QVariant& valeur) {
    // An invalid QVariant has the type UnknownType and becomes NULL. SQLite numbers parameters
    // from 1, so rang does too.
    switch (valeur.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(insertion, rang);
        return;
    case QMetaType::Int:
        sqlite3_bind_int64(insertion, rang, valeur.toInt());
        return;
    case QMetaType::Bool:
        sqlite3_bind_int(insertion, rang, valeur.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
        sqlite3_bind_double(insertion, rang, valeur.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray octets = valeur.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy at once: octets is destroyed on return,
        // before the statement is stepped.
        sqlite3_bind_blob(insertion, rang, octets.constData(), static_cast<int>(octets.size()),
                          SQLITE_TRANSIENT);
        return;
    }
    default:
        break;
    }
    // Types not handled above are stored as text, dates and times in ISO form (yyyy-MM-dd for a
    // date). The UTF-8 buffer is local too, hence SQLITE_TRANSIENT again.
    QString texte;
    if (valeur.typeId() == QMetaType::QDate)
        texte = valeur.toDate().toString(Qt::ISODate);
    else if (valeur.typeId() == QMetaType::QTime)
        texte = valeur.toTime().toString(Qt::ISODate);
    else if (valeur.typeId() == QMetaType::QDateTime)
        texte = valeur.toDateTime().toString(Qt::ISODate);
    else
        texte = valeur.toString();
    const QByteArray utf8 = texte.toUtf8();
    sqlite3_bind_text(insertion, rang, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// One prepared INSERT serves the whole table. Its columns follow champs, which the caller builds
// in the order of table.Champs(), and value i of a row goes to parameter i + 1: the two orders
// must stay the same.
void CopieLignes(db::Database& base, const QString& nom, const QList<db::FieldDef>& champs,
                 paradox::TableParadox& table) {
    QStringList colonnes, marques;
    for (const db::FieldDef& champ : champs) {
        // A quote inside a name is doubled, as SQL requires within a quoted name.
        colonnes << u'"' + QString(champ.name).replace(u'"', QLatin1String("\"\"")) + u'"';
        marques << QStringLiteral("?");
    }
    // The three texts go through a single arg() call, which fills the markers in one pass: a field
    // name containing "%3" is not mistaken for a marker.
    const QByteArray sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(QString(nom).replace(u'"', QLatin1String("\"\"")), colonnes.join(u','), marques.join(u','))
            .toUtf8();
    sqlite3* connexion = base.Handle();
    sqlite3_stmt* insertion = nullptr;
    if (sqlite3_prepare_v2(connexion, sql.constData(), -1, &insertion, nullptr) != SQLITE_OK)
        throw db::EDBEngineError(db::ErrorCode::SqlError, QString::fromUtf8(sqlite3_errmsg(connexion)));
    // Finalises the statement on every exit, also when a row throws; one left open would stand in
    // the way of closing the database.
    const auto finalise = qScopeGuard([&] { sqlite3_finalize(insertion); });
    for (int n = 0; n < table.NbLignes(); ++n) {
        const QVariantList valeurs = table.Ligne(n);
        for (int i = 0; i < valeurs.size(); ++i)
            Lie(insertion, i + 1, valeurs.at(i));
        if (sqlite3_step(insertion) != SQLITE_DONE)
            throw db::EDBEngineError(db::ErrorCode::SqlError,
                                     QStringLiteral("Table %1, ligne %2 : %3")
                                         .arg(nom)
                                         .arg(n + 1)
                                         .arg(QString::fromUtf8(sqlite3_errmsg(connexion))));
        // SQLite refuses new bindings on a statement that was stepped and not reset. The reset
        // keeps the old values, which the next row then replaces.
        sqlite3_reset(insertion);
    }
}

// Every Paradox table of the folder source into the new folder cible, in one transaction, then its
// files protected as a new dossier's are; the other files are copied.
void ConvertitTables(const QString& source, const QString& cible) {
    const QDir dossier(source);
    QStringList tables, autres;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // Each ".db" file is taken for a table. What is neither a table nor one of its companion
        // files is copied unchanged at the end.
        if (QFileInfo(nom).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
            tables << nom;
        else if (!EstFichierParadox(nom))
            autres << nom;
    }
    OuvreWaitDlg(NomApplication(), QStringLiteral("Conversion du dossier en cours..."),
                 static_cast<int>(tables.size()));
    const auto fermeAttente = qScopeGuard([] { FermeWaitDlg(); });

    db::Session& session = db::Session::instance();
    session.AddPassword(MotPasseTables1());
    db::Database& base = session.DatabaseFor(cible);
    // The locals are destroyed in reverse order: the transaction ends first, then the database is
    // closed, then the wait window. The caller thus finds the database closed before it opens or
    // deletes the folder.
    const auto ferme = qScopeGuard([&] { session.CloseDatabase(cible); });
    db::Transaction transaction(base);
    int position = 0;
    for (const QString& fichier : tables) {
        paradox::TableParadox table(dossier.filePath(fichier));
        // completeBaseName() removes the last suffix only: "Tarif.2.db" becomes the table
        // "Tarif.2".
        const QString nom = QFileInfo(fichier).completeBaseName();
        QList<db::FieldDef> champs;
        for (const paradox::ChampParadox& champ : table.Champs())
            champs << ChampSqlite(champ);
        // The indexes are built once the rows are in.
        base.CreateTable(nom, champs, {});
        CopieLignes(base, nom, champs, table);
        for (const db::IndexDef& index : IndexTable(nom, champs, table.NbChampsCle()))
            base.AddIndex(nom, index);
        PositionWaitDlg(++position);
    }
    transaction.Commit();
    // The tables are already committed here, but only in the work folder, which the caller deletes
    // when this throws.
    if (!base.TableExists(QStringLiteral("Dossier")))
        throw base::Exception(QStringLiteral("Le dossier %1 n'a pas de fiche de dossier.").arg(source));
    QStringList fichiersProteges;
    for (const QString& table : base.TableNames()) {
        const QString fichier = base.TableFile(table);
        // Several tables may report the same file, which is protected once, through the first of
        // them: with A and B in one file, Protect() is called for A and skipped for B.
        if (!fichiersProteges.contains(fichier)) {
            fichiersProteges << fichier;
            base.Protect(table, MotPasseTables1());
        }
    }
    // QFile::copy() does not overwrite, so a file whose name is already taken in the new folder
    // ends the conversion instead of replacing what was written there.
    for (const QString& nom : autres)
        if (!QFile::copy(dossier.filePath(nom), QDir(cible).filePath(nom)))
            throw base::Exception(
                QStringLiteral("Le fichier %1 n'a pas pu être copié.").arg(dossier.filePath(nom)));
}

// A copy of the files of the compressed dossier rep in the new folder copie, its archive (found
// without regard to case) unpacked there as an opening unpacks one; rep is only read.
void DecompresseCopie(const QString& rep, const QString& archive, const QString& copie) {
    if (!QDir().mkpath(copie))
        throw base::Exception(QStringLiteral("Le répertoire %1 n'a pas pu être créé.").arg(copie));
    const QDir dossier(rep);
    // The loose files are needed as well: the dossier record is kept out of the archive, and
    // without it the converted folder would fail the check in ConvertitTables().
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::Hidden)) {
        const QString source = dossier.filePath(nom);
        // w_DecompresseDossier() opens the archive under its exact name, so one found as
        // "DOSSIER.DCP" is copied as "Dossier.dcp". The comparison works because both paths are
        // built by filePath() from the same folder.
        const QString cible = QDir(copie).filePath(source == archive ? NomArchiveDossier : nom);
        if (!QFile::copy(source, cible))
            throw base::Exception(QStringLiteral("Le fichier %1 n'a pas pu être copié.").arg(source));
    }
    // This deletes the archive once unpacked, but only the one in the copy.
    w_DecompresseDossier(copie);
}

// The first free name of the folder set aside.
QString NomMisDeCote(const QString& rep) {
    QString nom = rep + QStringLiteral(".paradox");
    // If ".paradox" and ".paradox~1" both exist, the first pass tries "~1", the second "~2", and
    // the loop stops there. Earlier folders set aside are thus kept.
    for (int numero = 1; QFileInfo::exists(nom); ++numero)
        nom = rep + QStringLiteral(".paradox~%1").arg(numero);
    return nom;
}

} // namespace

// Tells the two formats apart by the content of the record, since both use the name Dossier.db. A
// missing or unreadable file gives false.
bool w_DossierParadox(const QString& Rep) {
    const QString fiche = FichierSansCasse(QDir(SansAntislashFinal(Rep)), QStringLiteral("Dossier.db"));
    QFile fichier(fiche);
    if (fiche.isEmpty() || !fichier.open(QIODevice::ReadOnly))
        return false;
    const QByteArray debut = fichier.read(16);
    // SQLite files begin with these 16 bytes, the last one zero. The explicit length keeps that
    // zero; without it the constant would have 15 bytes and could not equal the 16 read.
    if (debut.isEmpty() || debut == QByteArray("SQLite format 3\0", 16))
        return false;
    // A damaged record is no Paradox table either: the opening reports it.
    try {
        // Constructing the reader is the test itself. Only EParadox means "not a Paradox table";
        // other exceptions pass on.
        paradox::TableParadox table(fiche);
        return true;
    } catch (const paradox::EParadox&) {
        return false;
    }
}

// Looks at the first row of the record only. The result is empty when there is no row or no such
// field, while an error of the reader passes on.
QString w_MotPasseDossierParadox(const QString& Rep) {
    paradox::TableParadox fiche(
        FichierSansCasse(QDir(SansAntislashFinal(Rep)), QStringLiteral("Dossier.db")));
    const QList<paradox::ChampParadox>& champs = fiche.Champs();
    const auto champ = std::find_if(champs.begin(), champs.end(), [](const paradox::ChampParadox& c) {
        return c.nom.compare(QLatin1String("Motpasse"), Qt::CaseInsensitive) == 0;
    });
    if (fiche.NbLignes() == 0 || champ == champs.end())
        return QString();
    // A field's position in Champs() is also its position in the row: the third field gives index
    // 2.
    return fiche.Ligne(0).at(static_cast<int>(champ - champs.begin())).toString();
}

// The folder Rep is only read until the first rename, so an error before that point leaves the
// dossier where it was.
void w_ConvertitDossierParadox(const QString& Rep) {
    const SablierActif sablier;
    // The suffixes are appended to this path, so it must not end in a separator: "D/" would give
    // "D/.conversion", a folder inside the dossier instead of beside it.
    const QString rep = SansAntislashFinal(Rep);
    const QString cible = rep + kSuffixeConversion;
    // The tables of a compressed dossier are read from an unpacked copy, the original kept as it is.
    const QString archive = FichierSansCasse(QDir(rep), NomArchiveDossier);
    const QString decompresse = rep + kSuffixeDecompression;
    // What a conversion killed before its end left.
    QDir(cible).removeRecursively();
    // Copying does not overwrite, so files left in this folder would make the next copy fail.
    QDir(decompresse).removeRecursively();
    if (!QDir().mkpath(cible))
        throw base::Exception(QStringLiteral("Le répertoire %1 n'a pas pu être créé.").arg(cible));
    try {
        // Declared inside the try block, so the unpacked copy is deleted before the handler or the
        // renames run. For a dossier that was not compressed there is nothing to delete.
        const auto supprimeCopie = qScopeGuard([&] { QDir(decompresse).removeRecursively(); });
        if (archive.isEmpty()) {
            ConvertitTables(rep, cible);
        } else {
            DecompresseCopie(rep, archive, decompresse);
            ConvertitTables(decompresse, cible);
        }
        // The converted dossier has to open before the original is moved. Closing it again
        // releases its files for the rename that follows.
        w_OuvreDossier(cible, true);
        w_FermeDossier();
    } catch (...) {
        // The error may come from halfway through the opening, so the dossier and then its
        // database are closed first: files still open could prevent the deletion of the folder.
        w_FermeDossier();
        db::Session::instance().CloseDatabase(cible);
        QDir(cible).removeRecursively();
        throw;
    }
    const QString deCote = NomMisDeCote(rep);
    // When this rename fails the original still has its name, and the finished conversion is
    // dropped. Between this rename and the next no folder bears the dossier's name.
    if (!QDir().rename(rep, deCote)) {
        QDir(cible).removeRecursively();
        throw base::Exception(QStringLiteral("Le répertoire %1 n'a pas pu être renommé.").arg(rep));
    }
    // On failure the original gets its name back. The conversion folder stays, and the next
    // conversion clears it at its start.
    if (!QDir().rename(cible, rep)) {
        QDir().rename(deCote, rep);
        throw base::Exception(QStringLiteral("Le répertoire %1 n'a pas pu être renommé.").arg(cible));
    }
}

// A missing dossier beside a ".conversion" folder is the state between the two renames, when the
// conversion is complete and tested. While the dossier still exists, that folder may be half
// filled, so it is left alone and the result is false.
bool w_TermineConversionInterrompue(const QString& Rep) {
    const QString rep = SansAntislashFinal(Rep);
    if (QFileInfo::exists(rep) || !QFileInfo(rep + kSuffixeConversion).isDir())
        return false;
    // True only when the rename succeeded. The original stays under the name it was set aside
    // with.
    return QDir().rename(rep + kSuffixeConversion, rep);
}
