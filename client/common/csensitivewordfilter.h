#ifndef CSENSITIVEWORDFILTER_H
#define CSENSITIVEWORDFILTER_H

#include <QMap>
#include <QString>
#include <QStringList>

// The sensitive-word filter's word lists. A list is exchanged and stored as
// one text, the words joined by "、". The common list is filed by the first
// character of each word so that a check only tries the words whose first
// character occurs in the text.
class CSensitiveWordFilter
{
public:
    CSensitiveWordFilter() = default;

    // Replaces the common list: parts trimmed, empty ones dropped.
    void setCommonWords(const QString &text);
    // Keeps the text; its parts are the custom words, untrimmed.
    void setCustomWords(const QString &text);

    // First character -> the common words beginning with it, in list order.
    const QMap<QString, QStringList> &commonBuckets() const { return m_commonBuckets; }
    const QString &customText() const { return m_customText; }
    const QStringList &customWords() const { return m_customWords; }

private:
    QMap<QString, QStringList> m_commonBuckets;
    QString m_customText;
    QStringList m_customWords;
};

#endif
