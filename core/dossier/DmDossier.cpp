/*
 * Owns the open dossier's lifetime and the folder and label routines around it. Routines that need
 * a dossier go through DossierOuvert, which abandons the caller while dmDossier is null. An
 * orderly close goes through Ferme, which may archive the folder and then records the result in
 * the dossier record, while the destructor writes nothing. The folder routines work on the
 * program's settings and the disk alone, so they can run before a dossier is open.
 */
#include "dossier/DmDossier.h"

#include "data/DataModule.h"
#include "data/DataModules.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/Compression.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "ui/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

TdmDossier* dmDossier = nullptr;

namespace {

const QString kFolderPath = QStringLiteral("FolderPath");
const QString kDefaultFolder = QStringLiteral("DefaultFolder");

// A function-local static is built at its first use, so the order in which global objects start up
// does not matter. While it is empty, MaintenantDossier reads the system clock.
std::function<QDateTime()>& horloge() {
    static std::function<QDateTime()> h;
    return h;
}

// The folder exists, or could be made with its parents.
bool RepertoireDisponible(const QString& rep) {
    // The test has a side effect: a missing folder is created, parents included. A plain file of
    // that name makes mkpath fail, which gives false.
    return !rep.isEmpty() && (QFileInfo(rep).isDir() || QDir().mkpath(rep));
}

bool CaractereInterdit(QChar c) {
    static const QString interdits = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || interdits.contains(c);
}

const QString kModule = QStringLiteral("DmDoss");

} // namespace

// The reference is valid only while the dossier stays open, so callers take it afresh rather than
// keep it.
TdmDossier& DossierOuvert(const QString& Module, const QString& Routine) {
    if (!dmDossier)
        ErreurInterneAbort(Module, Routine, 10,
                           QStringLiteral("Dossier non ouvert. Instance dmDossier à nil"));
    return *dmDossier;
}

TdmDossier::TdmDossier() {
    // The handler captures this; the module cannot be copied, so the pointer stays right as long
    // as tDossier lives.
    tDossier.AfterPost = [this](db::DataSet&) { tDossierAfterPost(); };
}

TdmDossier::~TdmDossier() {
    tDevise.Close();
    tCodiv.Close();
    tChangedv.Close();
    tDossier.Close();
    LibereDataModules();
    db::Session& session = db::Session::instance();
    session.RemoveAllPasswords();
    session.AddPassword(MotPasseTables2());
}

db::Database& TdmDossier::dbLedgora() const {
    return db::Session::instance().DatabaseFor(dbnLedgora);
}

db::Database& TdmDossier::dbLedgoraBin() const {
    return db::Session::instance().DatabaseFor(dbnLedgoraBin);
}

void TdmDossier::tDossierAfterPost() {
    // Outside a transaction the post is already durable; inside one, the commit will be.
    db::Database& base = tDossier.GetDatabase();
    if (!base.InTransaction())
        base.Flush();
}

void TdmDossier::Ferme() {
    // tDossier is left open here, because its record is written near the end.
    tDevise.Close();
    tCodiv.Close();
    tChangedv.Close();
    LibereDataModules();

    db::Session& session = db::Session::instance();
    bool compresse = false;
    // Refusing to compress does not stop the closing: compresse stays false and the steps below go
    // on.
    if (Prefs && Prefs->CompComp && Verrou && !Verrou->Seul()) {
        MsgAvertissement(
            FenetrePrincipale(),
            QStringLiteral("Le dossier est aussi ouvert dans un autre programme : il n'a pas été "
                           "compressé. Il le sera lors d'une prochaine fermeture, quand aucun "
                           "autre programme ne l'aura ouvert."));
    } else if (Prefs && Prefs->CompComp) {
        // The archive takes the folder's files: nothing may hold them open while it is made.
        const bool dossierOuvert = tDossier.Active();
        tDossier.Close();
        // Closing the table does not release the database itself. The reopening below is why
        // CloseDatabase is called a second time at the end.
        session.CloseDatabase(CheminDossier);
        w_CompresseDossier(CheminDossier, NomArchiveDossier, Prefs->CompTaux, Silencieux);
        // Reached only when the archive was made; an exception leaves Ferme before Comp is
        // written.
        compresse = true;
        if (dossierOuvert)
            tDossier.Open();
    }
    if (tDossier.Active()) {
        tDossier.First();
        tDossier.Edit();
        // Written whether or not the folder was compressed, so a 1 from an earlier closing does
        // not survive one that made no archive.
        tDossier.Comp->SetAsInteger(compresse ? 1 : 0);
        tDossier.Post();
        tDossier.Close();
    }
    session.CloseDatabase(CheminDossier);
    Prefs.reset();
    // Comes after the last use of tDossier, whose reopening above takes place with the session's
    // passwords still present.
    session.RemoveAllPasswords();
    session.AddPassword(MotPasseTables2());
}

QDateTime MaintenantDossier() {
    return horloge() ? horloge()() : QDateTime::currentDateTime();
}

void DefinitHorlogeDossier(std::function<QDateTime()> h) {
    horloge() = std::move(h);
}

// Tries the setting first, then the documents folder. When the system gives no documents folder,
// rep is empty, the second test fails and the caller is abandoned with nothing written to the
// setting.
QString w_RepDossiers() {
    QString rep = ui::RegReadString(ui::ProgramKey(), kFolderPath, QString()).trimmed();
    if (!RepertoireDisponible(rep)) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        rep = documents.isEmpty() ? QString() : QDir::cleanPath(documents) + QStringLiteral("/Ledgora");
        if (!RepertoireDisponible(rep))
            ErreurInterneAbort(
                kModule, QStringLiteral("w_RepDossiers"), 50,
                QStringLiteral("Impossible de créer le répertoire des dossiers '%s'. Vérifier que "
                               "le répertoire est correct et que le lecteur existe."),
                {rep});
    }
    w_EcritRepDossiers(rep);
    return rep;
}

void w_EcritRepDossiers(const QString& Rep) {
    ui::RegWriteString(ui::ProgramKey(), kFolderPath, Rep);
}

QString w_DossierDefaut() {
    return ui::RegReadString(ui::ProgramKey(), kDefaultFolder, QString());
}

void w_EcritDossierDefaut(const QString& Nom) {
    ui::RegWriteString(ui::ProgramKey(), kDefaultFolder, Nom);
}

// "Ann: Lee" with number 2 gives "Ann_ Lee~2.vqw", and a blank name gives "_.vqw". Different names
// can meet: "a/b" and "a:b" both give "a_b.vqw", and Numero is what tells them apart.
QString w_NomRepDossier(const QString& NomBase, int Numero) {
    QString nom = NomBase.trimmed();
    for (QChar& c : nom) {
        if (CaractereInterdit(c))
            c = QLatin1Char('_');
    }
    if (nom.isEmpty())
        nom = QStringLiteral("_");
    else if (nom.startsWith(QLatin1Char('.')))
        nom[0] = QLatin1Char('_');
    if (Numero > 0)
        nom += QStringLiteral("~%1").arg(Numero);
    return nom + QStringLiteral(".vqw");
}

int w_ListeDossiers(const QString& Rep, QStringList& Liste, bool AvecCompresses) {
    Liste.clear();
    const QDir racine(Rep);
    // Name filters ignore case by default, so "X.VQW" is listed too; hidden folders are included.
    const QStringList noms = racine.entryList({QStringLiteral("*.vqw")},
                                              QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString& nom : noms) {
        if (!AvecCompresses && QFileInfo::exists(racine.filePath(nom) + QLatin1Char('/') + NomArchiveDossier))
            continue;
        Liste << nom;
    }
    return static_cast<int>(Liste.size());
}

QStringList w_LibsCodiv(const QString& Cle) {
    TableCodiv& codiv = DossierOuvert(kModule, QStringLiteral("w_LibsCodiv")).tCodiv;
    codiv.SetIndexName(QString());
    // Start and end hold only the first key field, which selects every Code of that Cle.
    codiv.SetRange({Cle}, {Cle});
    // tCodiv is shared, so the range must go even when reading throws; otherwise later lookups
    // would see only this key's rows.
    const auto sansPlage = qScopeGuard([&codiv] { codiv.CancelRange(); });
    QStringList libelles;
    for (codiv.First(); !codiv.Eof(); codiv.Next())
        libelles << codiv.Lib->AsString();
    return libelles;
}

QString w_LibCodiv(const QString& Cle, const QString& Code) {
    TableCodiv& codiv = DossierOuvert(kModule, QStringLiteral("w_LibCodiv")).tCodiv;
    codiv.SetIndexName(QString());
    return codiv.FindKey({Cle, Code}) ? codiv.Lib->AsString() : QString();
}
