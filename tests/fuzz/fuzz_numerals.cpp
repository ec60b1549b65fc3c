// The Chinese numerals and the next chapter and volume titles. A numeral
// written for a number reads back as that number while it fits an int, and
// as no number past that; the title after "第N卷" carries N + 1; any title at
// all gives a title of the program's forms.
#include <QCoreApplication>

#include <climits>

#include "common/helpers.h"
#include "fuzzcheck.h"
#include "testenvironment.h"

namespace {
const QString kNumeralChars = QStringLiteral("零一二三四五六七八九十百千万亿");
const QString kYi = QStringLiteral("亿");
const QString kUnnamedChapter = QStringLiteral("未命名章节");
const QString kUnnamedVolume = QStringLiteral("默认卷");
constexpr qint64 kYiValue = 100000000;
// Below a million yi, one "亿" joins two numerals of up to eight digits.
constexpr quint64 kLargestWritten = 1000000000000ULL;

// The numeral of a number below kLargestWritten, from the numerals of its
// parts above and below one yi.
QString numeralOf(qint64 number)
{
    const int high = int(number / kYiValue);
    const int low = int(number % kYiValue);
    if (high == 0)
        return numberToChinese(low);
    QString text = numberToChinese(high) + kYi;
    if (low > 0 && low < kYiValue / 10)
        text += numberToChinese(0);
    if (low > 0)
        text += numberToChinese(low);
    return text;
}

void checkNumeral(qint64 number)
{
    const QString text = numeralOf(number);
    const int read = chineseToNumber(text);
    if (number <= INT_MAX) {
        FUZZ_CHECK(read == number, QStringLiteral("%1 (%2) read as %3").arg(number).arg(text).arg(read));
        return;
    }
    FUZZ_CHECK(read < 0, QStringLiteral("%1 (%2), past the int range, read as %3").arg(number).arg(text).arg(read));
}

void checkNextVolume(int number)
{
    const QString title = QStringLiteral("第%1卷").arg(numberToChinese(number));
    const QString next = nextVolumeName(title);
    if (number == INT_MAX) {
        // No int follows: the title is unnamed or keeps the largest number.
        const bool kept = next.startsWith(QStringLiteral("第")) && next.endsWith(QStringLiteral("卷 "))
            && chineseToNumber(next.mid(1, next.size() - 3)) == INT_MAX;
        FUZZ_CHECK(next == kUnnamedVolume || kept, title + QStringLiteral(" followed by ") + next);
        return;
    }
    const QString expected = QStringLiteral("第%1卷 ").arg(numberToChinese(number + 1));
    FUZZ_CHECK(next == expected, title + QStringLiteral(" followed by ") + next + QStringLiteral(", not ") + expected);
}

// Any title: the next one is unnamed or "第<number><marker> " (a volume's
// marker is "卷").
void checkAnyTitle(const QString &title)
{
    for (const bool volume : {false, true}) {
        const QString next = volume ? nextVolumeName(title) : nextChapterName(title);
        if (title.isEmpty() || next == (volume ? kUnnamedVolume : kUnnamedChapter))
            continue;
        FUZZ_CHECK(next.startsWith(QStringLiteral("第")) && next.endsWith(QLatin1Char(' ')) && next.size() >= 4,
                   visible(title) + QStringLiteral(" followed by ") + visible(next));
        const QString number = next.mid(1, next.size() - 3);
        FUZZ_CHECK(isDigits(number) || isChineseNumerals(number),
                   visible(title) + QStringLiteral(" followed by ") + visible(next));
    }
}

// The input's bytes as numeral characters, so that most inputs are numerals.
QString numeralText(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes)
        text += kNumeralChars.at(uchar(byte) % kNumeralChars.size());
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    if (!TestEnvironment::loadTranslation()) {
        std::fprintf(stderr, "the translation with the numerals is missing\n");
        std::abort();
    }
    initChineseNumerals();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint64 number = input.take<quint64>() % kLargestWritten;
    checkNumeral(qint64(number));
    checkNextVolume(int(number % (quint64(INT_MAX) + 1)));
    const QByteArray rest = input.rest();
    const QString numerals = numeralText(rest);
    checkAnyTitle(QStringLiteral("第") + numerals + QStringLiteral("章"));
    checkAnyTitle(QStringLiteral("第") + numerals + QStringLiteral("卷"));
    checkAnyTitle(QString::fromUtf8(rest));
    return 0;
}
