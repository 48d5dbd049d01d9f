/*
 * Keeps one text for editing and paints another: focusInEvent turns the displayed value into a
 * number without group separators, and without the focus paintEvent draws GetDisplayText in place
 * of text(). The switch is focused_, which follows the window's focus widget and not each focus
 * event, so a popup menu or a change of window does not end the editing. The painted text is
 * recomputed from text() each time, so the display setters only have to repaint.
 */
#include "klevctrl/KlevNumericEdit.h"

#include "base/NumberMask.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The gap QLineEdit leaves between its contents rectangle and its text.
constexpr int TextHorizontalMargin = 2;

bool IsGroupSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

QString WithoutGroupSeparators(QString text) {
    text.removeIf(IsGroupSeparator);
    return text;
}

} // namespace

TKlevNumericEdit::TKlevNumericEdit(QWidget* parent) : TKlevCustomEdit(parent) {}

void TKlevNumericEdit::SetAlignment(Qt::Alignment alignment) {
    // Vertical flags are dropped because paintEvent adds its own vertical centring.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    update();
}

void TKlevNumericEdit::SetDisplayFormat(const QString& mask) {
    if (mask == displayFormat_)
        return;
    displayFormat_ = mask;
    update();
}

void TKlevNumericEdit::SetBlankWhenZero(bool on) {
    if (on == blankWhenZero_)
        return;
    blankWhenZero_ = on;
    update();
}

void TKlevNumericEdit::SetNegativeColor(const QColor& colour) {
    if (colour == negativeColor_)
        return;
    negativeColor_ = colour;
    update();
}

double TKlevNumericEdit::GetAsDouble() const {
    return base::ParseFrenchNumber(text());
}

void TKlevNumericEdit::SetAsDouble(double value) {
    // Text that already reads as the value keeps its form. An empty edit reads as 0, so setting 0
    // leaves it empty.
    if (value == GetAsDouble())
        return;
    setText(blankWhenZero_ && value == 0 ? QString() : base::FormatFloat(displayFormat_, value));
}

QString TKlevNumericEdit::GetDisplayText() const {
    if (text().isEmpty())
        return {};
    const double value = GetAsDouble();
    if (blankWhenZero_ && value == 0)
        return {};
    return base::FormatFloat(displayFormat_, value);
}

QString TKlevNumericEdit::FormattedZero() const {
    return base::FormatFloat(displayFormat_, 0);
}

void TKlevNumericEdit::WriteZeroWhenEmpty() {
    // The display text is tested, not text(): with BlankWhenZero a typed 0 counts as empty too and
    // is replaced by the formatted zero.
    if (GetDisplayText().isEmpty() && !nullAllowed_)
        setText(FormattedZero());
}

void TKlevNumericEdit::checkOnExit() {
    WriteZeroWhenEmpty();
}

bool TKlevNumericEdit::TypeCharacter(QChar c) {
    static const QString allowed = QStringLiteral("+,-.0123456789");
    if (!allowed.contains(c))
        return false;
    // Either key gives the comma, and only one is taken: after "1,5" another comma or point is
    // refused. The place of a sign is not checked; a text that is no number reads as 0.
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        if (text().contains(DecimalSeparator))
            return false;
        c = DecimalSeparator;
    }
    insert(QString(c));
    return true;
}

void TKlevNumericEdit::focusInEvent(QFocusEvent* event) {
    // Coming back to a window whose focus this edit kept is not entering the edit.
    const bool entree = !focused_;
    if (entree) {
        // Editing starts from the displayed value, so the text has the decimals the mask gives it.
        const QString shown = GetDisplayText();
        if (!shown.isEmpty())
            setText(WithoutGroupSeparators(shown));
        else if (!nullAllowed_)
            setText(FormattedZero());
        focused_ = true;
        update();
    }
    TKlevCustomEdit::focusInEvent(event);
    // Entered by the keyboard or by the program (a grid's cell editor), the text is selected so that
    // typing replaces it; a click places the cursor.
    if (entree && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TKlevNumericEdit::focusOutEvent(QFocusEvent* event) {
    // The focus leaving the window (or going to a popup menu) keeps this edit the window's focus.
    if (window()->focusWidget() != this) {
        WriteZeroWhenEmpty();
        focused_ = false;
        update();
    }
    TKlevCustomEdit::focusOutEvent(event);
}

// Needed because paintEvent draws the text itself and so bypasses QLineEdit's masking. Each
// displayed character gives one mask character, group separators included: "1 234,50" gives eight.
// PasswordEchoOnEdit is masked as well, since this text is painted only outside editing.
QString TKlevNumericEdit::MaskedForEcho(const QString& text) const {
    switch (echoMode()) {
    case QLineEdit::Normal:
        return text;
    case QLineEdit::NoEcho:
        return {};
    case QLineEdit::Password:
    case QLineEdit::PasswordEchoOnEdit:
        break;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this));
    return QString(text.size(), mask);
}

void TKlevNumericEdit::paintEvent(QPaintEvent* event) {
    if (focused_) {
        TKlevCustomEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    // Follows QLineEdit's own text area, so that the number keeps the same margins when the focus
    // comes and goes.
    QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    area.adjust(TextHorizontalMargin, 0, -TextHorizontalMargin, 0);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    QColor colour = palette().color(group, QPalette::Text);
    // NegativeColor replaces the disabled text colour as well.
    if (negativeColor_.isValid() && GetAsDouble() < 0)
        colour = negativeColor_;
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(area, int(alignment_ | Qt::AlignVCenter), MaskedForEcho(GetDisplayText()));
}
