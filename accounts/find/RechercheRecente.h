#pragma once

#include <QString>
#include <QStringList>

// The recent search texts of a dossier: at most ten, the latest first, kept in the section "Search"
// of its desktop file as the keys MRU1 (latest) to MRU10.
class TRechercheRecente {
public:
    static constexpr int kNbMax = 10;

    // Replaces the list with the one stored in the file (blank values skipped; none without a file).
    void Charge(const QString& Fichier);
    // Stores the list in place of the one stored; nothing without a file.
    void Enregistre(const QString& Fichier) const;
    // Puts the text first, moved there when it is already listed; the oldest goes beyond ten.
    void Ajoute(const QString& Texte);

    const QStringList& Elements() const { return elements_; }

private:
    QStringList elements_;
};
