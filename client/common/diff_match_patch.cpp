#include "common/diff_match_patch.h"

#include <QElapsedTimer>
#include <QHash>

#include <dtl/dtl.hpp>

#include <algorithm>
#include <vector>

namespace {
using CodePoints = std::vector<uint>;
using Iter = CodePoints::const_iterator;

// Line mode pays only when both texts have more than a line or two.
constexpr size_t kLineModeMinimum = 100;
// The slowest refinement measured: two unrelated texts, where the edit
// script's search gives up being minimal and takes about this long for every
// code point of the run. A run whose worst case does not fit in the time
// left stays whole.
constexpr double kWorstMicrosPerCodePoint = 15.0;

// Surrogate pairs become one code point; a lone surrogate stays a unit of
// its own, so that every text, well formed or not, comes back exactly.
CodePoints toCodePoints(const QString &text)
{
    CodePoints out;
    out.reserve(size_t(text.size()));
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
            continue;
        }
        out.push_back(c.unicode());
    }
    return out;
}

QString fromCodePoints(Iter begin, Iter end)
{
    QString out;
    out.reserve(int(end - begin));
    for (Iter it = begin; it != end; ++it) {
        if (QChar::requiresSurrogates(*it)) {
            out += QChar(QChar::highSurrogate(*it));
            out += QChar(QChar::lowSurrogate(*it));
        } else {
            out += QChar(ushort(*it));
        }
    }
    return out;
}

// Pieces in order. Between two kept pieces all that the first text loses
// comes first, then all that the second gains, so neighbours never share an
// operation and nothing is empty.
class Pieces
{
public:
    void add(Operation op, Iter begin, Iter end)
    {
        if (begin == end)
            return;
        if (op == DELETE)
            m_deleted += fromCodePoints(begin, end);
        else if (op == INSERT)
            m_inserted += fromCodePoints(begin, end);
        else
            addEqual(fromCodePoints(begin, end));
    }
    QList<Diff> take()
    {
        flushChange();
        return std::move(m_diffs);
    }

private:
    void addEqual(const QString &text)
    {
        flushChange();
        if (!m_diffs.isEmpty() && m_diffs.last().operation == EQUAL)
            m_diffs.last().text += text;
        else
            m_diffs.append(Diff(EQUAL, text));
    }
    void flushChange()
    {
        if (!m_deleted.isEmpty())
            m_diffs.append(Diff(DELETE, m_deleted));
        if (!m_inserted.isEmpty())
            m_diffs.append(Diff(INSERT, m_inserted));
        m_deleted.clear();
        m_inserted.clear();
    }

    QList<Diff> m_diffs;
    QString m_deleted;
    QString m_inserted;
};

Operation operationOf(dtl::edit_t type)
{
    if (type == dtl::SES_DELETE)
        return DELETE;
    if (type == dtl::SES_ADD)
        return INSERT;
    return EQUAL;
}

// The minimal character diff of two ranges, by the edit script of dtl.
void diffCharacters(Iter a0, Iter a1, Iter b0, Iter b1, Pieces &out)
{
    if (a0 == a1 || b0 == b1) {
        out.add(DELETE, a0, a1);
        out.add(INSERT, b0, b1);
        return;
    }
    dtl::Diff<uint, CodePoints> script(CodePoints(a0, a1), CodePoints(b0, b1));
    script.compose();
    CodePoints run;
    Operation runOp = EQUAL;
    for (const auto &element : script.getSes().getSequence()) {
        const Operation op = operationOf(element.second.type);
        if (op != runOp) {
            out.add(runOp, run.cbegin(), run.cend());
            run.clear();
            runOp = op;
        }
        run.push_back(element.first);
    }
    out.add(runOp, run.cbegin(), run.cend());
}

class Refiner
{
public:
    explicit Refiner(float timeoutSeconds)
        : m_budgetMs(timeoutSeconds > 0 ? qint64(double(timeoutSeconds) * 1000.0) : -1)
    {
        m_clock.start();
    }

    // A changed run: character by character while its worst case fits in
    // the time left, else whole.
    void refine(Iter a0, Iter a1, Iter b0, Iter b1, Pieces &out) const
    {
        if (fits(size_t(a1 - a0) + size_t(b1 - b0))) {
            diffCharacters(a0, a1, b0, b1, out);
            return;
        }
        out.add(DELETE, a0, a1);
        out.add(INSERT, b0, b1);
    }

private:
    bool fits(size_t codePoints) const
    {
        if (m_budgetMs < 0)
            return true;
        const double worstMs = double(codePoints) * kWorstMicrosPerCodePoint / 1000.0;
        return double(m_clock.elapsed()) + worstMs <= double(m_budgetMs);
    }

    QElapsedTimer m_clock;
    qint64 m_budgetMs;
};

// Each line with its line feed, as a number shared by equal lines.
struct Lines
{
    std::vector<int> ids;
    std::vector<Iter> starts; // one more than ids: the end of the last line
};

Lines splitLines(Iter begin, Iter end, QHash<QString, int> &numbers)
{
    Lines lines;
    Iter start = begin;
    while (start != end) {
        Iter stop = std::find(start, end, uint('\n'));
        if (stop != end)
            ++stop;
        const QString line = fromCodePoints(start, stop);
        auto found = numbers.constFind(line);
        if (found == numbers.constEnd())
            found = numbers.insert(line, numbers.size());
        lines.ids.push_back(found.value());
        lines.starts.push_back(start);
        start = stop;
    }
    lines.starts.push_back(end);
    return lines;
}

// Lines first; every run of changed lines is then refined on its own.
void diffByLines(Iter a0, Iter a1, Iter b0, Iter b1, const Refiner &refiner, Pieces &out)
{
    QHash<QString, int> numbers;
    const Lines linesA = splitLines(a0, a1, numbers);
    const Lines linesB = splitLines(b0, b1, numbers);
    dtl::Diff<int, std::vector<int>> script(linesA.ids, linesB.ids);
    script.compose();
    size_t lineA = 0;
    size_t lineB = 0;
    size_t changedA = 0;
    size_t changedB = 0;
    const auto flush = [&] {
        refiner.refine(linesA.starts[changedA], linesA.starts[lineA], linesB.starts[changedB],
                       linesB.starts[lineB], out);
    };
    for (const auto &element : script.getSes().getSequence()) {
        switch (operationOf(element.second.type)) {
        case DELETE:
            ++lineA;
            break;
        case INSERT:
            ++lineB;
            break;
        case EQUAL:
            flush();
            out.add(EQUAL, linesA.starts[lineA], linesA.starts[lineA + 1]);
            changedA = ++lineA;
            changedB = ++lineB;
            break;
        }
    }
    flush();
}
}

QList<Diff> diff_match_patch::diff_main(const QString &text1, const QString &text2, bool checklines) const
{
    const Refiner refiner(Diff_Timeout);
    const CodePoints a = toCodePoints(text1);
    const CodePoints b = toCodePoints(text2);
    const auto prefix = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    const size_t prefixSize = size_t(prefix.first - a.cbegin());
    const size_t most = std::min(a.size(), b.size()) - prefixSize;
    size_t suffixSize = 0;
    while (suffixSize < most && a[a.size() - 1 - suffixSize] == b[b.size() - 1 - suffixSize])
        ++suffixSize;

    const Iter a0 = a.cbegin() + long(prefixSize);
    const Iter a1 = a.cend() - long(suffixSize);
    const Iter b0 = b.cbegin() + long(prefixSize);
    const Iter b1 = b.cend() - long(suffixSize);
    Pieces out;
    out.add(EQUAL, a.cbegin(), a0);
    if (checklines && size_t(a1 - a0) > kLineModeMinimum && size_t(b1 - b0) > kLineModeMinimum)
        diffByLines(a0, a1, b0, b1, refiner, out);
    else
        refiner.refine(a0, a1, b0, b1, out);
    out.add(EQUAL, a1, a.cend());
    return out.take();
}
