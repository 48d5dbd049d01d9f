#pragma once

#include <QListWidget>

// A list of the sort page whose fields are dragged with the mouse. The sort order list takes fields
// from the other list or from itself (inserted before the item under the drop point, at the end
// below the last one); the list of available fields takes them back from the sort order, sorted.
class TListeTri : public QListWidget {
    Q_OBJECT
public:
    // Ordre: the sort order list (in order, reordered by dragging), else the sorted available list.
    explicit TListeTri(bool Ordre, QWidget* parent = nullptr);
    void setAutre(QListWidget* Autre) { autre_ = Autre; }

    // Moves Source's current item into Cible before row Ligne (at the end when Ligne is out of the
    // list), or sorted when Cible sorts; the moved item becomes current.
    static void Depose(QListWidget* Source, QListWidget* Cible, int Ligne, bool Trie);

protected:
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dragMoveEvent(QDragMoveEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;

private:
    QListWidget* sourceAcceptee(const QDropEvent* evenement) const;

    bool ordre_;
    QListWidget* autre_ = nullptr;
};
