#pragma once

#include "Anc.h"

#include "report/Preview.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QWidget;

// What an entry of the report list stands for.
struct TInfoEtat {
    QString TypeEtat;    // "S" standard, "F" favourite, "U" the dossier's own report
    QString FichierEtat; // folder and file name
    QString Categorie;   // trimmed
};

// The template of a listed report for its quick preview: a standard report's in the program's
// "Etats" folder, a dossier report's in the dossier folder, a favourite's in the dossier folder when
// there, else in the program's. Empty when the name is not a bare file name.
QString GabaritApercuRapide(const QString& TypeEtat, const QString& NomFicFR);
// The quick preview of a report: the first page, kept as a PNG picture beside its template (the
// template's name, extension ".png") and made again when missing or older than the template or the
// definition. A picture that cannot be saved there is still returned. Null when the report cannot be
// laid out (no template, no module, unreadable data).
QImage ApercuRapide(const QString& FichierEtat, const QString& Gabarit);

// The report manager: the definition files of the program's "Etats" folder (read-only), the dossier's
// favourites and the dossier's own reports, by category, with a quick preview of the selected one;
// renames, moves, deletes them and changes a category's picture.
class TfGestEtat : public TfAncModale {
    Q_OBJECT
public:
    explicit TfGestEtat(QWidget* Proprietaire);

    // In: the caller's current report and its category; out after OK: the chosen report.
    QString FichierEtat;
    QString Categorie;

    // Source 1: standard reports, 2: favourites, 3: the dossier's reports; below 1: the three.
    void InitCategories(int Source, bool Vider);
    void InitDetails(int Source, const QString& Categorie, bool Vider);
    void ViderDetails();
    void AfficheStatut(const QString& TypeEtat, const QString& Chemin);
    // Writes the picture into every file of the folder with the extension whose stored category is
    // exactly the given one.
    static void MajIconeCategorie(const QString& Dossier, const QString& Extension, int Icone,
                                  const QString& Categorie);

    void accept() override;
    void done(int resultat) override;

    // Commands.
    void Proprietes();
    void Supprime();
    void ChangeIconeCategorie();

    TInfoEtat InfoEtat(const QListWidgetItem* item) const;
    QListWidgetItem* EtatSelectionne() const;
    QListWidgetItem* CategorieSelectionnee() const;

    QComboBox* cbFiltre;
    QListWidget* lvCategories;
    QListWidget* lvDetails;
    QCheckBox* cbApercu;
    QWidget* pApercuRapide;
    QToolButton* tbxZoomPageEntiere;
    QToolButton* tbxZoomLargeurPage;
    QToolButton* tbxZoomDeuxPages;
    report::Preview* frxpApercuRapide;
    QLabel* pApercuNonDisponible;
    QStackedWidget* pileApercu;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;
    QPushButton* bProprietes;
    QPushButton* bSupprimer;
    QLabel* sbType;
    QLabel* sbChemin;
    QMenu* tbpmCategories;
    QAction* tbiCategorieChangerIcone;
    QSplitter* sGestEtats;
    QSplitter* sApercuRapide;
    QStringList CategoriesStandard;

protected:
    void showEvent(QShowEvent* evenement) override;
    // The wheel over the quick preview scrolls it by 10 pixels a step.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void selectionCategorie();
    void selectionEtat();
    void montreApercu(const QImage& image);
    void cacheApercu();
    void appliqueZoom();
    void majBoutons();
    void enregistreDisposition();
    void litDisposition();
};
