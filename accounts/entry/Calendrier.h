#pragma once

#include <QCalendarWidget>
#include <QPointer>

class QLineEdit;

// The drop-down month calendar of a date edit: shown 3 pixels below the edit with the edit's date
// (today when it is empty); a click writes the chosen date into the edit, a double click or Enter
// closes it and gives the focus back to the edit, leaving it closes it.
class TCalendrierSurgissant : public QCalendarWidget {
public:
    explicit TCalendrierSurgissant(QWidget* parent);

    // Opens the calendar on the edit, or closes it when it is open.
    void Bascule(QLineEdit* Edit);
    QLineEdit* Cible() const { return cible_; }

protected:
    void focusOutEvent(QFocusEvent* evenement) override;

private:
    void ecritDate();
    void ferme();

    QPointer<QLineEdit> cible_;
};
