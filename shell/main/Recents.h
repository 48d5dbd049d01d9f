#pragma once

#include <QString>
#include <QStringList>

// The recent-dossiers list: at most nine folders, the latest first, kept in the settings subkey
// "MRU" of the program key as the values MRU1 (latest) to MRU9.
class TListeRecents {
public:
    static constexpr int kNbMax = 9;

    // The subkey of the program key that holds the list.
    static QString Cle();

    // Replaces the list with the one stored (blank values skipped).
    void Charge();
    // Stores the list in place of the one stored.
    void Enregistre() const;

    // Puts the folder first, moved there when it is already listed; the oldest goes beyond nine.
    void Ajoute(const QString& Chemin);

    const QStringList& Elements() const { return elements_; }

private:
    QStringList elements_;
};
