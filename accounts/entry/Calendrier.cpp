/*
 * Fills a date edit from a popup month calendar. Bascule remembers the edit and opens below it; a
 * click then writes the date and leaves the popup open, while activation writes it and closes.
 */
#include "Calendrier.h"

#include "services/Dates.h"

#include <QApplication>
#include <QLineEdit>

namespace {

const QString kFormatDate = QStringLiteral("dd/MM/yyyy");

} // namespace

TCalendrierSurgissant::TCalendrierSurgissant(QWidget* parent) : QCalendarWidget(parent) {
    setWindowFlags(Qt::Popup);
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setAccessibleName(QStringLiteral("Calendrier"));
    hide();
    connect(this, &QCalendarWidget::clicked, this, [this] { ecritDate(); });
    connect(this, &QCalendarWidget::activated, this, [this] {
        ecritDate();
        ferme();
    });
}

void TCalendrierSurgissant::Bascule(QLineEdit* Edit) {
    if (isVisible()) {
        ferme();
        return;
    }
    cible_ = Edit;
    // Text that is not a real dd/MM/yyyy date, such as 31/02/2024, parses as invalid and selects
    // today instead.
    const QDate date = QDate::fromString(Edit->text().trimmed(), kFormatDate);
    setSelectedDate(date.isValid() ? date : Aujourdhui());
    move(Edit->mapToGlobal(QPoint(0, Edit->height() + 3)));
    show();
    setFocus();
}

void TCalendrierSurgissant::ecritDate() {
    if (cible_)
        cible_->setText(selectedDate().toString(kFormatDate));
}

void TCalendrierSurgissant::ferme() {
    hide();
    if (cible_)
        cible_->setFocus();
}

void TCalendrierSurgissant::focusOutEvent(QFocusEvent* evenement) {
    QCalendarWidget::focusOutEvent(evenement);
    // Focus moving to a child of the calendar, such as its year editor, must not close it.
    if (!isAncestorOf(QApplication::focusWidget()))
        hide();
}
