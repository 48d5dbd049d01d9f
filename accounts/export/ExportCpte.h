#pragma once

#include "Anc.h"

#include <QDate>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSaveFile;
class TKlevDateEdit;

// The export of one account's register operations over an optional period. The file is written
// through a temporary file renamed over the old one at the end, so a failure leaves the old file as
// it was. Dates follow the chosen pattern (DD, MM, YY, YYYY, "/" and "-" as written), numbers the
// chosen decimal separator; texts are UTF-8, lines end with CR LF.
class TfAncExportCpte : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAncExportCpte(QWidget* parent, const QString& Titre, const QString& TitreFichier,
                             const QString& Filtre, const QString& Extension, const QString& PageAide);

    int CodeCpte = 0;
    std::optional<QDate> DateDeb;
    std::optional<QDate> DateFin;

    QComboBox* cbCpte;
    QComboBox* cbPeriode;
    TKlevDateEdit* sdeDateDeb;
    TKlevDateEdit* sdeDateFin;
    QLineEdit* eNomfic;
    QPushButton* bParcourir;
    QComboBox* cbSeparDec;
    QComboBox* cbFormatDate;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    void FormShow();
    void cbCpteExit();
    void cbPeriodeChange();
    void bOKClick();
    // True when the file was written.
    bool ExporteOperations();

    // One operation as the writers receive it.
    struct Operation {
        int Code = 0;
        int Cpte = 0;
        int Nr = 0;
        QDate Dt;
        QString Type, Etat, Devise, Sens;
        double Mt = 0;
        QString Paimnt, Tiers, Nature;
        std::optional<QDate> DtPoint, DtDeb;
    };

protected:
    virtual void EcritEntete() {}
    virtual void EcritOperation(const Operation&) {}
    virtual void EcritFin() {}
    // Checks of the subclass at OK; false after the error box.
    virtual bool VerifieOptions() { return true; }

    // Writes one line (CR LF added).
    void EcritLigne(const QString& Ligne);
    QString Date(const QDate& Dt) const;
    QString Date(const std::optional<QDate>& Dt) const;
    QString Nombre(double Valeur) const;
    // The text before the first line end.
    static QString PremiereLigne(const QString& Texte);
    // The grid of the dialog's fields, for a subclass's own.
    class QGridLayout* GrilleFichier;

    void showEvent(QShowEvent* evenement) override;

private:
    QString titreFichier_;
    QString filtre_;
    QString extension_;
    QSaveFile* fichier_ = nullptr;
    QChar separDec_;
    QString formatDate_;
    bool montre_ = false;
};

class TfExportCpteQif : public TfAncExportCpte {
    Q_OBJECT
public:
    explicit TfExportCpteQif(QWidget* parent = nullptr);

protected:
    void EcritEntete() override;
    void EcritOperation(const Operation& Oper) override;
};

class TfExportCpteCSV : public TfAncExportCpte {
    Q_OBJECT
public:
    explicit TfExportCpteCSV(QWidget* parent = nullptr);

    QComboBox* cbSeparChp;

protected:
    void EcritOperation(const Operation& Oper) override;
    bool VerifieOptions() override;
};

class TfExportCpteHtml : public TfAncExportCpte {
    Q_OBJECT
public:
    explicit TfExportCpteHtml(QWidget* parent = nullptr);

protected:
    void EcritEntete() override;
    void EcritOperation(const Operation& Oper) override;
    void EcritFin() override;
};
