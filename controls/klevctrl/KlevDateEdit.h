#pragma once

#include "klevctrl/KlevCustomEdit.h"

#include <QDate>
#include <functional>

enum TKlevDateKind { sdkDDMMYY = 0, sdkDDMMYYYY = 1 };

// A day-month-year date edit (DD/MM/YY or DD/MM/YYYY) that types its separators itself and, when the
// user leaves it (checkOnExit), completes a partial date from today's date and, with CheckDate,
// refuses an invalid one.
class KLEVCTRL_EXPORT TKlevDateEdit : public TKlevCustomEdit {
    Q_OBJECT

public:
    static constexpr QChar DateSeparator = QLatin1Char('/');

    explicit TKlevDateEdit(QWidget* parent = nullptr);

    TKlevDateKind DateKind() const { return dateKind_; }
    // Also sets the maximum length: 8 for DD/MM/YY, 10 for DD/MM/YYYY.
    void SetDateKind(TKlevDateKind kind);

    bool CheckDate() const { return checkDate_; }
    void SetCheckDate(bool on) { checkDate_ = on; }

    bool NullAllowed() const { return nullAllowed_; }
    void SetNullAllowed(bool on) { nullAllowed_ = on; }

    // The date of the text when it is valid, else a null QDate.
    QDate GetDateTime() const;

    // Whether the text has the shape of a date of this kind (an empty text: NullAllowed).
    bool IsDate() const;
    // IsDate, and the text is a real calendar date with a year from 1900 to 2099.
    bool ValidDate() const;
    // Trims the text and completes a partial date from today's date.
    void CompleteDate();

    // Replaces the clock that gives today's date (the system clock by default).
    void SetClock(std::function<QDate()> today);

    // Completes the date; with CheckDate, beeps and throws base::Exception(MsgInvalidDate()) when the
    // date is not valid.
    void checkOnExit() override;

    static QString MsgInvalidDate();

protected:
    bool TypeCharacter(QChar c) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int YearLength() const { return dateKind_ == sdkDDMMYYYY ? 4 : 2; }
    QString TodayText() const;
    QString CompletedYear(const QString& digits) const;
    void ReplaceText(const QString& text);

    TKlevDateKind dateKind_ = sdkDDMMYY;
    bool checkDate_ = false;
    bool nullAllowed_ = false;
    std::function<QDate()> today_;
};
