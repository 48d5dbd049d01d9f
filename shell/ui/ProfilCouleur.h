#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class TKlevDBGrid;

// The appearance of the grids of one window. Colours are 32-bit values with red in the low byte,
// green in the next and blue in the third. The members hold the defaults of a profile that was
// never stored.
struct TProfilCouleur {
    QString Modele;                // the colour model it came from; empty when none
    qint32 CoulFond1 = 0xFFFFFF;   // background of odd rows
    qint32 CoulFond2 = 0xE0F8E0;   // background of even rows
    qint32 CoulLignes = 0;         // grid lines
    qint32 CoulEntetes = 0xC0C0C0; // title cells
    QString TextePolice = QStringLiteral("Tahoma");
    qint32 TexteTaille = 8; // points
    qint32 TexteCoul = 0;
    bool TexteAttrGras = false;
    bool TexteAttrItalique = false;
    bool SeparCol = true;    // lines between columns
    bool SeparLig = false;   // lines between rows
    bool Indicateur = false; // current-row indicator
    bool Ctl3D = true;       // raised look

    bool operator==(const TProfilCouleur&) const = default;
};

// The colour of a stored value (the byte above blue is not part of it).
QColor CouleurQt(qint32 Couleur);

// Writes the fourteen keys, named as the members, in the members' order, into the section of the
// INI file (created when missing): texts as they are, numbers in decimal, booleans as "1" or "0".
// Throws base::Exception when the file cannot be written.
void EcritProfilCouleur(const QString& Fichier, const QString& Section, const TProfilCouleur& Profil);
// Reads the fourteen keys into Profil, each missing key giving its default. Returns whether the file
// exists and could be read; otherwise Profil holds the defaults.
bool LitProfilCouleur(const QString& Fichier, const QString& Section, TProfilCouleur& Profil);
// Whether the profile still equals the section "Description" of the colour model file: never when
// its Modele is empty or the file cannot be read; Modele itself is not compared.
bool ProfilConformeModele(const TProfilCouleur& Profil, const QString& FichierModele);
// Gives the grid the profile's colours, font (bold and italic set or cleared, its other styles
// kept), look and line and indicator options (its other options kept).
void AppliqueProfilCouleur(TKlevDBGrid& Grille, const TProfilCouleur& Profil);
