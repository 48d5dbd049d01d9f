/*
 * Builds a date strictly from left to right: TypeCharacter adds digits, leading zeros and
 * separators, and deleting cuts the text from the caret on. The length of the text tells which
 * part is being typed, with separators due at lengths 2 and 5. On exit CompleteDate fills in what
 * is missing from today_, then ValidDate checks the shape through IsDate and the calendar through
 * GetDateTime.
 */
#include "klevctrl/KlevDateEdit.h"

#include "base/Errors.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr int FirstYear = 1900;
constexpr int LastYear = 2099;
constexpr int DayMonthLength = 6; // "DD/MM/"

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsDigitIn(QChar c, char low, char high) {
    return c >= QLatin1Char(low) && c <= QLatin1Char(high);
}

bool AllDigits(QStringView text) {
    for (const QChar c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

// "DD/MM/" followed by nothing but digits.
bool HasDayMonthShape(const QString& text) {
    const QChar sep = TKlevDateEdit::DateSeparator;
    return text.size() >= DayMonthLength && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == sep &&
           IsDigit(text[3]) && IsDigit(text[4]) && text[5] == sep &&
           AllDigits(QStringView(text).mid(DayMonthLength));
}

// A two-digit year: 50 to 99 in the 1900s, 00 to 49 in the 2000s.
int PivotYear(int twoDigits) {
    return twoDigits >= 50 ? 1900 + twoDigits : 2000 + twoDigits;
}

} // namespace

TKlevDateEdit::TKlevDateEdit(QWidget* parent)
    : TKlevCustomEdit(parent), today_([] { return QDate::currentDate(); }) {
    SetDateKind(dateKind_);
}

void TKlevDateEdit::SetDateKind(TKlevDateKind kind) {
    dateKind_ = kind;
    setMaxLength(DayMonthLength + YearLength());
}

void TKlevDateEdit::SetClock(std::function<QDate()> today) {
    today_ = std::move(today);
}

QString TKlevDateEdit::MsgInvalidDate() {
    return QStringLiteral("La date saisie est incorrecte");
}

void TKlevDateEdit::ReplaceText(const QString& text) {
    setText(text);
    setCursorPosition(text.size());
}

bool TKlevDateEdit::TypeCharacter(QChar c) {
    const QChar sep = DateSeparator;
    // A pass that only cuts a selection or adds a separator loops, so that the same digit is
    // judged again at the new length: 5 typed after "12" first gives "12/", then "12/05/".
    for (;;) {
        const int sel = SelStart();
        const QString current = text();
        const int len = current.size();
        if (c == sep) {
            if (sel == len && (len == 2 || len == 5))
                ReplaceText(current + sep);
            // A separator out of place is dropped without a beep. Typing 12/05 in full therefore
            // works, since the edit has already added the "/" after 12.
            return true;
        }
        if (!IsDigit(c))
            return true;
        if (hasSelectedText()) {
            ReplaceText(current.left(sel));
            continue;
        }
        if (sel == len && (len == 2 || len == 5)) {
            ReplaceText(current + sep);
            // If the maximum length was lowered to 2 or 5 the separator is cut off again, and
            // looping would never end.
            if (text().size() == len) // the maximum length allows no separator
                return true;
            continue;
        }
        // No day starts with 4 to 9, so 7 gives "07/"; no month starts with 2 to 9, so 5 after
        // "12/" gives "12/05/". Lower digits wait for a second one.
        if (sel == len && len == 0 && IsDigitIn(c, '4', '9'))
            ReplaceText(QStringLiteral("0") + c + sep);
        else if (sel == len && (len == 1 || len == 4))
            ReplaceText(current + c + sep);
        else if (sel == len && len == 3 && IsDigitIn(c, '2', '9'))
            ReplaceText(current + QLatin1Char('0') + c + sep);
        else
            insert(QString(c));
        return true;
    }
}

void TKlevDateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isReadOnly() || (key != Qt::Key_Backspace && key != Qt::Key_Delete)) {
        TKlevCustomEdit::keyPressEvent(event);
        return;
    }
    const int sel = SelStart();
    // Everything after the caret goes too, which keeps the text a beginning of a date: Backspace
    // at offset 5 of "12/05/24" leaves "12/0".
    if (key == Qt::Key_Delete || hasSelectedText())
        ReplaceText(text().left(sel));
    else if (sel > 0)
        ReplaceText(text().left(sel - 1));
    event->accept();
}

QString TKlevDateEdit::TodayText() const {
    const QString format =
        dateKind_ == sdkDDMMYYYY ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yy");
    return today_().toString(format);
}

// A year typed with fewer digits than the kind holds, completed onto the current century: the typed
// digits are the year's last ones. Two digits of a four-digit year follow the 50 pivot instead.
QString TKlevDateEdit::CompletedYear(const QString& digits) const {
    if (dateKind_ == sdkDDMMYYYY && digits.size() == 2)
        return QString::number(PivotYear(digits.toInt()));
    // In 2024 the century is "2000", cut to "00" for a two-digit year. A typed 5 becomes 2005 or
    // 05, and 024 becomes 2024.
    const QString century = QString::number(today_().year() / 100 * 100).right(YearLength());
    return century.left(YearLength() - digits.size()) + digits;
}

void TKlevDateEdit::CompleteDate() {
    const QString trimmed = text().trimmed();
    if (trimmed != text())
        ReplaceText(trimmed);
    if (nullAllowed_ && trimmed.isEmpty())
        return;
    const int yearDigits = trimmed.size() - DayMonthLength;
    if (HasDayMonthShape(trimmed) && yearDigits > 0 && yearDigits < YearLength()) {
        ReplaceText(trimmed.left(DayMonthLength) + CompletedYear(trimmed.mid(DayMonthLength)));
        return;
    }
    const QString today = TodayText();
    // Today's text supplies the characters past the typed ones: on 15/06/24, "12/" becomes
    // "12/06/24" and an empty text becomes the whole date.
    if (trimmed.size() < today.size())
        ReplaceText(trimmed + today.mid(trimmed.size()));
}

bool TKlevDateEdit::IsDate() const {
    const QString t = text().trimmed();
    if (t.isEmpty())
        return nullAllowed_;
    // Only the shape is tested, so 39/19/24 passes here and fails in ValidDate.
    if (t.size() < DayMonthLength + YearLength())
        return false;
    const QChar sep = DateSeparator;
    return IsDigitIn(t[0], '0', '3') && IsDigit(t[1]) && t[2] == sep && IsDigitIn(t[3], '0', '1') &&
           IsDigit(t[4]) && t[5] == sep && AllDigits(QStringView(t).mid(DayMonthLength, YearLength()));
}

bool TKlevDateEdit::ValidDate() const {
    if (!IsDate())
        return false;
    if (text().trimmed().isEmpty())
        return nullAllowed_;
    return GetDateTime().isValid();
}

QDate TKlevDateEdit::GetDateTime() const {
    const QString t = text().trimmed();
    if (!IsDate() || t.size() != DayMonthLength + YearLength())
        return {};
    const int day = t.mid(0, 2).toInt();
    const int month = t.mid(3, 2).toInt();
    const int typedYear = t.mid(DayMonthLength).toInt();
    const int year = dateKind_ == sdkDDMMYYYY ? typedYear : PivotYear(typedYear);
    // PivotYear gives 1950 to 2049, so only a four-digit year can fail this test. A day that does
    // not exist, such as 31/02, makes the QDate below invalid.
    if (year < FirstYear || year > LastYear)
        return {};
    return QDate(year, month, day);
}

void TKlevDateEdit::checkOnExit() {
    // Completion comes first, since a partial date would fail the check. The completed text stays
    // in the edit even when the exception is thrown.
    CompleteDate();
    if (checkDate_ && !ValidDate()) {
        QApplication::beep();
        throw base::Exception(MsgInvalidDate());
    }
}
