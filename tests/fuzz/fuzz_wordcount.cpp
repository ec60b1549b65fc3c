// The word count of a chapter: it never exceeds the text's length, adds up
// over the parts of a text, and ignores blanks and line breaks wherever they
// stand.
#include "common/bookrecords.h"
#include "fuzzcheck.h"

namespace {
const QString kBlanks = QStringLiteral(" \n\r\t\u3000");

QString withBlanks(const QString &text, const QByteArray &where)
{
    QString spaced;
    for (int i = 0; i < text.size(); ++i) {
        const uchar pick = where.isEmpty() ? 0 : uchar(where.at(i % where.size()));
        if (pick < kBlanks.size() * 16)
            spaced += kBlanks.at(pick % kBlanks.size());
        spaced += text.at(i);
    }
    return spaced;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QByteArray where = input.takeText().toUtf8();
    const QString first = input.takeText();
    const QString second = input.restText();

    const int count = T_Chapter::countWords(first);
    FUZZ_CHECK(count >= 0 && count <= first.size(), QStringLiteral("%1 words in %2").arg(count).arg(visible(first)));
    const int both = T_Chapter::countWords(first + second);
    FUZZ_CHECK(both == count + T_Chapter::countWords(second),
               QStringLiteral("%1 words in %2 + %3").arg(both).arg(visible(first), visible(second)));
    const QString spaced = withBlanks(first, where);
    FUZZ_CHECK(T_Chapter::countWords(spaced) == count, visible(spaced) + QStringLiteral(" counts differently from ")
                                                           + visible(first));

    return 0;
}
