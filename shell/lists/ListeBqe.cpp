/*
 * Sets up the bank list on top of TfListeFiche: the constructor lays out a general page and a
 * notes page bound to the table, then gives the rule its required fields, duplicate checks, code
 * generator and questions. Adding, saving and deleting are left to the base window and that rule.
 * The table is opened by FormShow at the first display and closed by the destructor.
 */
#include "ListeBqe.h"

#include "data/DmBanque.h"
#include "dbui/DBControls.h"
#include "libs/LibBqe.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TfListeBqe::TfListeBqe(QWidget* parent)
    : TfListeFiche(parent, false, QStringLiteral("Banques"), QStringLiteral("Banq_liste")) {
    setObjectName(QStringLiteral("fListeBqe"));
    tBanque.SetIndexName(QStringLiteral("I_Nom"));
    QWidget* general = AjoutePage("tsGeneral", QStringLiteral("Général"));
    // The cast holds because AjoutePage gives its pages a QVBoxLayout.
    auto* page = static_cast<QBoxLayout*>(general->layout());
    QFormLayout* f = nullptr;
    Groupe(page, QStringLiteral("Coordonnées bancaires"), f);
    dbeNom = Saisie(f, "dbeNom", QStringLiteral("&Banque/Agence:"), QStringLiteral("Nom"));
    dbeAbrev = Saisie(f, "dbeAbrev", QStringLiteral("&Abreviation:"), QStringLiteral("Abrev"), true);
    Saisie(f, "dbeNum", QStringLiteral("&Numéro:"), QStringLiteral("Num"), true);
    Saisie(f, "dbeGuichet", QStringLiteral("&Guichet:"), QStringLiteral("Guichet"));
    // From here f is the form of this new group, so the fields that follow no longer go into the
    // previous one.
    Groupe(page, QStringLiteral("Domiciliation"), f);
    Saisie(f, "dbeAdr1", QStringLiteral("&Adresse:"), QStringLiteral("Adr1"));
    // The second and third address lines have no label of their own, so Saisie would leave them
    // without an accessible name; it is set by hand.
    Saisie(f, "dbeAdr2", QString(), QStringLiteral("Adr2"))
        ->setAccessibleName(QStringLiteral("Adresse, ligne 2"));
    Saisie(f, "dbeAdr3", QString(), QStringLiteral("Adr3"))
        ->setAccessibleName(QStringLiteral("Adresse, ligne 3"));
    Saisie(f, "dbeCp", QStringLiteral("&Code postal:"), QStringLiteral("Cp"));
    Saisie(f, "dbeVille", QStringLiteral("&Ville:"), QStringLiteral("Ville"), true);
    Saisie(f, "dbeTel", QStringLiteral("&Téléphone:"), QStringLiteral("Tel"));
    Groupe(page, QStringLiteral("International"), f);
    Saisie(f, "dbeIBAN", QStringLiteral("Préfixe &IBAN:"), QStringLiteral("IBAN"), true);
    Saisie(f, "dbeSWIFT", QStringLiteral("&SWIFT:"), QStringLiteral("SWIFT"), true);
    page->addStretch();
    QWidget* notes = AjoutePage("tsNotes", QStringLiteral("Notes"));
    Memo(static_cast<QBoxLayout*>(notes->layout()), "dbmRmq", QStringLiteral("Rmq"));
    // This has to follow the controls, since dbeNom is passed as the label's control, and precede
    // Regle(), which dereferences the rule made here.
    LieTable(tBanque, QStringLiteral("sdbgBqe"), QStringLiteral("Nom"), dbeNom);

    TRegleFiche& regle = Regle();
    regle.ChampLibelle = QStringLiteral("Nom");
    regle.QuestionNouveau = QStringLiteral("Voulez-vous enregistrer cette nouvelle banque ?");
    regle.QuestionModif =
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à cette banque ?");
    regle.Obligatoires = {
        {QStringLiteral("Nom"), QStringLiteral("Le nom de la banque est obligatoire"), dbeNom},
        {QStringLiteral("Abrev"), QStringLiteral("L'abréviation de la banque est obligatoire"), dbeAbrev}};
    // A function rather than a reference, because the constructor does not create dmBanque;
    // FormShow sees to that, so it is read only when a check runs. The searches use that module's
    // table and not the window's own tBanque, which holds the record being edited.
    const auto tableLib = []() -> db::DataSet& { return dmBanque->tBanque; };
    // A name clash shows only the name typed, whereas the abbreviation message has two places: the
    // abbreviation and the name of the bank that already uses it.
    regle.Doublons = {
        {QStringLiteral("Nom"), RechercheDans(w_RechBqeNom, tableLib, QStringLiteral("Nom")),
         QStringLiteral("Le libellé '%s' a déjà été utilisé pour une autre banque"), false, dbeNom},
        {QStringLiteral("Abrev"), RechercheDans(w_RechBqeAbrev, tableLib, QStringLiteral("Nom")),
         QStringLiteral("L'abréviation '%s' a déjà été utilisée pour la banque '%s'."), true, dbeAbrev}};
    regle.NouveauCode = w_NouvCodeBqe;
    regle.QuestionSuppression = QStringLiteral("Confirmez-vous la suppression de la banque '%s' ?");
}

TfListeBqe::~TfListeBqe() {
    tBanque.Close();
}

void TfListeBqe::FormShow() {
    // The data module has to be there before the base opens the list, as the duplicate checks read
    // its table.
    CreeDmBanque();
    TfListeFiche::FormShow();
}
