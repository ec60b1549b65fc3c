#ifndef CSENSITIVEWORDFILTER_H
#define CSENSITIVEWORDFILTER_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// One hit of a check: offsets and length in UTF-16 code units of the
// searched text, and the word exactly as listed.
struct T_SensitiveHit
{
    int position = 0;
    int length = 0;
    QString word;
};

// The sensitive-word filter's word lists. A list is exchanged and stored as
// one text, the words joined by "、". The common list is filed by the first
// character of each word so that a check only tries the words whose first
// character occurs in the text.
class CSensitiveWordFilter
{
public:
    CSensitiveWordFilter() = default;
    ~CSensitiveWordFilter();
    CSensitiveWordFilter(const CSensitiveWordFilter &) = delete;
    CSensitiveWordFilter &operator=(const CSensitiveWordFilter &) = delete;

    // Replaces the common list: parts trimmed, empty ones dropped.
    void setCommonWords(const QString &text);
    // Keeps the text; its parts are the custom words, untrimmed.
    void setCustomWords(const QString &text);

    // lists: bit 1 the common list, bit 2 the custom list. Every occurrence
    // is a hit, overlapping ones included; hits are neither sorted nor merged.
    int findWords(const QString &text, int lists);
    // The hits of the last check, owned by the filter until the next one.
    QList<T_SensitiveHit *> &matches() { return m_hits; }
    // The syllable of the first character of s, or an empty string.
    const QString &pinyinOf(const QString &s);

    // First character -> the common words beginning with it, in list order.
    const QMap<QString, QStringList> &commonBuckets() const { return m_commonBuckets; }
    const QString &customText() const { return m_customText; }
    const QStringList &customWords() const { return m_customWords; }

private:
    struct T_PinyinEntry
    {
        QString pinyin;
        QVector<int> codePoints;
    };

    void clearHits();
    void addHits(const QString &text, const QString &word);
    void loadPinyinTable();

    QMap<QString, QStringList> m_commonBuckets;
    QString m_customText;
    QStringList m_customWords;
    QList<T_SensitiveHit *> m_hits;
    QVector<T_PinyinEntry> m_pinyinTable;
};

#endif
