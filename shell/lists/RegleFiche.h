#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace db {
class DataSet;
class Database;
} // namespace db

namespace dbui {
class DataSource;
}

// The record found by a duplicate search: its identity (the value of the window's identity field)
// and the label that the refusal names.
struct TFicheTrouvee {
    QVariant Identite;
    QString Libelle;
};

// Runs a user's action: an error is shown in the error box over the window, the silent abort is
// not. False when the action did not end normally.
bool ExecuteAction(QWidget& Fenetre, const std::function<void()>& Action);

using TRecherche = std::function<std::optional<TFicheTrouvee>(const QString& Valeur)>;

// A finder of a record library as a duplicate search: after a successful search, TableLib() is on
// the record found.
TRecherche RechercheDans(std::function<bool(const QString&)> Recherche,
                         std::function<db::DataSet&()> TableLib,
                         const QString& ChampLibelle = QStringLiteral("Lib"),
                         const QString& ChampIdentite = QStringLiteral("Code"));

// A field that a save trims and requires.
struct TChampObligatoire {
    QString Champ;
    QString Message;
    QWidget* Controle = nullptr;
};

// A field whose value another record may not hold. The test runs only when the value changed since
// editing began, and a record that the search finds is a duplicate only when it is not the edited
// record itself (so a change of case alone is accepted). Message: "%s" the value, and a second "%s"
// the found record's label when AvecLibelle.
struct TTestDoublon {
    QString Champ;
    TRecherche Cherche;
    QString Message;
    bool AvecLibelle = false;
    QWidget* Controle = nullptr;
};

// The editing discipline of a reference-list window over one dataset:
// - OK and Annuler are enabled exactly while a change is pending (Edit or Insert);
// - leaving the record (ConfirmeModif) asks the pending-change question: Yes saves (a refused save
//   abandons the caller's action), No cancels, Cancel shows the first page, focuses the label
//   control and abandons;
// - a save trims and requires its fields, refuses duplicates, gives a new record its code from its
//   counter, and runs the linked writes in the same transaction as the record; what the window shows
//   of the save (a tree, a list of labels) changes after the commit only;
// - a delete cancels a new record, else confirms, asks the in-use guard and deletes.
// A refusal shows its message (MsgErreur), the first page, focuses its control and throws
// base::EAbort. Errors of the database pass to the caller.
class TRegleFiche : public QObject {
    Q_OBJECT
public:
    // The window shows the messages (it or the dataset may go first); ChampIdentite names the field that
    // identifies a record ("Code").
    TRegleFiche(QWidget& Fenetre, db::DataSet& Table, QString ChampIdentite = QStringLiteral("Code"));
    ~TRegleFiche() override;

    // The buttons that follow the pending state, and the data source whose typed text a save writes
    // first (optional).
    void DefinitBoutons(QAbstractButton* bOK, QAbstractButton* bAnnuler);
    void DefinitSource(dbui::DataSource* Source);

    // Configuration.
    QString QuestionNouveau; // pending-change question while inserting
    QString QuestionModif;   // while editing
    QString ChampLibelle = QStringLiteral("Lib");
    QWidget* ControleLibelle = nullptr; // focused by Cancel and by default on refusals
    QList<TChampObligatoire> Obligatoires;
    QList<TTestDoublon> Doublons;
    // Further checks (refusing through Refuse): before the duplicate tests, and after them.
    std::function<void()> VerifieAvantDoublons;
    std::function<void()> VerifieAussi;
    // The counter of a new record's code; empty: the code is typed.
    std::function<int(int Force)> NouveauCode;
    // New-record defaults (fields of the dataset in Insert state).
    std::function<void()> ValeursNouvelles;
    // Writes that belong to the save of the record, run after it inside the same transaction.
    std::function<void(bool Nouveau)> EcrituresLiees;
    // What the window shows of a successful save, after the commit; and of a failed write, after
    // the rollback (the error then passes on).
    std::function<void(bool Nouveau)> ApresEnregistrement;
    std::function<void()> ApresEchec;
    // Shows the first page of the window before a refusal or after Cancel.
    std::function<void()> MontrePageGenerale;
    // Delete: the question ("%s" the label), the in-use guard (a refusal message, empty: allowed),
    // the deletion itself (default: the dataset's Delete) and what the window shows after it.
    QString QuestionSuppression;
    std::function<QString()> RefusSuppression;
    std::function<void()> Suppression;
    std::function<void()> ApresSuppression;
    // The pending-change question (yes/no/cancel box by default); tests answer it.
    std::function<int(QWidget* Fenetre, const QString& Texte)> Demande;

    // An existing record may not be edited (the choosers): any Edit is refused silently.
    bool EditionInterdite = false;

    db::DataSet& Table() const { return table_; }
    bool ModifEnCours() const;
    // The value a field had when editing began (empty for a new record).
    QString Ancienne(const QString& Champ) const { return anciennes_.value(Champ).toString(); }

    // The pending-change question; false when the caller must abandon.
    bool ConfirmeModif();
    // Saves the pending change; base::EAbort after a refusal.
    void Enregistre();
    void Annule();
    // The delete rule; false when nothing was deleted.
    bool Supprime();
    // Entering the view (a list of the records), by the keyboard or by a click, first asks the
    // pending-change question; a Cancel keeps the user in the record.
    void SurveilleListe(QAbstractItemView* Vue);

    // Shows the message, the first page, focuses the control and throws base::EAbort.
    [[noreturn]] void Refuse(const QString& Message, QWidget* Controle);
    [[noreturn]] void RefuseFmt(const QString& Format, const QVariantList& Args, QWidget* Controle);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Valide();
    void AttribueCode();
    QVariantMap Saisie() const;
    void Reprend(bool nouveau, const QVariantMap& saisie);
    void MajBoutons();
    db::Database* Base() const;

    QWidget& fenetre_;
    db::DataSet& table_;
    QPointer<db::DataSet> garde_; // null once the dataset is gone
    QString champIdentite_;
    QPointer<dbui::DataSource> source_;
    QPointer<QAbstractButton> bOK_;
    QPointer<QAbstractButton> bAnnuler_;
    QVariantMap anciennes_;
    QVariant identite_; // of the record being edited; Null for a new one
    QPointer<QAbstractItemView> liste_;
};
