/*
 * Stores colour profiles in INI sections, reads them back and applies them to a grid. Writer and
 * reader each spell out the key names, so a key renamed on one side only would read back as its
 * default. Loading starts from a default profile, which also serves as the fallback for each key
 * and for a failed read. The comparison with a model goes through the same loader, and colours
 * stay 32-bit integers until they are applied to a grid.
 */
#include "ProfilCouleur.h"

#include "Outils.h"
#include "base/Errors.h"
#include "grid/KlevDBGrid.h"
#include "ini/IniFile.h"

#include <QFileInfo>

// Works on the unsigned value so that no sign bits enter the shifts: 0x0080FF gives red 255, green
// 128, blue 0, and -1 gives white.
QColor CouleurQt(qint32 Couleur) {
    const auto valeur = static_cast<quint32>(Couleur);
    return QColor(int(valeur & 0xFF), int((valeur >> 8) & 0xFF), int((valeur >> 16) & 0xFF));
}

void EcritProfilCouleur(const QString& Fichier, const QString& Section, const TProfilCouleur& Profil) {
    SablierActif sablier;
    ini::IniFile ini(Fichier);
    ini.WriteString(Section, QStringLiteral("Modele"), Profil.Modele);
    ini.WriteInteger(Section, QStringLiteral("CoulFond1"), Profil.CoulFond1);
    ini.WriteInteger(Section, QStringLiteral("CoulFond2"), Profil.CoulFond2);
    ini.WriteInteger(Section, QStringLiteral("CoulLignes"), Profil.CoulLignes);
    ini.WriteInteger(Section, QStringLiteral("CoulEntetes"), Profil.CoulEntetes);
    ini.WriteString(Section, QStringLiteral("TextePolice"), Profil.TextePolice);
    ini.WriteInteger(Section, QStringLiteral("TexteTaille"), Profil.TexteTaille);
    ini.WriteInteger(Section, QStringLiteral("TexteCoul"), Profil.TexteCoul);
    ini.WriteBool(Section, QStringLiteral("TexteAttrGras"), Profil.TexteAttrGras);
    ini.WriteBool(Section, QStringLiteral("TexteAttrItalique"), Profil.TexteAttrItalique);
    ini.WriteBool(Section, QStringLiteral("SeparCol"), Profil.SeparCol);
    ini.WriteBool(Section, QStringLiteral("SeparLig"), Profil.SeparLig);
    ini.WriteBool(Section, QStringLiteral("Indicateur"), Profil.Indicateur);
    ini.WriteBool(Section, QStringLiteral("Ctl3D"), Profil.Ctl3D);
    ini.UpdateFile();
}

bool LitProfilCouleur(const QString& Fichier, const QString& Section, TProfilCouleur& Profil) {
    SablierActif sablier;
    const TProfilCouleur d;
    // Reset before the file test, so the early return also leaves the defaults instead of whatever
    // the caller passed in.
    Profil = d;
    if (!QFileInfo(Fichier).isFile())
        return false;
    try {
        const ini::IniFile ini(Fichier);
        Profil.Modele = ini.ReadString(Section, QStringLiteral("Modele"), d.Modele);
        Profil.CoulFond1 = ini.ReadInteger(Section, QStringLiteral("CoulFond1"), d.CoulFond1);
        Profil.CoulFond2 = ini.ReadInteger(Section, QStringLiteral("CoulFond2"), d.CoulFond2);
        Profil.CoulLignes = ini.ReadInteger(Section, QStringLiteral("CoulLignes"), d.CoulLignes);
        Profil.CoulEntetes = ini.ReadInteger(Section, QStringLiteral("CoulEntetes"), d.CoulEntetes);
        Profil.TextePolice = ini.ReadString(Section, QStringLiteral("TextePolice"), d.TextePolice);
        Profil.TexteTaille = ini.ReadInteger(Section, QStringLiteral("TexteTaille"), d.TexteTaille);
        Profil.TexteCoul = ini.ReadInteger(Section, QStringLiteral("TexteCoul"), d.TexteCoul);
        Profil.TexteAttrGras = ini.ReadBool(Section, QStringLiteral("TexteAttrGras"), d.TexteAttrGras);
        Profil.TexteAttrItalique =
            ini.ReadBool(Section, QStringLiteral("TexteAttrItalique"), d.TexteAttrItalique);
        Profil.SeparCol = ini.ReadBool(Section, QStringLiteral("SeparCol"), d.SeparCol);
        Profil.SeparLig = ini.ReadBool(Section, QStringLiteral("SeparLig"), d.SeparLig);
        Profil.Indicateur = ini.ReadBool(Section, QStringLiteral("Indicateur"), d.Indicateur);
        Profil.Ctl3D = ini.ReadBool(Section, QStringLiteral("Ctl3D"), d.Ctl3D);
    } catch (const base::Exception&) {
        // An unreadable file reads as the defaults, as a missing one does; the caller sees false.
        Profil = d;
        return false;
    }
    // True says only that the file was read: a file without the section gives a profile of
    // defaults and still returns true.
    return true;
}

bool ProfilConformeModele(const TProfilCouleur& Profil, const QString& FichierModele) {
    if (Profil.Modele.isEmpty())
        return false;
    TProfilCouleur modele;
    if (!LitProfilCouleur(FichierModele, QStringLiteral("Description"), modele))
        return false;
    // Taking over the name makes it equal on both sides, so the memberwise comparison decides on
    // the other thirteen members; a member added later is compared too.
    modele.Modele = Profil.Modele;
    return modele == Profil;
}

void AppliqueProfilCouleur(TKlevDBGrid& Grille, const TProfilCouleur& Profil) {
    // Starts from the grid's present look, so that what the profile does not cover is handed back
    // unchanged to SetLook.
    TKlevDBGrid::Look look = Grille.CurrentLook();
    look.rowColor1 = CouleurQt(Profil.CoulFond1);
    look.rowColor2 = CouleurQt(Profil.CoulFond2);
    look.fixedColor = CouleurQt(Profil.CoulEntetes);
    look.lineColor = CouleurQt(Profil.CoulLignes);
    look.fontColor = CouleurQt(Profil.TexteCoul);
    look.font.setFamily(Profil.TextePolice);
    // QFont needs a point size above zero: a stored 0 or -3 becomes the default 8, while 12 stays
    // 12.
    look.font.setPointSize(Profil.TexteTaille > 0 ? Profil.TexteTaille : TProfilCouleur().TexteTaille);
    look.font.setBold(Profil.TexteAttrGras);
    look.font.setItalic(Profil.TexteAttrItalique);
    look.ctl3D = Profil.Ctl3D;
    look.options.setFlag(TKlevDBGrid::dgColLines, Profil.SeparCol);
    look.options.setFlag(TKlevDBGrid::dgRowLines, Profil.SeparLig);
    look.options.setFlag(TKlevDBGrid::dgIndicator, Profil.Indicateur);
    Grille.SetLook(look);
}
