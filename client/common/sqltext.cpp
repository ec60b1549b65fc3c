#include "common/sqltext.h"

QString sqlQuote(const QString &text)
{
    QString quoted = text;
    return quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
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
