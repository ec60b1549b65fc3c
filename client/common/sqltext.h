#ifndef SQLTEXT_H
#define SQLTEXT_H

#include <QString>
#include <QStringList>
#include <type_traits>

// A copy of the text with every single quote doubled, for a value that stands
// between single quotes in a statement; a U+0000 becomes '||char(0)||' so
// that SQLite stores it too, and half a surrogate pair without its other half
// becomes U+FFFD (every other text is stored exactly).
QString sqlQuote(const QString &text);

// The text as a bound value of a prepared statement stores it, by the rules
// of sqlQuote: half a surrogate pair becomes U+FFFD, and a U+0000 needs
// nothing, as a bound text carries its length. A null text is bound empty,
// never as NULL. The text itself, uncopied, when it holds no half pair.
QString sqlBoundText(const QString &text);

// Fills the numbered placeholders %1..%99 of a statement template in one pass:
// a value's own text is never scanned again, so a value holding "%2" stays as
// it is. A placeholder without a value is left untouched.
QString sqlFillValues(const QString &statementTemplate, const QStringList &values);

// The statements of a script, without their closing semicolons: a script is
// split only at a ";" outside quoted texts and "--" comments. Comments (each
// ending at its line's end) are left out; line breaks stay, so a value keeps
// its own and SQLite reads the others as blanks. Blank statements are dropped.
QStringList splitSqlScript(const QString &script);

namespace sqltext_detail {
inline QString toSqlValue(const QString &text) { return sqlQuote(text); }
inline QString toSqlValue(const char *text) { return sqlQuote(QString::fromUtf8(text)); }
inline QString toSqlValue(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
// Seventeen significant digits read back as the same double.
inline QString toSqlValue(double value) { return QString::number(value, 'g', 17); }
inline QString toSqlValue(float value) { return QString::number(double(value), 'g', 9); }
template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
QString toSqlValue(T value) { return QString::number(value); }
}

// Fills a statement template: texts are quoted with sqlQuote (exactly once),
// integers and booleans are written in decimal, decimals so that they read
// back exactly. Text values still need their single quotes in the template.
template <typename... Args>
QString sqlFill(const QString &statementTemplate, const Args &...args)
{
    return sqlFillValues(statementTemplate, QStringList{sqltext_detail::toSqlValue(args)...});
}

#endif
