#pragma once

#include "Anc.h"

#include <QString>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

// The memory of the machine that is available to programs, from the text of /proc/meminfo: in
// kilobytes and as a percentage of the total; empty when the text does not give both.
struct TMemoireDisponible {
    qint64 Ko = 0;
    int PourcentLibre = 0;
};
std::optional<TMemoireDisponible> MemoireDisponible(const QString& meminfo);

// "Version 6.05d  (6.05.04.12)": the release is shown as a letter (1 "a", 2 "b"...; none for 0) and
// a minor number below 10 with two digits.
QString TexteVersion(int majeure, int mineure, int version, int construction);

// The base about box: the product's version (the build's), the system, and the available memory.
class TfAbout : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    QLabel* lProductName;
    QLabel* lProductVersion;
    QLabel* lProductRights;
    QLabel* PhysMem;
    QLabel* FreeRes;
    QLabel* lOSVersion;
    QLabel* iLogoSoc;
    QPushButton* bOK;

protected:
    // The grid the derived box adds its lines to, after the base's.
    QGridLayout* Grille() const { return grille_; }

private:
    QGridLayout* grille_;
};

// The program's about box: the base's, with the web site and support address of "Ledgora.web" and
// the credits of the libraries the program is built on.
class TfApropos : public TfAbout {
    Q_OBJECT
public:
    explicit TfApropos(QWidget* parent = nullptr);

    QLabel* lURL;
    QLabel* lMail;
    QLabel* lCredits;
};
