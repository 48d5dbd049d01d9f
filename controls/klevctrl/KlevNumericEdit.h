#pragma once

#include "klevctrl/KlevCustomEdit.h"

#include <QColor>

// A decimal-number edit. While it has the focus the user edits a plain number; without the focus it
// shows the value formatted by DisplayFormat (a base::FormatFloat mask), placed by Alignment, in
// NegativeColor when negative and blank for 0 with BlankWhenZero.
class KLEVCTRL_EXPORT TKlevNumericEdit : public TKlevCustomEdit {
    Q_OBJECT

public:
    static constexpr QChar DecimalSeparator = QLatin1Char(',');

    explicit TKlevNumericEdit(QWidget* parent = nullptr);

    // Qt::AlignLeft, Qt::AlignRight (the default) or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& mask);

    bool BlankWhenZero() const { return blankWhenZero_; }
    void SetBlankWhenZero(bool on);

    // An empty text may stay empty; otherwise entering or leaving an empty edit writes 0.
    bool NullAllowed() const { return nullAllowed_; }
    void SetNullAllowed(bool on) { nullAllowed_ = on; }

    // An invalid colour keeps the text colour.
    QColor NegativeColor() const { return negativeColor_; }
    void SetNegativeColor(const QColor& colour);

    // The text read as a French number (any group separator, "," or "."); 0 when it is not one.
    double GetAsDouble() const;
    // Writes the value formatted by DisplayFormat (empty for 0 with BlankWhenZero), unless the
    // text already reads as that value.
    void SetAsDouble(double value);

    // The text painted without the focus.
    QString GetDisplayText() const;

    // Writes 0 in an empty edit unless NullAllowed; never refuses.
    void checkOnExit() override;

protected:
    bool TypeCharacter(QChar c) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString FormattedZero() const;
    void WriteZeroWhenEmpty();
    QString MaskedForEcho(const QString& text) const;

    Qt::Alignment alignment_ = Qt::AlignRight;
    QString displayFormat_;
    bool blankWhenZero_ = false;
    bool nullAllowed_ = false;
    QColor negativeColor_;
    bool focused_ = false;
};
