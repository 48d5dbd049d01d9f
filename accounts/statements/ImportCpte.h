#pragma once

#include "Anc.h"
#include "ofx/OFXReader.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The direct import of a statement file: every line loaded becomes a new operation of the chosen
// account, all or nothing. Files already imported are spotted by their lines' date, direction and
// amount, and imported again only when the user asks.
class TfImportCpte : public TfAncModale {
    Q_OBJECT
public:
    explicit TfImportCpte(QWidget* parent);

    int CodeCpte = 0;
    QLineEdit* eNomfic;
    QPushButton* bParcourir;
    QPushButton* bOK;
    QPushButton* bAnnuler;
    QPushButton* bAide;

    // Runs the loader and returns its result, or -1 when a failure escapes it.
    virtual int ImporteFichier() = 0;
    virtual void FormShow() = 0;
    virtual void bOKClick() = 0;

protected:
    void showEvent(QShowEvent* evenement) override;
    // Refuses a locked account, asks the question, then imports; true when the dialog closed.
    bool Importe(const QString& question, const QVariantList& args);

private:
    bool montre_ = false;
};

class TfImportCpteQIF : public TfImportCpte {
    Q_OBJECT
public:
    explicit TfImportCpteQIF(QWidget* parent = nullptr);

    QString CodeDevise;
    QComboBox* cbCpte;
    QComboBox* cbDvse;
    QComboBox* cbSeparDec;
    QComboBox* cbSeparMilliers;
    QComboBox* cbFormatDate;
    QCheckBox* cbControleFormat;

    int ImporteFichier() override;
    void FormShow() override;
    void bOKClick() override;
    void cbCpteExit();
};

class TfImportCpteOFX : public TfImportCpte {
    Q_OBJECT
public:
    explicit TfImportCpteOFX(QWidget* parent = nullptr);

    QString Typimport;
    QComboBox* cbCpteSrce;
    QComboBox* cbCpteDest;
    ofx::TOFXReader ofxrImport;

    int ImporteFichier() override;
    void FormShow() override;
    void bOKClick() override;
    void eNomficChange();
    void cbCpteSrceChange();
};
