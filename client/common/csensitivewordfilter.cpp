/*
 * Turns two word lists into searchable form, finds their words in a text and looks up the syllable
 * of a character. The setters replace a list; findWords then searches the chosen lists and
 * rebuilds the hits, heap objects that the filter owns. The syllable table is independent of the
 * lists and is loaded on the first lookup that needs it.
 */
#include "common/csensitivewordfilter.h"

#include <QFile>
#include <QTextStream>

namespace {
const QString kWordSeparator = QStringLiteral("、");
}

void CSensitiveWordFilter::setCommonWords(const QString &text)
{
    m_commonBuckets.clear();
    const QStringList parts = text.split(kWordSeparator);
    for (const QString &part : parts) {
        const QString word = part.trimmed();
        if (word.isEmpty())
            continue;
        // The key is one UTF-16 unit, so a word starting with a surrogate pair is filed under its
        // high surrogate, which any text holding the word contains too.
        m_commonBuckets[word.left(1)].append(word);
    }
}

void CSensitiveWordFilter::setCustomWords(const QString &text)
{
    m_customWords.clear();
    m_customText = text;
    // Splitting an empty text would give one empty word instead of none.
    if (!text.isEmpty())
        m_customWords = text.split(kWordSeparator);
}

CSensitiveWordFilter::~CSensitiveWordFilter()
{
    clearHits();
}

void CSensitiveWordFilter::clearHits()
{
    qDeleteAll(m_hits);
    m_hits.clear();
}

void CSensitiveWordFilter::addHits(const QString &text, const QString &word)
{
    // Stepping by one unit finds overlaps: "aa" in "aaa" hits at 0 and 1. The word must not be
    // empty.
    for (int at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
        m_hits.append(new T_SensitiveHit{at, int(word.size()), word});
}

int CSensitiveWordFilter::findWords(const QString &text, int lists)
{
    // Pointers taken from matches() earlier dangle from here on, even if the new text is empty.
    clearHits();
    if (text.isEmpty())
        return 0;
    if (lists & 1) {
        for (auto bucket = m_commonBuckets.cbegin(); bucket != m_commonBuckets.cend(); ++bucket) {
            if (bucket.key().isEmpty() || !text.contains(bucket.key()))
                continue;
            for (const QString &word : bucket.value())
                addHits(text, word);
        }
    }
    if (lists & 2) {
        for (const QString &word : qAsConst(m_customWords)) {
            if (!word.isEmpty())
                addHits(text, word);
        }
    }
    return m_hits.size();
}

const QString &CSensitiveWordFilter::pinyinOf(const QString &s)
{
    static const QString none;
    if (s.isEmpty())
        return none;
    if (m_pinyinTable.isEmpty())
        loadPinyinTable();
    const int code = s.at(0).unicode();
    // A character listed under several syllables gets the one that comes first in the table.
    for (const T_PinyinEntry &entry : qAsConst(m_pinyinTable)) {
        if (entry.codePoints.contains(code))
            return entry.pinyin;
    }
    return none;
}

void CSensitiveWordFilter::loadPinyinTable()
{
    QFile file(QStringLiteral(":/res/txt/pinyin.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            break;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        T_PinyinEntry entry;
        entry.pinyin = fields.first();
        for (int i = 1; i < fields.size(); ++i)
            entry.codePoints.append(fields.at(i).toInt(nullptr, 16));
        m_pinyinTable.append(entry);
    }
}
