#include "manager/cbookjobmanager.h"

#include <QSet>

#include <array>
#include <utility>

// The cleaning of an imported text in one pass. Each removal works on what
// the removals before it left, so a removal can bring together a match for
// a later one ("&l&amp;t" loses its "&amp;", then its "&lt"). Instead of
// running over the whole text once per removal, the removals are chained
// filters that each character passes through in turn: a filter holds back
// the characters that may still grow into its match, drops a whole match
// and passes the rest on to the next filter.

namespace {

// The longest of the listed tag names, "userprofile".
constexpr int kLongestTagName = 11;

const QSet<QString> &tagNames()
{
    static const QSet<QString> names = {
        "html", "head", "meta", "link", "base", "basefont", "body", "bgsound", "title", "style", "script",
        "noscript", "object", "form", "select", "option", "iframe", "frame", "frameset", "applet", "button",
        "code", "event", "id", "input", "ilayer", "layer", "name", "xml", "userprofile", "table", "tbody",
        "thead", "tfoot", "th", "tr", "td", "i", "b", "u", "strong", "img", "p", "br", "div", "em", "ul",
        "ol", "li", "dl", "dd", "dt", "a", "font", "span", "embed", "hr", "blockquote", "h1", "h2", "h3",
        "h4", "h5", "h6", "sub", "sup", "strike"};
    return names;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isTagNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c);
}

enum class Fit { Extends, Completes, Breaks };

// One removal. Every pattern opens with a character that appears nowhere
// else in it, so a match can only open at the first character held, and
// after a character that breaks the match only that character itself can
// open the next one.
class RemovalFilter
{
public:
    enum Kind { Literal, Entity, Tag };

    RemovalFilter(Kind kind, QLatin1String literal = QLatin1String())
        : m_kind(kind)
        , m_literal(literal)
        , m_opener(kind == Tag ? QLatin1Char('<') : QLatin1Char('&'))
    {
    }

    QChar opener() const { return m_opener; }
    bool holding() const { return !m_held.isEmpty(); }

    // Starts holding back at the opening character; false for any other.
    bool open(QChar c)
    {
        if (c != m_opener)
            return false;
        m_held.append(c);
        return true;
    }

    Fit take(QChar c)
    {
        const Fit fit = fitOf(c);
        if (fit == Fit::Extends) {
            m_held.append(c);
            if (m_kind == Tag && isTagNameChar(c))
                ++m_nameLength;
        } else if (fit == Fit::Completes) {
            clear();
        }
        return fit;
    }

    // Hands the held characters over and holds nothing any more.
    QString release()
    {
        QString held;
        std::swap(held, m_held);
        m_nameLength = 0;
        return held;
    }

private:
    void clear()
    {
        m_held.clear();
        m_nameLength = 0;
    }

    Fit fitOf(QChar c) const
    {
        const int at = m_held.size();
        switch (m_kind) {
        case Literal:
            if (c != QLatin1Char(m_literal.at(at)))
                return Fit::Breaks;
            return at + 1 == m_literal.size() ? Fit::Completes : Fit::Extends;
        case Entity:
            // "&#", two digits, ";"
            if (at == 1)
                return c == QLatin1Char('#') ? Fit::Extends : Fit::Breaks;
            if (at < 4)
                return isAsciiDigit(c) ? Fit::Extends : Fit::Breaks;
            return c == QLatin1Char(';') ? Fit::Completes : Fit::Breaks;
        case Tag:
            return tagFitOf(c);
        }
        return Fit::Breaks;
    }

    // "<", any number of "/", a listed name, ">"
    Fit tagFitOf(QChar c) const
    {
        if (m_nameLength == 0 && c == QLatin1Char('/'))
            return Fit::Extends;
        if (isTagNameChar(c))
            return m_nameLength < kLongestTagName ? Fit::Extends : Fit::Breaks;
        if (c != QLatin1Char('>') || m_nameLength == 0)
            return Fit::Breaks;
        const QString name = QString::fromRawData(m_held.constData() + m_held.size() - m_nameLength, m_nameLength);
        return tagNames().contains(name) ? Fit::Completes : Fit::Breaks;
    }

    Kind m_kind;
    QLatin1String m_literal;
    QChar m_opener;
    QString m_held;
    int m_nameLength = 0;
};

// Writes the cleaned text over the text it reads: it never writes more
// characters than it has read.
class ImportTextCleaner
{
public:
    explicit ImportTextCleaner(QChar *out)
        : m_out(out)
    {
    }

    QChar *out() const { return m_out; }

    void feed(QChar c)
    {
        // Tabs and carriage returns go first, before any other removal.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            return;
        if (m_holding == 0 && c != QLatin1Char('&') && c != QLatin1Char('<')) {
            *m_out++ = c;
            return;
        }
        pass(0, c);
    }

    // The end of the text: what is still held back is no match, but may
    // complete one further down the chain.
    void finish()
    {
        for (size_t i = 0; i < m_filters.size(); ++i)
            passOn(i, release(i));
    }

private:
    void pass(size_t index, QChar c)
    {
        if (index == m_filters.size()) {
            *m_out++ = c;
            return;
        }
        RemovalFilter &filter = m_filters[index];
        if (!filter.holding()) {
            if (filter.open(c))
                ++m_holding;
            else
                pass(index + 1, c);
            return;
        }
        const Fit fit = filter.take(c);
        if (fit == Fit::Completes)
            --m_holding;
        if (fit != Fit::Breaks)
            return;
        passOn(index, release(index));
        if (filter.open(c))
            ++m_holding;
        else
            pass(index + 1, c);
    }

    QString release(size_t index)
    {
        if (m_filters[index].holding())
            --m_holding;
        return m_filters[index].release();
    }

    void passOn(size_t index, const QString &held)
    {
        for (const QChar c : held)
            pass(index + 1, c);
    }

    // In the order the removals run: the four named entities, the numbered
    // ones, then the tags.
    std::array<RemovalFilter, 6> m_filters = {
        RemovalFilter(RemovalFilter::Literal, QLatin1String("&amp;")),
        RemovalFilter(RemovalFilter::Literal, QLatin1String("&nbsp")),
        RemovalFilter(RemovalFilter::Literal, QLatin1String("&lt")),
        RemovalFilter(RemovalFilter::Literal, QLatin1String("&gt")),
        RemovalFilter(RemovalFilter::Entity),
        RemovalFilter(RemovalFilter::Tag)};
    QChar *m_out;
    // How many filters hold characters back; none lets a character through
    // without looking at the chain.
    int m_holding = 0;
};

}

void CBookJobManager::cleanImportText(QString &text)
{
    QChar *begin = text.data();
    const QChar *end = begin + text.size();
    ImportTextCleaner cleaner(begin);
    for (const QChar *read = begin; read != end; ++read)
        cleaner.feed(*read);
    cleaner.finish();
    text.truncate(int(cleaner.out() - begin));
}
