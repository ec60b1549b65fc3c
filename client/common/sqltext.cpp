#include "common/sqltext.h"

namespace {
// Half a surrogate pair without its other half: SQLite would misplace the
// end of a statement behind it, and it cannot be stored anyway.
bool isLoneSurrogate(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
}
}

QString sqlQuote(const QString &text)
{
    // SQLite reads a statement only up to its first U+0000, so that character
    // leaves the quoted text and is joined back in as an expression.
    static const QString kNulInText = QStringLiteral("'||char(0)||'");
    QString quoted;
    quoted.reserve(text.size());
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\''))
            quoted += QStringLiteral("''");
        else if (c.isNull())
            quoted += kNulInText;
        else if (c.isSurrogate() && isLoneSurrogate(text, i))
            quoted += QChar(QChar::ReplacementCharacter);
        else
            quoted += c;
    }
    return quoted;
}

QString sqlBoundText(const QString &text)
{
    // A null text would be bound as NULL, which no comparison with a text
    // matches.
    if (text.isNull())
        return QString(QLatin1String(""));
    const int length = text.size();
    // Most texts hold no surrogate at all: a loop without an early exit,
    // which the compiler makes wide, tells so for a whole chapter at once.
    const QChar *units = text.constData();
    bool anySurrogate = false;
    for (int i = 0; i < length; ++i)
        anySurrogate |= (units[i].unicode() & 0xF800) == 0xD800;
    if (!anySurrogate)
        return text;
    QString bound = text;
    for (int i = 0; i < length; ++i) {
        if (text.at(i).isSurrogate() && isLoneSurrogate(text, i))
            bound[i] = QChar(QChar::ReplacementCharacter);
    }
    return bound;
}

QString sqlFillValues(const QString &statementTemplate, const QStringList &values)
{
    QString result;
    result.reserve(statementTemplate.size());
    const int length = statementTemplate.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = statementTemplate.at(i);
        if (c != QLatin1Char('%') || i + 1 >= length || !statementTemplate.at(i + 1).isDigit()) {
            result.append(c);
            continue;
        }
        int end = i + 1;
        while (end < length && end - i <= 2 && statementTemplate.at(end).isDigit())
            ++end;
        const int index = statementTemplate.midRef(i + 1, end - i - 1).toInt();
        if (index < 1 || index > values.size()) {
            result.append(statementTemplate.midRef(i, end - i));
        } else {
            result.append(values.at(index - 1));
        }
        i = end - 1;
    }
    return result;
}

namespace {
bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

void appendStatement(QStringList &statements, QString &statement)
{
    if (!statement.trimmed().isEmpty())
        statements.append(statement);
    statement.clear();
}
}

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString statement;
    QChar quote;  // the open quote character; null outside quotes
    bool inComment = false;
    const int length = script.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = script.at(i);
        if (inComment) {
            inComment = !isLineEnd(c);
            if (!inComment)
                statement.append(c);
            continue;
        }
        if (!quote.isNull()) {
            // A doubled quote closes and reopens, which keeps it inside.
            if (c == quote)
                quote = QChar();
            statement.append(c);
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < length && script.at(i + 1) == QLatin1Char('-')) {
            inComment = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            appendStatement(statements, statement);
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        statement.append(c);
    }
    appendStatement(statements, statement);
    return statements;
}
