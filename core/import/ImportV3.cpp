/*
 * Reads a text export line by line and writes its contents into a dossier it has just created.
 * w_ImporteDossierV3 checks the first lines, creates and opens the dossier, then hands the same
 * Lecteur to Import, whose sections go on where the dossier line ended. Champs cuts each line into
 * fields, and Import keeps hash tables from the file's numbers, labels and abbreviations to the
 * new codes, filled by one section and read by later ones. A failed lookup adds a reason to
 * ignorees, while a malformed number throws and ends the import.
 */
#include "import/ImportV3.h"

#include "base/Errors.h"
#include "data/Codes.h"
#include "data/Compteurs.h"
#include "data/DBModel.h"
#include "data/TablePasswords.h"
#include "db/Database.h"
#include "dossier/CreeDossier.h"
#include "dossier/Devises.h"
#include "dossier/DmDossier.h"
#include "dossier/OuvreDossier.h"
#include "ecri/EcriModel.h"
#include "ecri/EcriOper.h"
#include "ecri/LibEch.h"
#include "ini/Windows1252.h"
#include "libs/LibCpte.h"
#include "libs/LibRub.h"
#include "libs/LibTier.h"
#include "services/Globals.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include <optional>

namespace {

const QString kMagique = QStringLiteral("VQWEXPORT0300");
// Category kinds: income, expense.
const QString kCategRecette = QStringLiteral("R");
const QString kCategDepense = QStringLiteral("D");

// The lines of the file, read in turn. A line is usable only when the file goes on after it.
class Lecteur {
public:
    explicit Lecteur(const QByteArray& contenu) {
        const QString texte = ini::DecodeWindows1252(contenu);
        lignes_ = texte.split(u'\n');
        if (texte.endsWith(u'\n'))
            lignes_.removeLast();
        for (QString& ligne : lignes_) {
            // Counted before the carriage return goes, plus one for the line feed: 10 characters
            // ended by CR LF count 12, the bytes they take in the file.
            octets_ << ligne.size() + 1;
            if (ligne.endsWith(u'\r'))
                ligne.chop(1);
        }
    }

    // The next line; false when there is none, or when it is the file's last (then not to be used).
    bool Suivante(QString& ligne) {
        if (pos_ >= lignes_.size())
            return false;
        ligne = lignes_.at(pos_);
        lus_ += octets_.at(pos_);
        ++pos_;
        // ligne is filled even when this is false. In a file of three lines the third call leaves
        // pos_ at 3, gives the last line's text and returns false.
        return pos_ < lignes_.size();
    }
    // The number in the file of the line last read, from 1.
    int Numero() const { return static_cast<int>(pos_); }
    // The 128-byte blocks read so far.
    int Blocs() const { return static_cast<int>(lus_ / 128); }

private:
    QStringList lignes_;
    QList<qsizetype> octets_;
    qsizetype pos_ = 0;
    qsizetype lus_ = 0;
};

// The fields of one line, taken from left to right (an empty text once the line is used up).
class Champs {
public:
    explicit Champs(const QString& ligne) : reste_(ligne) {}

    QString Texte() {
        QString jeton;
        ExtraitJeton(reste_, u'|', jeton);
        return jeton;
    }
    int Entier() {
        const QString texte = Texte();
        bool ok = false;
        const int valeur = texte.trimmed().toInt(&ok);
        if (!ok)
            throw base::EConvertError(QStringLiteral("'%1' n'est pas un nombre entier correct").arg(texte));
        return valeur;
    }
    // An integer, or the default for an empty text or one that is not a number.
    int EntierOu(int defaut) {
        bool ok = false;
        const int valeur = Texte().trimmed().toInt(&ok);
        return ok ? valeur : defaut;
    }
    // A decimal number with "." as separator (QString::toDouble ignores the locale).
    double Decimal() {
        const QString texte = Texte();
        bool ok = false;
        const double valeur = texte.trimmed().toDouble(&ok);
        if (!ok)
            throw base::EConvertError(
                QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(texte));
        return valeur;
    }
    QDate Date() { return DateAAAAMMJJ(Texte()); }
    void Saute(int nombre) {
        for (int i = 0; i < nombre; ++i)
            Texte();
    }

private:
    QString reste_;
};

QVariant NulSiZero(double valeur) {
    return valeur == 0 ? QVariant() : QVariant(valeur);
}

// An operation imported: what the later sections need of its row.
struct Importee {
    int code = 0;
    QString sens;
    QString type = kTypeNormal;
    QDate dt;
};

// Borrows the database and the reader, which must outlive it, and opens no transaction of its own:
// the caller commits, or lets an exception undo, what the sections wrote.
class Import {
public:
    Import(db::Database& base, Lecteur& lecteur) : base_(base), lecteur_(lecteur) {}

    // The sections in their order; true when the last one's header was in its place.
    bool Sections() {
        // Read first because Compte and LitEcriture store this currency in each row they fill.
        devise_ = w_DeviseDossier();
        // The order carries the lookups: splits need the categories, operations need the accounts,
        // transfers need the operations, and planned operations and models need the transfers to
        // find a debit row.
        Section(QStringLiteral("#Rubrique"), QStringLiteral("#FinRubrique"),
                [this](Champs& c) { Rubrique(c); });
        Section(QStringLiteral("#Tiers"), QStringLiteral("#FinTiers"), [this](Champs& c) { Tiers(c); });
        Section(QStringLiteral("#Compte"), QStringLiteral("#FinCompte"), [this](Champs& c) { Compte(c); });
        Ecritures();
        Section(QStringLiteral("#Virement"), QStringLiteral("#FinVirement"),
                [this](Champs& c) { Virement(c); });
        int numero = 0;
        Section(QStringLiteral("#Planning"), QStringLiteral("#FinPlanning"),
                [&](Champs& c) { Planning(c, numero); });
        MessageWaitDlg(QStringLiteral("Préparation du dossier pour une première utilisation..."));
        numero = 0;
        Section(QStringLiteral("#Modele"), QStringLiteral("#FinModele"),
                [&](Champs& c) { Modele(c, numero); });
        // The lines of this last section are read past and nothing is stored from them. Its header
        // alone decides whether the file counts as complete.
        return Section(QStringLiteral("#Immo"), QStringLiteral("#FinImmo"), [](Champs&) {});
    }

    QStringList ignorees;

private:
    void Position() const { PositionWaitDlg(lecteur_.Blocs()); }

    void Ignore(const QString& raison) {
        ignorees << QStringLiteral("Ligne %1 : %2").arg(lecteur_.Numero()).arg(raison);
    }

    // A section is read only when its header is the next line; its data lines up to its end line.
    bool Section(const QString& entete, const QString& fin, const std::function<void(Champs&)>& traite) {
        QString ligne;
        // The line tested is consumed even when it is not the header, and the next section goes on
        // after it. The sections before the last thus need both their header and end lines even
        // when they hold no data.
        if (!lecteur_.Suivante(ligne) || ligne != entete)
            return false;
        // The file may also end inside the section: the lines handled until then are kept, and the
        // result is still true.
        while (lecteur_.Suivante(ligne) && ligne != fin) {
            Position();
            Champs champs(ligne);
            traite(champs);
        }
        Position();
        return true;
    }

    void Rubrique(Champs& c) {
        const QString abrev = c.Texte();
        QString lib = c.Texte();
        const QString categ = c.Texte() == QLatin1String("1") ? kCategRecette : kCategDepense;
        const QString nature = c.Texte();
        const int code = w_NouvCodeRub(-1);
        // Labels are compared in upper case, and a repeated one gets the code of the row already
        // stored: with 'Loisirs' under code 12, a later 'LOISIRS' becomes 'LOISIRS 12'.
        if (const auto existante = codesRubLib_.constFind(lib.toUpper()); existante != codesRubLib_.cend())
            lib += u' ' + QString::number(*existante);
        base_.ExecSQL(
            QStringLiteral("INSERT INTO Rubrique(Code, Abrev, Lib, Categ, RubParent, Affect, Nature) "
                           "VALUES(?, ?, ?, ?, 0, 1, ?)"),
            {code, abrev, lib, categ, nature});
        codesRubLib_.insert(lib.toUpper(), code);
        // When several categories share an abbreviation, the first keeps it, and the splits that
        // name it go there.
        if (!codesRubAbrev_.contains(abrev.toUpper()))
            codesRubAbrev_.insert(abrev.toUpper(), code);
    }

    void Tiers(Champs& c) {
        const int code = w_NouvCodeTiers(-1);
        base_.ExecSQL(QStringLiteral("INSERT INTO Tiers(Code, Lib, Abrev) VALUES(?, ?, ?)"),
                      {code, c.Texte(), QString::number(code)});
    }

    void Compte(Champs& c) {
        // The values must follow the order of the columns named in the INSERT: 26 are bound here,
        // and the last seven columns take the constants of the statement.
        QVariantList v;
        const QString abrev = c.Texte();
        v << abrev;
        for (int i = 2; i <= 13; ++i)
            v << c.Texte(); // Lib ... Paimnt
        c.Saute(2);
        v << c.EntierOu(0);                   // Nboperarch
        // The file counts from 1 and the column from 0: 1 gives 0, 2 gives 1, and an empty field
        // falls back on 1, hence 0.
        v << c.EntierOu(1) - 1;               // Clos
        const double soldeInit = c.Decimal(); // Soldeinit, Soldereel, Soldebqe
        // The current and bank balances start at the opening balance; saving the operations moves
        // them afterwards.
        v << soldeInit << soldeInit << soldeInit;
        // Chained << operators evaluate from left to right, so the first field read is Soldemin
        // and the second Soldemax. A limit of 0 is stored as null.
        v << NulSiZero(c.Decimal()) << NulSiZero(c.Decimal()); // Soldemin, Soldemax
        c.Saute(3);
        v << c.EntierOu(1) - 1; // Debitdiff
        v << c.EntierOu(0);     // Jourdebit
        const int code = w_NouvCodeCpte();
        const QDateTime maintenant = MaintenantDossier();
        v << code << maintenant << maintenant << devise_;
        base_.ExecSQL(
            QStringLiteral(
                "INSERT INTO Compte(Abrev, Lib, Intitule, Adr1, Adr2, Cp, Ville, Codebqe, Nombqe, "
                "Guichetbqe, Num, Clerib, Paimnt, Nboperarch, Clos, Soldeinit, Soldereel, Soldebqe, "
                "Soldemin, Soldemax, Debitdiff, Jourdebit, Code, Dtcreat, Dtmodif, Devise, Type, Nboper, "
                "Verrouille, Dernecr, Aff, Numchq1, Numchq2) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "'B', 0, 0, 0, 1, 0, 0)"),
            v);
        // Keyed by the text as it stands in the file; LitEcriture looks up the plain decimal form
        // of its number, so 12 finds the account whose first field is '12'.
        if (!codesCpte_.contains(abrev))
            codesCpte_.insert(abrev, code);
    }

    // An operation line and its splits: the lines after it are read here.
    void Ecritures() {
        QString ligne;
        if (!lecteur_.Suivante(ligne) || ligne != QLatin1String("#Ecriture"))
            return;
        // One line is read ahead, since only the line after an operation tells whether splits
        // follow. utilisable says whether ligne holds a line that may be used.
        bool utilisable = lecteur_.Suivante(ligne);
        while (utilisable && ligne != QLatin1String("#FinEcriture")) {
            Position();
            // Taken now because reading the splits moves the reader on.
            const int numeroLigne = lecteur_.Numero();
            Champs champs(ligne);
            TEcriOper ecri;
            const std::optional<int> numeroV3 = LitEcriture(champs, ecri);
            utilisable = lecteur_.Suivante(ligne);
            if (utilisable && ligne == QLatin1String("#Ventilation")) {
                int nr = 0;
                // Splits are read to their end line even for an operation without a known account,
                // so that the main loop resumes on the next operation. If the file ends among
                // them, an operation with an account is still saved with those already read.
                while ((utilisable = lecteur_.Suivante(ligne)) && ligne != QLatin1String("#FinVentilation")) {
                    Champs split(ligne);
                    Ventilation(split, ecri, numeroV3.has_value(), nr);
                }
                if (utilisable)
                    utilisable = lecteur_.Suivante(ligne);
            }
            if (!numeroV3) {
                ignorees << QStringLiteral(
                                "Ligne %1 : opération ignorée, aucun compte importé n'a le numéro %2.")
                                .arg(numeroLigne)
                                .arg(compteInconnu_);
                continue;
            }
            ecri.Enregistre();
            // When a number comes twice both operations are saved, but later sections find only
            // the first. The code is read after the save.
            if (!importees_.contains(*numeroV3))
                importees_.insert(*numeroV3, {ecri.Code, ecri.Sens, kTypeNormal, ecri.Dt});
        }
        Position();
    }

    // The operation's fields; its version-3 number, or none when its account is unknown.
    std::optional<int> LitEcriture(Champs& c, TEcriOper& e) {
        // The fields are converted before the account is looked up, so a malformed number raises
        // an error even on a line that would be skipped. Ventilation does the same with its
        // amounts.
        const int numero = c.Entier();
        const int compte = c.Entier();
        e.Dt = c.Date();
        e.Paimnt = c.Texte();
        const bool rapproche = c.Entier() == 1;
        c.Saute(1);
        e.Tiers = c.Texte();
        e.Sens = c.Entier() == 1 ? kSensDebit : kSensCredit;
        e.Mt = c.Decimal();
        e.MtDevise = e.Mt;
        e.Cours = 1.0;
        e.Nature = c.Texte();
        c.Saute(1);
        const int etat = c.Entier();
        e.Etat = etat == 0 ? kEtatEffective : etat == 1 ? kEtatDifferee : kEtatAnnulee;
        const int genre = c.Entier();
        e.Genre = genre == 1 ? kGenrePlanifiee : genre == 2 ? kGenreModele : kGenreOperation;
        const QString debit = c.Texte();
        // An empty debit date, or one equal to the operation's own, leaves Dtdeb unset.
        if (!debit.isEmpty()) {
            const QDate dtdeb = DateAAAAMMJJ(debit);
            if (dtdeb != e.Dt)
                e.Dtdeb = dtdeb;
        }
        e.Type = kTypeNormal;
        e.Devise = devise_;
        // Only a yes or no is taken from the file, so the reconciling date is a substitute: the
        // day before the one MaintenantDossier returns.
        if (rapproche)
            e.Dtpoint = MaintenantDossier().addDays(-1).date();
        const auto cpte = codesCpte_.constFind(QString::number(compte));
        if (cpte == codesCpte_.cend()) {
            compteInconnu_ = compte;
            return std::nullopt;
        }
        e.Cpte = *cpte;
        return numero;
    }

    // A split line of the operation into the temporary split set; none for a skipped operation.
    void Ventilation(Champs& c, TEcriOper& e, bool retenue, int& nr) {
        const QString sens = c.Entier() == 1 ? kSensDebit : kSensCredit;
        const double mt = c.Decimal();
        const QString nature = c.Texte();
        c.Saute(1);
        const QString abrev = c.Texte();
        if (!retenue)
            return;
        const auto rubrique = codesRubAbrev_.constFind(abrev.toUpper());
        if (rubrique == codesRubAbrev_.cend()) {
            Ignore(QStringLiteral("ventilation ignorée, aucune rubrique importée n'a l'abréviation '%1'.")
                       .arg(abrev));
            return;
        }
        // The set gets its code at the first split kept, so an operation whose splits are all
        // refused gets no set. nr likewise counts only the splits kept, which are numbered 1, 2, 3
        // without gaps.
        if (e.VentilTmp == 0)
            e.VentilTmp = w_NouvCodeVentilTmp(-1);
        base_.ExecSQL(QStringLiteral("INSERT INTO Ventiltmp(Code, Nr, Sens, Mt, Nature, Rubrique, Librub) "
                                     "VALUES(?, ?, ?, ?, ?, ?, '')"),
                      {e.VentilTmp, ++nr, sens, mt, nature, *rubrique});
    }

    const Importee* Resout(int numero) const {
        const auto trouvee = importees_.constFind(numero);
        return trouvee == importees_.cend() ? nullptr : &*trouvee;
    }

    void Virement(Champs& c) {
        const int numeroD = c.Entier();
        const int numeroC = c.Entier();
        // contains is tested first because operator[] would insert an empty entry for an unknown
        // number, and an insertion could move the entries and leave the first pointer dangling.
        Importee* debit = importees_.contains(numeroD) ? &importees_[numeroD] : nullptr;
        Importee* credit = importees_.contains(numeroC) ? &importees_[numeroC] : nullptr;
        if (!debit || !credit) {
            Ignore(QStringLiteral("virement ignoré, aucune opération importée n'a le numéro %1.")
                       .arg(debit ? numeroC : numeroD));
            return;
        }
        if (debit->sens != kSensDebit) {
            Ignore(QStringLiteral("virement ignoré, l'opération %1 n'est pas un débit.").arg(numeroD));
            return;
        }
        // A transfer's rows carry no splits.
        for (Importee* cote : {debit, credit}) {
            // Both deletions find the split set through Ecri.Ventil, so they must come before the
            // update that sets it to 0.
            base_.ExecSQL(
                QStringLiteral("DELETE FROM Ventildv WHERE Ventil IN (SELECT Ventil FROM Ecri WHERE Code "
                               "= ? AND Ventil > 0)"),
                {cote->code});
            base_.ExecSQL(
                QStringLiteral("DELETE FROM Ventil WHERE Code IN (SELECT Ventil FROM Ecri WHERE Code = ? "
                               "AND Ventil > 0)"),
                {cote->code});
            base_.ExecSQL(QStringLiteral("UPDATE Ecri SET Type = ?, Ventil = 0, Nrventil = 0 WHERE Code = ?"),
                          {kTypeVirement, cote->code});
            cote->type = kTypeVirement;
        }
        base_.ExecSQL(QStringLiteral("INSERT INTO Viremnt(EcriD, EcriC) VALUES(?, ?)"),
                      {debit->code, credit->code});
        debitsDeCredit_.insert(credit->code, debit->code);
    }

    // The operation a planned operation or a model is made from: the row of the number, or the debit
    // of the transfer whose credit it is.
    const Importee* Gabarit(int numero, int& codeEcri) {
        const Importee* ligne = Resout(numero);
        if (!ligne) {
            Ignore(QStringLiteral("ligne ignorée, aucune opération importée n'a le numéro %1.").arg(numero));
            return nullptr;
        }
        codeEcri = ligne->code;
        // When the file names the credit row, the debit's code is used: with debit 107 and credit
        // 108 paired, the number of either gives 107. The entry returned stays that of the number
        // named, and Planning takes its date from there.
        if (ligne->type == kTypeVirement && ligne->sens == kSensCredit)
            codeEcri = debitsDeCredit_.value(ligne->code, ligne->code);
        return ligne;
    }

    void Planning(Champs& c, int& numero) {
        c.Saute(1);
        const QString lib = c.Texte();
        int periode = c.Entier();
        if (periode >= 9)
            periode = 0;
        int codeEcri = 0;
        const Importee* ligne = Gabarit(c.Entier(), codeEcri);
        if (!ligne)
            return;
        // The abbreviation is a running number that advances only for rows inserted, so skipped
        // lines leave no gap.
        base_.ExecSQL(
            QStringLiteral("INSERT INTO Echeanc(Code, Lib, Abrev, Ecri, Etat, Period, Dtech, EcriSai) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, 0)"),
            {w_NouvCodeEcheanc(), lib, QString::number(++numero), codeEcri, kEchFuture, periode, ligne->dt});
    }

    void Modele(Champs& c, int& numero) {
        const QString lib = c.Texte();
        int codeEcri = 0;
        if (!Gabarit(c.Entier(), codeEcri))
            return;
        base_.ExecSQL(QStringLiteral("INSERT INTO Modele(Code, Lib, Abrev, Ecri) VALUES(?, ?, ?, ?)"),
                      {w_NouvCodeModele(), lib, QString::number(++numero), codeEcri});
    }

    db::Database& base_;
    Lecteur& lecteur_;
    QString devise_;
    QHash<QString, int> codesRubLib_;   // upper-cased label -> code
    QHash<QString, int> codesRubAbrev_; // upper-cased abbreviation -> code of the first
    QHash<QString, int> codesCpte_;     // version-3 number -> code of the first
    QHash<int, Importee> importees_;    // version-3 number -> the first operation of that number
    QHash<int, int> debitsDeCredit_;    // transfer credit -> its debit
    int compteInconnu_ = 0;
};

// The new dossier's folder, the dossier record filled from the dossier line; empty when it could
// not be made.
QString CreeDossierV3(Champs& c) {
    // Each field goes into its own variable because the order in which a call evaluates its
    // arguments is not fixed; reading them inside the call could mix them up.
    const QString nom = c.Texte();
    const QString prenom = c.Texte();
    const QString adr1 = c.Texte(), adr2 = c.Texte(), cp = c.Texte(), ville = c.Texte(), tel = c.Texte();
    MotPasseMaitre = MotPasseTables1();
    return w_CreeDossier(nom, prenom, prenom + u' ' + nom, adr1, adr2, QString(), cp, ville, tel,
                         QStringLiteral("FRF"), QString(), CopiesDossier{});
}

} // namespace

void w_ImporteDossierV3(const QString& Fichier, QString& Dossier, QStringList* Ignorees) {
    const SablierActif sablier;
    Dossier.clear();
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        return;
    const QByteArray contenu = fichier.readAll();
    fichier.close();

    // Progress runs in blocks of 128 bytes, the unit of Lecteur::Blocs: a file of 12800 bytes
    // gives 100.
    OuvreWaitDlg(NomApplication(), QStringLiteral("Importation des données en cours..."),
                 static_cast<int>(contenu.size() / 128));
    // Closes the wait window on the early returns and on errors; the normal end dismisses the
    // guard and closes the window itself, before the warning box appears.
    auto fermeture = qScopeGuard([&] {
        PositionWaitDlg(static_cast<int>(contenu.size() / 128));
        FermeWaitDlg();
    });
    MessageWaitDlg(QStringLiteral("Création du dossier..."));
    Lecteur lecteur(contenu);
    QString ligne;
    const bool apresMagique = lecteur.Suivante(ligne);
    // The text is tested rather than the result, so a file that holds this one line alone passes
    // here and ends without a message at the next test.
    if (ligne != kMagique) {
        MsgErreurFmt(FenetrePrincipale(), QStringLiteral("Le format du fichier '%s' n'est pas reconnu"),
                     {QDir::toNativeSeparators(Fichier)});
        return;
    }
    if (!apresMagique || !lecteur.Suivante(ligne) || ligne != QLatin1String("#Dossier") ||
        !lecteur.Suivante(ligne))
        return;
    Champs champsDossier(ligne);
    const QString rep = CreeDossierV3(champsDossier);
    if (rep.isEmpty())
        return;

    w_OuvreDossier(rep, true);
    bool complet = false;
    QStringList ignorees;
    try {
        MessageWaitDlg(QStringLiteral("Importation des données en cours..."));
        // If an exception leaves this block, the transaction is destroyed before the handler runs,
        // so the rollback comes before the dossier is closed.
        db::Transaction transaction(dmDossier->dbLedgora());
        Import import(dmDossier->dbLedgora(), lecteur);
        complet = import.Sections();
        ignorees = import.ignorees;
        // The first opening upgrades the dossier from this layout.
        TableDossier& t = dmDossier->tDossier;
        t.Edit();
        t.Ver->SetAsString(QStringLiteral("04.50"));
        t.Post();
        // Reached for an incomplete file too: the sections read are committed, and complet only
        // decides whether Dossier receives the folder.
        transaction.Commit();
        PositionWaitDlg(lecteur.Blocs());
        QThread::msleep(1000);
    } catch (...) {
        try {
            w_FermeDossier();
        } catch (...) {
            // The import's own error is the one that passes on.
        }
        // The inner handler has ended by now, so this rethrows the import's error and not one
        // raised by closing.
        throw;
    }
    w_FermeDossier();
    fermeture.dismiss();
    PositionWaitDlg(static_cast<int>(contenu.size() / 128));
    FermeWaitDlg();
    if (Ignorees)
        *Ignorees = ignorees;
    if (!ignorees.isEmpty())
        MsgAvertissement(FenetrePrincipale(),
                         QStringLiteral("Ces lignes du fichier '%1' n'ont pas été importées :\n%2")
                             .arg(QDir::toNativeSeparators(Fichier), ignorees.join(u'\n')));
    if (complet)
        Dossier = rep;
}
