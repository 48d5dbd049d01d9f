/*
 * Lists the binders by position and lets the user edit, move and delete them. The positions in Nr
 * are kept as 1..n: a new binder takes the number after the last, Deplace swaps the numbers of two
 * neighbours, and a deletion numbers the remaining binders again. Moves and deletions are written
 * to the Classeur table in SQL, past tClasseur, so each is followed by a refresh of what the grid
 * shows. FormShow creates dmClasseur first because the duplicate checks search its table.
 */
#include "ListeClasseur.h"

#include "LdgrRes.h"
#include "data/DmClasseur.h"
#include "db/Database.h"
#include "dbui/DBControls.h"
#include "libs/LibClasseur.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kImageHaut = 92, kImageBas = 93;

QToolButton* BoutonDeplacement(QWidget* parent, const char* nom, int image, const QString& nomAccessible) {
    auto* bouton = new QToolButton(parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    // Without the resource module the button simply has no icon; the tooltip and accessible name
    // still tell what it does.
    if (const TdmLdgrRes* ressources = dmLdgrRes())
        bouton->setIcon(ressources->ilBoutons.value(image));
    bouton->setAccessibleName(nomAccessible);
    bouton->setToolTip(nomAccessible);
    return bouton;
}

} // namespace

TfListeClasseur::TfListeClasseur(QWidget* parent)
    : TfListeFiche(parent, false, QStringLiteral("Classeurs de comptes"), QStringLiteral("Clsr_liste")) {
    setObjectName(QStringLiteral("fListeClasseur"));
    // Deplace takes the rows next to the current one as its neighbours, so the table has to stay
    // in Nr order.
    tClasseur.SetIndexName(QStringLiteral("I_Nr"));
    QWidget* general = AjoutePage("tsGeneral", QStringLiteral("Général"));
    QFormLayout* f = nullptr;
    Groupe(static_cast<QBoxLayout*>(general->layout()), QStringLiteral("Description"), f);
    dbeLib = Saisie(f, "dbeLib", QStringLiteral("&Libellé du classeur"), QStringLiteral("Lib"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("&Abréviation:"), QStringLiteral("Abrev"), true);
    static_cast<QBoxLayout*>(general->layout())->addStretch();
    QWidget* notes = AjoutePage("tsNotes", QStringLiteral("Notes"));
    Memo(static_cast<QBoxLayout*>(notes->layout()), "dbmRmq", QStringLiteral("Rmq"));
    LieTable(tClasseur, QStringLiteral("sdbgClasseur"), QStringLiteral("Lib"), dbeLib);

    bbPrec = BoutonDeplacement(this, "bbPrec", kImageHaut, QStringLiteral("Monter le classeur"));
    bbSuiv = BoutonDeplacement(this, "bbSuiv", kImageBas, QStringLiteral("Descendre le classeur"));
    auto* fleches = new QVBoxLayout;
    fleches->addStretch();
    fleches->addWidget(bbPrec);
    fleches->addWidget(bbSuiv);
    fleches->addStretch();
    Corps()->insertLayout(1, fleches);
    connect(bbPrec, &QToolButton::clicked, this, [this] { Protege([this] { Deplace(-1); }); });
    connect(bbSuiv, &QToolButton::clicked, this, [this] { Protege([this] { Deplace(1); }); });

    TRegleFiche& regle = Regle();
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer ce nouveau classeur ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à ce classeur ?");
    regle.Obligatoires = {
        {QStringLiteral("Lib"), QStringLiteral("Le nom du classeur est obligatoire"), dbeLib},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation du classeur est obligatoire"), dbeAbrev}};
    const auto tableLib = []() -> db::DataSet& { return dmClasseur->tClasseur; };
    regle.Doublons = {
        {QStringLiteral("Lib"), RechercheDans(w_RechClasseurLib, tableLib),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour un autre classeur"), false, dbeLib},
        {QStringLiteral("Abrev"), RechercheDans(w_RechClasseurAbrev, tableLib),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour le classeur '%s'."), true, dbeAbrev}};
    regle.NouveauCode = w_NouvCodeClasseur;
    // Puts the new binder at the end: a RecordCount() of 4 gives it position 5.
    regle.ValeursNouvelles = [this] { tClasseur.Nr->SetAsInteger(tClasseur.RecordCount() + 1); };
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression du classeur '%s' ?");
    regle.RefusSuppression = [this]() -> QString {
        if (w_ClasseurUtilise(tClasseur.Code->AsInteger()) < 0)
            return QStringLiteral(
                       "Le classeur '%1' a déjà été affecté à un compte. Il ne peut pas être supprimé.")
                .arg(tClasseur.Lib->AsString());
        return {};
    };
    // A plain delete would leave a gap in the positions, so the window supplies its own deletion.
    regle.Suppression = [this] { SupprimeEtRenumerote(); };
}

TfListeClasseur::~TfListeClasseur() {
    tClasseur.Close();
}

void TfListeClasseur::FormShow() {
    CreeDmClasseur();
    TfListeFiche::FormShow();
}

void TfListeClasseur::Deplace(int Sens) {
    // A pending edit is settled first, since the move writes to the database directly and then
    // refreshes the table. A refusal leaves the order as it was.
    if (!ConfirmeModif())
        return;
    const int ligne = tClasseur.CurrentRow();
    const int voisine = ligne + Sens;
    // Rows count from 0. With 3 binders, moving row 2 down gives voisine = 3 and moving row 0 up
    // gives -1; both beep, as does a list without a current row.
    if (ligne < 0 || voisine < 0 || voisine >= tClasseur.RecordCount()) {
        QApplication::beep();
        return;
    }
    // The order of this list fixes the indexes below: at(0) is the Code, at(1) the Nr.
    const QList<db::Field*> champs{&*tClasseur.Code, &*tClasseur.Nr};
    const QVariantList courant = tClasseur.RowValues(ligne, champs);
    const QVariantList autre = tClasseur.RowValues(voisine, champs);
    db::Database& base = tClasseur.GetDatabase();
    {
        db::Transaction transaction(base);
        const QString ecrit = QStringLiteral("update Classeur set Nr = ? where Code = ?");
        // If Code 7 has Nr 2 and Code 9 has Nr 3, the first update gives 7 the Nr 3 and the second
        // gives 9 the Nr 2. Both binders hold Nr 3 in between, hence the single commit after the
        // pair. The old numbers come from the copies read above, not from the rows being changed.
        base.ExecSQL(ecrit, {autre.at(1), courant.at(0)});
        base.ExecSQL(ecrit, {courant.at(1), autre.at(0)});
        transaction.Commit();
    }
    tClasseur.Refresh();
    // The moved binder now stands on another row, so it is found again by Code; its old row number
    // would select the neighbour.
    tClasseur.Locate(QStringLiteral("Code"), {courant.at(0)});
}

// The binder goes and the others take the positions 1..n again, in one transaction.
void TfListeClasseur::SupprimeEtRenumerote() {
    db::Database& base = tClasseur.GetDatabase();
    // Read before the deletion, because after the refresh the cursor stands on another binder or
    // on none.
    const int code = tClasseur.Code->AsInteger();
    db::Transaction transaction(base);
    base.ExecSQL(QStringLiteral("delete from Classeur where Code = ?"), {code});
    QList<QVariant> codes;
    // Refreshing inside the transaction drops the deleted row while the others keep their old
    // order, which the new numbers must follow.
    tClasseur.Refresh();
    for (int ligne = 0; ligne < tClasseur.RecordCount(); ++ligne)
        codes << tClasseur.RowValues(ligne, {&*tClasseur.Code}).at(0);
    // If codes 5, 8, 2, 6 hold positions 1 to 4 and 8 is deleted, codes is 5, 2, 6 and they get 1,
    // 2, 3. The list is complete before the first update, so changing Nr can't disturb the reading
    // by row.
    for (int rang = 0; rang < codes.size(); ++rang)
        base.ExecSQL(QStringLiteral("update Classeur set Nr = ? where Code = ?"), {rang + 1, codes.at(rang)});
    transaction.Commit();
    tClasseur.Refresh();
}
