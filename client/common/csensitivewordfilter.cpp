#include "common/csensitivewordfilter.h"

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
        m_commonBuckets[word.left(1)].append(word);
    }
}

void CSensitiveWordFilter::setCustomWords(const QString &text)
{
    m_customWords.clear();
    m_customText = text;
    if (!text.isEmpty())
        m_customWords = text.split(kWordSeparator);
}
