/*
 * Turns a filter expression into an SQL condition with bound values. The text is first cut into
 * tokens, then a recursive-descent parser reads them in one pass, each level returning the SQL of
 * its part: OR calls AND, AND calls NOT, and NOT reaches a parenthesised condition or a
 * comparison. Literal values go to the parameter list of the shared result while the SQL is built,
 * so the order of the calls must follow the order of the placeholders. An error at either stage
 * leaves as EDBEngineError.
 */
#include "db/FilterExpr.h"

#include "db/Errors.h"
#include "db/Field.h"
#include "db/SqliteSupport.h"

namespace db::sql {
namespace {

enum class Kind { Name, String, Number, Op, Open, Close, End };

// The text is already decoded: names and strings come without their delimiters, a doubled quote in
// a string is reduced to one, and != is stored as <>.
struct Token {
    Kind kind;
    QString text;
};

// Both texts go through a single arg() call, so a percent sign typed in the filter is not taken
// for a placeholder. As it never returns, ReadOperand may end on this call without a value.
[[noreturn]] void Malformed(const QString& expression, const QString& detail) {
    throw EDBEngineError(ErrorCode::InvalidValue,
                         QStringLiteral("Expression de filtre incorrecte (%1) : %2").arg(detail, expression));
}

// Scans from left to right and closes the list with an End token, so the parser can look ahead
// without testing the size of the list.
QList<Token> Tokenize(const QString& s) {
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString text;
            ++i;
            while (true) {
                if (i >= s.size()) {
                    Malformed(s, QStringLiteral("chaîne non terminée"));
                }
                // A doubled quote stands for one quote, a single one ends the string: 'l''an'
                // gives l'an.
                if (s.at(i) == u'\'') {
                    if (i + 1 < s.size() && s.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            tokens.append({Kind::String, text});
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? QChar(u']') : QChar(u'"');
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0) {
                Malformed(s, QStringLiteral("nom de champ non terminé"));
            }
            tokens.append({Kind::Name, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            // A minus is read only as the sign of a number with a digit right after it: -5 is one
            // token, and there is no subtraction.
            qsizetype j = i + 1;
            while (j < s.size() && (s.at(j).isDigit() || s.at(j) == u'.')) {
                ++j;
            }
            tokens.append({Kind::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_')) {
                ++j;
            }
            // Keywords such as and, or, is and null are Name tokens too; the parser recognises
            // them by their text.
            tokens.append({Kind::Name, s.mid(i, j - i)});
            i = j;
        } else if (c == u'(') {
            tokens.append({Kind::Open, QStringLiteral("(")});
            ++i;
        } else if (c == u')') {
            tokens.append({Kind::Close, QStringLiteral(")")});
            ++i;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op(c);
            if (i + 1 < s.size() && (s.at(i + 1) == u'=' || (c == u'<' && s.at(i + 1) == u'>'))) {
                op += s.at(i + 1);
            }
            if (op == QLatin1String("!")) {
                Malformed(s, op);
            }
            tokens.append({Kind::Op, op == QLatin1String("!=") ? QStringLiteral("<>") : op});
            i += op.size();
        } else {
            Malformed(s, QString(c));
        }
    }
    tokens.append({Kind::End, QString()});
    return tokens;
}

bool IsKeyword(const Token& t, const char* word) {
    return t.kind == Kind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Gives the operator to use once the two sides are exchanged: 5 < Age becomes Age > 5. Equality
// and inequality read the same both ways.
QString Mirror(const QString& op) {
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// Serves for one expression: the position and the result build up during a single Parse() call.
// Scanning already happens in the constructor, which can therefore throw.
class Parser {
public:
    Parser(const QString& expression, const QList<FieldDef>& fields)
        : expression_(expression), fields_(fields), tokens_(Tokenize(expression)) {}

    FilterCondition Parse() {
        out_.where = Or();
        // A condition must use up all the tokens: in "A = 1 B = 2" the second name is left over
        // and refused.
        if (Peek().kind != Kind::End) {
            Malformed(expression_, Peek().text);
        }
        return out_;
    }

private:
    // NULL is an operand with field -1 and an invalid value, which Comparison() tests for.
    struct Operand {
        int field = -1; // a field, or a literal
        QVariant value;
        bool string = false;
        bool upper = false; // upper(field): compared in upper case
    };

    const Token& Peek() const { return tokens_.at(pos_); }
    // A caller that receives End throws at once, so the position is not used again after the end
    // of the list.
    Token Take() { return tokens_.at(pos_++); }

    // Each side is a whole And(), so AND binds tighter. The parentheses written out keep that
    // grouping: A = 1 or B = 2 and C = 3 joins the last two first.
    QString Or() {
        QString sql = And();
        while (IsKeyword(Peek(), "or")) {
            Take();
            // The parameters of the left part are already in the list when And() adds its own.
            sql = QStringLiteral("(%1 OR %2)").arg(sql, And());
        }
        return sql;
    }

    QString And() {
        QString sql = Not();
        while (IsKeyword(Peek(), "and")) {
            Take();
            sql = QStringLiteral("(%1 AND %2)").arg(sql, Not());
        }
        return sql;
    }

    // NOT applies to the nearest condition only: "not A = 1 and B = 2" negates just A = 1. It may
    // be repeated.
    QString Not() {
        if (IsKeyword(Peek(), "not")) {
            Take();
            return QStringLiteral("(NOT %1)").arg(Not());
        }
        // Parentheses group conditions, not operands: (A) = 1 is refused, since a comparison is
        // expected inside.
        if (Peek().kind == Kind::Open) {
            Take();
            const QString inner = Or();
            if (Take().kind != Kind::Close) {
                Malformed(expression_, QStringLiteral("parenthèse manquante"));
            }
            return QStringLiteral("(%1)").arg(inner);
        }
        return Comparison();
    }

    Operand ReadOperand() {
        const Token t = Take();
        Operand operand;
        switch (t.kind) {
        case Kind::String:
            operand.value = t.text;
            operand.string = true;
            return operand;
        case Kind::Number: {
            bool ok = false;
            // Whole numbers stay exact as 64-bit integers; a decimal such as 2.5, or a number too
            // large for 64 bits, becomes a double.
            const qlonglong whole = t.text.toLongLong(&ok);
            operand.value = ok ? QVariant(whole) : QVariant(t.text.toDouble());
            return operand;
        }
        case Kind::Name:
            if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                return operand;
            }
            // Without the opening parenthesis the word is looked up as a field, so a field may be
            // called Upper. The recursive read must yield a plain field: upper('x') and
            // upper(upper(A)) are refused.
            if (IsKeyword(t, "upper") && Peek().kind == Kind::Open) {
                Take();
                operand = ReadOperand();
                if (operand.field < 0 || operand.upper || Take().kind != Kind::Close) {
                    Malformed(expression_, QStringLiteral("upper()"));
                }
                operand.upper = true;
                return operand;
            }
            for (int i = 0; i < fields_.size(); ++i) {
                if (fields_.at(i).name.compare(t.text, Qt::CaseInsensitive) == 0) {
                    operand.field = i;
                    out_.columns.insert(i);
                    return operand;
                }
            }
            throw EDBEngineError(
                ErrorCode::FieldNotFound,
                QStringLiteral("Champ '%1' non trouvé dans le filtre : %2").arg(t.text, expression_));
        default:
            Malformed(expression_, t.text);
        }
    }

    QString Column(const Operand& operand) const {
        const QString name = Quote(fields_.at(operand.field).name);
        return operand.upper ? QStringLiteral("upper(%1)").arg(name) : name;
    }

    // Adds one parameter for the one placeholder it returns. Call it in the order in which the
    // placeholders appear in the SQL.
    QString Bound(const QVariant& value) {
        out_.params << StorageValue(value);
        return QStringLiteral("?");
    }

    QString Comparison() {
        Operand left = ReadOperand();
        if (IsKeyword(Peek(), "is")) {
            Take();
            const bool negated = IsKeyword(Peek(), "not");
            if (negated) {
                Take();
            }
            if (!IsKeyword(Take(), "null") || left.field < 0) {
                Malformed(expression_, QStringLiteral("IS NULL"));
            }
            return Column(left) + (negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
        }
        const Token op = Take();
        if (op.kind != Kind::Op) {
            Malformed(expression_, op.text);
        }
        Operand right = ReadOperand();
        QString oper = op.text;
        // The field is put on the left, so the rules below handle only one layout.
        if (left.field < 0 && right.field >= 0) {
            std::swap(left, right);
            oper = Mirror(oper);
        }
        if (left.field < 0) {
            // Two statements fix the order of the parameters; as arguments of one call they could
            // be evaluated in either order.
            const QString first = Bound(left.value);
            const QString second = Bound(right.value);
            return QStringLiteral("(%1 %2 %3)").arg(first, oper, second);
        }
        const QString column = Column(left);
        if (right.field >= 0) {
            return QStringLiteral("(%1 %2 %3)").arg(column, oper, Column(right));
        }
        const FieldDef& field = fields_.at(left.field);
        const bool equality = oper == QLatin1String("=") || oper == QLatin1String("<>");
        // In SQL a comparison with NULL by = or <> is never true, so these become IS NULL and IS
        // NOT NULL. Ordering against NULL is refused.
        if (!right.value.isValid()) {
            if (!equality) {
                Malformed(expression_, QStringLiteral("NULL"));
            }
            return column +
                   (oper == QLatin1String("=") ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
        }
        const bool text = IsTextType(field.type);
        // The star has a meaning only here: with < or >, or on a field that is not text, it
        // remains part of the literal.
        if (text && right.string && equality) {
            QString literal = right.value.toString();
            if (literal.endsWith(u'*')) {
                literal.chop(1);
                // substr() counts characters, not UTF-16 units.
                const QString prefix =
                    QStringLiteral("substr(%1, 1, %2)").arg(column).arg(literal.toUcs4().size());
                // 'Dup*' compares substr(column, 1, 3) with Dup. IS NOT also keeps the rows where
                // the field is Null; <> would yield Null for them and drop them.
                return oper == QLatin1String("=")
                           ? QStringLiteral("(%1 = %2)").arg(prefix, Bound(literal))
                           : QStringLiteral("(%1 IS NOT %2)").arg(prefix, Bound(literal));
            }
            // Reached only when there is no final star, so '*' alone is a prefix test and not a
            // test for empty.
            if (literal.isEmpty()) {
                return oper == QLatin1String("=")
                           ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                           : QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
            }
        }
        QVariant value;
        try {
            // The literal takes the type of the field, so '12' against an integer field is
            // compared as the number 12. No size is passed: cutting a long literal would change
            // what it matches.
            value = Conversion::Convert(right.value, field.type);
        } catch (const base::Exception&) {
            Malformed(expression_, right.value.toString());
        }
        if (oper == QLatin1String("<>")) {
            return QStringLiteral("(%1 IS NOT %2)").arg(column, Bound(value));
        }
        return QStringLiteral("(%1 %2 %3)").arg(column, oper, Bound(value));
    }

    QString expression_;
    const QList<FieldDef>& fields_;
    QList<Token> tokens_;
    qsizetype pos_ = 0;
    FilterCondition out_;
};

} // namespace

// The parser lives only for this call, which is what lets it hold a reference to the caller's
// field list.
FilterCondition TranslateFilter(const QString& expression, const QList<FieldDef>& fields) {
    return Parser(expression, fields).Parse();
}

} // namespace db::sql
