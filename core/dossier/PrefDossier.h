#pragma once

#include <QString>

#include <array>
#include <cstddef>

// Defaults of the bank-statement import.
struct TPrefDossierTelematique {
    qint32 EcartDt = 0;    // tolerance in days when matching
    QString Repertoire;    // default folder
    QString SeparDecimal;  // empty: the regional settings
    QString SeparMilliers; // empty: the regional settings
    QString FormatDate;    // empty: the regional settings
};

// The sound files of the seven events, indexed 1 to 7 (1 operation validated, 2 dialog shown, 3 tab
// changed, 4 operation deleted, 5 operation reconciled, 6 operation cancelled, 7 pop-up window).
// Names are relative to the program folder; an empty name means no sound.
class TSonsDossier {
public:
    static constexpr int NbSons = 7;
    // std::out_of_range outside 1..7.
    QString& operator[](int Index);
    const QString& operator[](int Index) const;

private:
    static std::size_t Position(int Index);
    std::array<QString, NbSons> fichiers_;
};

// The preferences of the open dossier, one field per key of the parameter store. A new object holds
// the defaults. Colours are 32-bit values with red in the low byte.
class TPrefDossier {
public:
    TPrefDossier();

    // Loads every key (the default for a key that is not stored), then saves them all, so that every
    // key is stored from the first load on. A stored boolean other than 1.0 reads false; a stored
    // number is truncated (ECHEANC_NBJOURS rounded) and kept within the field's range.
    void Charge();
    // Saves every key in one unit of work (inside the caller's transaction when one is open).
    // Descriptions already stored are kept.
    void Enregistre();

    qint32 CodeCpteDef{};
    bool AffContrevaleur{};
    bool ListeRubAffCat{};
    bool ListeRubToutDev{};
    qint32 BandeauCoulFond{};
    qint32 BandeauCoulFondTitre{};
    qint32 BandeauCoulTitre{};
    bool CompComp{};
    qint16 CompTaux{}; // zip level, 0 to 9
    bool SvgRappelAuto{};
    qint32 SvgNbJours{};
    qint32 ChqFormat{}; // digits of automatic cheque numbers; negative: "Chèque" in front
    bool CpteFormatFr{};
    bool SaiAnnee{};
    bool SaiCatRub{};
    bool SaiEcriNul{};
    bool SaiConfSuppr{};
    bool SaiVerrRappr{};
    bool SaiRechOperTiers{};
    bool GestCptesColCodeBqe{};
    bool GestCptesColGuichetBqe{};
    bool GestCptesColCleRib{};
    bool GestCptesColNumCpte{};
    bool GestCptesColNomBqe{};
    bool GestCptesColDvise{};
    bool GestCptesColNbOper{};
    bool GestCptesColEuros{};
    bool GestCptesColSoldeDiff{};
    bool GestCptesAffCptesVerr{};
    bool LCptesMono{};
    bool LCptesMultiCptes{};
    bool LCptesOuvertureAuto{};
    bool LCptesColPaimnt{};
    bool LCptesColTiers{};
    bool LCptesColRub{};
    bool LCptesColNr{};
    bool LCptesColDtVal{};
    bool LCptesColEuros{};
    bool EcheancColPaimnt{};
    bool EcheancColTiers{};
    bool EcheancColRub{};
    bool EcheancColPeriod{};
    bool EcheancColLib{};
    bool EcheancColEuros{};
    bool EcheancRappel{};
    qint32 EcheancNbJours{};
    bool EcheancAffEchSai{};
    qint32 EcheancRappelOpt{};
    bool EcheancOuvertureAuto{};
    bool GestPortefTypeVar{}; // true: variation type 2, false: type 1
    bool GestPortefColCodeBqe{};
    bool GestPortefColGuichetBqe{};
    bool GestPortefColNomBqe{};
    bool GestPortefColNbOper{};
    bool GestPortefColCodeBourse{};
    bool GestPortefColType{};
    bool GestPortefColDvise{};
    bool GestPortefColQteTot{};
    bool GestPortefColDernCours{};
    bool GestPortefColMtActuel{};
    bool GestPortefColMtHaut{};
    bool GestPortefColMtBas{};
    bool GestPortefColVarVal{};
    bool GestPortefColVarPourc{};
    bool GestPortefColVarIndic{};
    bool AideMemRappel{};
    TPrefDossierTelematique Telematique;
    bool SonActiver{};
    TSonsDossier Sons;
    bool RechDate{};
    bool RechPaiement{};
    bool RechTiers{};
    bool RechDebit{};
    bool RechCredit{};
    bool RechNature{};
    bool RechEchLib{};
    quint8 RechDirection{};
    bool RechDiffMinMaj{};
    bool AffMdiMaximisees{};
    qint32 EtatGraphiqueCoulFond{};
};
