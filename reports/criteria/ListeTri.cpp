/*
 * Moves sort fields between two lists by dragging, and within the ordered one. Each drag event
 * first asks sourceAcceptee whether the drag may land here; a drop then turns the pointer position
 * into a row and leaves the move to Depose, which transfers the item itself. Drags from the
 * partner list are refused until setAutre has named it.
 */
#include "ListeTri.h"

#include <QDropEvent>

TListeTri::TListeTri(bool Ordre, QWidget* parent) : QListWidget(parent), ordre_(Ordre) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(Ordre);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TListeTri::Depose(QListWidget* Source, QListWidget* Cible, int Ligne, bool Trie) {
    QListWidgetItem* item = Source->currentItem();
    if (!item)
        return;
    const int depart = Source->row(item);
    Source->takeItem(depart);
    // Taking the item out moves the later rows up by one: dragging row 1 before row 4 of the same
    // list must insert at 3.
    if (Source == Cible && depart < Ligne)
        --Ligne;
    if (Trie || Ligne < 0 || Ligne > Cible->count())
        Ligne = Cible->count();
    Cible->insertItem(Ligne, item);
    if (Trie)
        Cible->sortItems();
    Cible->setCurrentItem(item);
}

QListWidget* TListeTri::sourceAcceptee(const QDropEvent* evenement) const {
    auto* source = qobject_cast<QListWidget*>(evenement->source());
    if (!source || source->count() == 0 || !source->currentItem())
        return nullptr;
    if (source == autre_)
        return source;
    return ordre_ && source == this ? source : nullptr;
}

void TListeTri::dragEnterEvent(QDragEnterEvent* evenement) {
    if (sourceAcceptee(evenement))
        QListWidget::dragEnterEvent(evenement);
    else
        evenement->ignore();
}

void TListeTri::dragMoveEvent(QDragMoveEvent* evenement) {
    if (!sourceAcceptee(evenement)) {
        evenement->ignore();
        return;
    }
    QListWidget::dragMoveEvent(evenement);
    // The base class may have ignored this position; accepting afterwards keeps the whole list a
    // drop target.
    evenement->accept();
}

void TListeTri::dropEvent(QDropEvent* evenement) {
    QListWidget* source = sourceAcceptee(evenement);
    if (!source) {
        evenement->ignore();
        return;
    }
    const QModelIndex sous = indexAt(evenement->position().toPoint());
    Depose(source, this, sous.isValid() ? sous.row() : count(), !ordre_);
    // The item is moved here: the dragging list must not remove it again.
    evenement->setDropAction(Qt::CopyAction);
    evenement->accept();
}
