#include "dossier/OuvreDossier.h"

#include "base/Errors.h"
#include "data/Compteurs.h"
#include "data/DataModule.h"
#include "data/DmCompte.h"
#include "data/OutilsLib.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "db/Session.h"
#include "dossier/Compression.h"
#include "dossier/ConvertitParadox.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/MigreDossier.h"
#include "dossier/PrefDossier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QFileInfo>
#include <QThread>

#include <optional>

namespace {

// The wait window of the opening, when it is this routine's own.
class AttenteOuverture {
public:
    explicit AttenteOuverture(bool silencieux) : ouverte_(!silencieux && !WaitDlgOuverte()) {
        if (ouverte_)
            OuvreWaitDlg(NomApplication(), QStringLiteral("Ouverture du dossier en cours..."), 16);
    }
    ~AttenteOuverture() { Ferme(); }

    void Position(int etape) const {
        if (ouverte_)
            PositionWaitDlg(etape);
    }
    // The last step stays visible for a moment before the window goes.
    void Termine() {
        if (!ouverte_)
            return;
        PositionWaitDlg(16);
        QThread::msleep(300);
        Ferme();
    }
    // After the upgrade steps, which show windows of their own: the opening's window again, quiet
    // or not, run up to where the opening stands.
    void Rouvre() {
        if (WaitDlgOuverte())
            return;
        OuvreWaitDlg(NomApplication(), QStringLiteral("Ouverture du dossier en cours..."), 15);
        ouverte_ = true;
        for (int etape = 0; etape <= 11; ++etape) {
            PositionWaitDlg(etape);
            QThread::msleep(50);
        }
    }

private:
    void Ferme() {
        if (ouverte_)
            FermeWaitDlg();
        ouverte_ = false;
    }

    bool ouverte_;
};

// The table layouts that can be opened: the current one, and the older ones that the upgrades
// bring up to date. Any other is refused before anything changes.
void VerifieVersion(const QString& ver) {
    if (ver == VersionDossierCourante || (w_VersionAMigrer(ver) && RoutinesMigrationDefinies()))
        return;
    throw base::Exception(QStringLiteral("Ce dossier est au format « %1 » ; cette version du logiciel "
                                         "n'ouvre que les dossiers au format « %2 » et ceux des formats "
                                         "plus anciens qu'elle met à jour : le dossier n'a pas été "
                                         "modifié.")
                              .arg(ver, VersionDossierCourante));
}

// The upgrades, one version at a time, Ver read again after each. The opening's window goes before
// each step, which shows its own.
void MigreDossier(const QString& rep, AttenteOuverture& attente) {
    TableDossier& t = dmDossier->tDossier;
    const auto version = [&] {
        t.First();
        return t.Ver->AsString();
    };
    const auto etape = [&](const char* depuis, void (*migre)(const QString&)) {
        if (version() != QLatin1String(depuis))
            return false;
        attente.Termine();
        migre(rep);
        return true;
    };
    etape("04.00", w_MigreDossierV450);
    etape("04.50", w_MigreDossierV500);
    if (etape("05.00", w_MigreDossierV600))
        attente.Rouvre();
    if (version() == QLatin1String("06.00"))
        w_MigreDossierV602(rep);
}

// Releases the module without writing anything, and the folder's database with it.
void LibereDossier(const QString& rep) {
    delete std::exchange(dmDossier, nullptr);
    if (!rep.isEmpty())
        db::Session::instance().CloseDatabase(rep);
}

// The whole minutes between the two moments; 0 when the clock went back.
qint64 MinutesEcoulees(const QDateTime& debut, const QDateTime& fin) {
    return qMax<qint64>(0, debut.secsTo(fin) / 60);
}

// A dossier left in use was not closed cleanly (or is open elsewhere): SQLite's quick check of its
// files, on the dossier's own writable connection so that a killed save's journal is rolled back
// first. Damage stops the opening.
void VerifieFichiers(const QString& rep, db::Database& base) {
    const QStringList defauts = base.QuickCheck();
    if (defauts.isEmpty())
        return;
    throw base::Exception(
        QStringLiteral(
            "Le dossier %1 n'a pas été fermé correctement et ses fichiers sont endommagés :\n%2\n\n"
            "Il n'a pas été ouvert. Faites une copie de son répertoire, puis utilisez la commande "
            "« Dossier > Réparer le dossier > Réparer les fichiers... ».")
            .arg(rep, defauts.mid(0, 10).join(QLatin1Char('\n'))));
}

void OuvreDossier(const QString& rep, bool silencieux, AttenteOuverture& attente, bool seul,
                  std::optional<TDecompression>& decompression) {
    db::Session& session = db::Session::instance();
    session.SetPrivateDir(rep);
    dmDossier = new TdmDossier();
    TdmDossier& dm = *dmDossier;
    dm.Silencieux = silencieux;
    attente.Position(2);
    attente.Position(3);
    w_AliasDossier(rep);
    attente.Position(4);
    w_AliasBin();
    attente.Position(5);
    session.AddPassword(MotPasseTables1());
    session.AddPassword(MotPasseTables2());
    attente.Position(6);

    dm.tDossier.Open();
    attente.Position(7);
    dm.CheminDossier = rep;
    dm.HeureOuverture = MaintenantDossier();
    dm.tDossier.First();
    if (dm.tDossier.IsEmpty())
        throw base::Exception(QStringLiteral("La fiche du dossier %1 est absente.").arg(rep));
    VerifieVersion(dm.tDossier.Ver->AsString());

    // The archive is unpacked whenever it is there: a close interrupted between packing and writing
    // Comp leaves the files only in the archive while Comp still says 0. It stays until the dossier
    // has opened, so that a failed opening can put the folder back as it was.
    if (QFileInfo::exists(rep + QLatin1Char('/') + NomArchiveDossier)) {
        if (!seul)
            throw base::Exception(
                QStringLiteral("Le dossier %1 est compressé alors qu'un autre programme l'a "
                               "ouvert : il ne peut pas être ouvert ici.")
                    .arg(rep));
        // The unpacked files replace what the connection would otherwise keep seeing.
        dm.tDossier.Close();
        session.CloseDatabase(rep);
        decompression.emplace(rep);
        dm.tDossier.Open();
        dm.tDossier.First();
    }
    if (dm.tDossier.Util->AsInteger() == 1)
        VerifieFichiers(rep, dm.dbLedgora());
    attente.Position(8);

    // The engine's lock files and temporary query files have no counterpart over SQLite (its own
    // journal belongs to the database and is never deleted here): nothing to clean.
    attente.Position(9);
    attente.Position(10);

    db::Table ventilTmp;
    ventilTmp.SetDatabaseName(dbnLedgora);
    ventilTmp.SetTableName(QStringLiteral("Ventiltmp"));
    ventilTmp.EmptyTable();
    attente.Position(11);

    MigreDossier(rep, attente);

    dm.tDevise.Open();
    attente.Position(12);
    dm.tCodiv.Open();
    attente.Position(13);
    dm.tChangedv.Open();
    attente.Position(14);

    dm.Prefs = std::make_unique<TPrefDossier>();
    dm.Prefs->Charge();
    CreeDmCompte();
    if (!RechParCode(dmCompte->tCpte, dm.Prefs->CodeCpteDef))
        dm.Prefs->CodeCpteDef = 0;
    attente.Position(15);

    dm.DeviseLocale = w_DeviseLocale();
    dm.DeviseContrevaleur = w_DeviseContrevaleur();
    dm.FormatMontantDossier = w_FormatMontantDvse(w_DeviseDossier());
    dm.FormatMontantContrevaleur = w_FormatMontantDvse(dm.DeviseContrevaleur);
    dm.PaiementDefVir = w_PaiementDefVirements();

    // The operations of a dossier upgraded to the 06.00 layout, re-saved once (or again after an
    // interrupted opening), before the temporary split counter starts again.
    w_TermineActualisation();
    w_NouvCodeVentilTmp(0);
    attente.Termine();

    dm.tDossier.First();
    if (dm.tDossier.Util->AsInteger() == 1)
        MsgAvertissement(FenetrePrincipale(),
                         QStringLiteral("Le dossier est occupé par un autre utilisateur ou vous êtes sorti "
                                        "anormalement lors de la précédente utilisation du logiciel. Si le "
                                        "problème persiste, votre dossier est peut être endommagé. Veuillez "
                                        "dans ce cas contacter le support technique.\r\r\nAppuyez sur le "
                                        "bouton 'OK' pour continuer."));
    dm.tDossier.Edit();
    dm.tDossier.Util->SetAsInteger(1);
    if (decompression)
        dm.tDossier.Comp->SetAsInteger(0);
    dm.tDossier.Post();
    // Opened: an archive left beside the tables would later be unpacked over newer saves.
    if (decompression)
        decompression->Valide();
}

} // namespace

void w_AliasDossier(const QString& Rep) {
    db::Session::instance().SetAlias(dbnLedgora, Rep);
}

void w_AliasBin() {
    db::Session::instance().SetAlias(dbnLedgoraBin, RepApplication());
}

void w_OuvreDossier(const QString& Rep, bool Silencieux) {
    const SablierActif sablier;
    const QString rep = SansAntislashFinal(Rep);
    w_TermineConversionInterrompue(rep);
    if (w_DossierParadox(rep)) {
        w_FermeDossier();
        w_ConvertitDossierParadox(rep);
    }
    AttenteOuverture attente(Silencieux);

    w_FermeDossier();
    attente.Position(1);
    // Destroyed last: the lock covers putting the folder back.
    std::unique_ptr<TVerrouDossier> verrou;
    std::optional<TDecompression> decompression;
    try {
        verrou = std::make_unique<TVerrouDossier>(rep);
        const bool seul = verrou->Prend();
        if (seul)
            w_SupprimeTemporairesDossier(rep);
        OuvreDossier(rep, Silencieux, attente, seul, decompression);
        verrou->Partage();
        dmDossier->Verrou = std::move(verrou);
    } catch (...) {
        LibereDossier(rep);
        if (decompression)
            decompression->Annule();
        throw;
    }
}

void w_FermeDossier() {
    if (!dmDossier)
        return;
    const SablierActif sablier;
    TdmDossier& dm = *dmDossier;
    const QString rep = dm.CheminDossier;
    try {
        if (dm.Prefs)
            dm.Prefs->Enregistre();
        if (dm.tDossier.Active()) {
            dm.tDossier.First();
            dm.tDossier.Edit();
            dm.tDossier.Util->SetAsInteger(0);
            if (!dm.Silencieux) {
                const QDateTime fin = MaintenantDossier();
                dm.tDossier.NbOuv->SetAsInteger(dm.tDossier.NbOuv->AsInteger() + 1);
                dm.tDossier.DtModif->SetAsDateTime(fin);
                dm.tDossier.TmpOuv->SetAsLargeInt(dm.tDossier.TmpOuv->AsLargeInt() +
                                                  MinutesEcoulees(dm.HeureOuverture, fin));
            }
            dm.tDossier.Post();
        }
        dm.Ferme();
    } catch (...) {
        LibereDossier(rep);
        throw;
    }
    LibereDossier(rep);
}
