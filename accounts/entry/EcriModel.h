#pragma once

#include "AncEcri.h"

#include <functional>
#include <utility>

class QLineEdit;

// The editor of one operation model (TEcriModel): its label and abbreviation, unique among the
// models, above the operation's fields. It always closes after a save.
class TfEcriModel : public TfAncEcri {
    Q_OBJECT
public:
    explicit TfEcriModel(QWidget* parent = nullptr);

    int CodeModele = 0;      // the model to edit (0: a new one)
    bool DepuisOper = false; // the new model is made from the register operation CodeEcri
    QString LibOrig;
    QString AbrevOrig;

    QLineEdit* eLibModel;
    QLineEdit* eAbrevModel;

    void FormShow() override;
    // The Modele code of the model saved (0 before a save).
    int CodeModeleEnreg() const;

protected:
    std::unique_ptr<TEcri> ClasseEcri(int Code) const override;
    void AfficheEcri(bool Garde) override;
    void RecupereEcri() override;
    void ControleSaisie() override;
    QString SujetAide() const override;
    void EnregistreEcri() override;
    bool ResteOuvert() const override;

private:
    bool enregistre_ = false;
};

// The uniqueness of a label and an abbreviation among the records of a list, the record being
// edited excepted: the finder leaves its table on the record found, whose code and label Trouve gives.
struct TDoublon {
    std::function<bool(const QString&)> Cherche;
    std::function<std::pair<int, QString>()> Trouve;
};
// Whether the text names another record than Code (0: a new record, which every match is).
bool EstDoublon(const TDoublon& Recherche, const QString& Texte, int Code);
