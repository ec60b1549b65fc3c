/*
 * Derives the title of the next chapter or volume from the previous one, and converts between
 * Chinese numerals and integers for that purpose. A title is cut at its markers, the number
 * between them is raised by one in the script it was written in, and the markers are put back
 * around it. Chinese numbers go through chineseToNumber and back through numberToChinese. These
 * functions share the tables that initChineseNumerals fills, so it has to run before them; an
 * empty string passed up from a helper means that no next number exists.
 */
#include "common/helpers.h"

#include <QObject>
#include <QRegularExpression>
#include <QVector>

#include <limits>

// Chinese numerals and chapter markers come from the translation so that the
// title rules follow the shipped language; the tables are filled once at start.
namespace {

// A unit as chineseToNumber reads it: a plain unit multiplies the single digit before it, a group
// unit multiplies everything gathered since the previous group unit.
struct ChineseUnit
{
    QString text;
    qint64 value = 0;
    bool isGroup = false;
};

QStringList chineseDigits;
QStringList chineseDigitUnits;
QStringList chineseGroupUnits;
// Order matters here: the character at index 1 is used as the digit one and the character at index
// 10 as ten.
QString chineseNumeralChars;
QVector<ChineseUnit> chineseUnitValues;
QString chapterMarkers;
QString unnamedChapterTitle;

bool numeralsReady()
{
    return chineseDigits.size() == 10 && chineseDigitUnits.size() == 4 && chineseGroupUnits.size() == 4;
}

int digitIndex(const QString &character)
{
    return chineseDigits.indexOf(character);
}

const ChineseUnit *unitOf(const QString &character)
{
    for (const ChineseUnit &unit : qAsConst(chineseUnitValues)) {
        if (unit.text == character)
            return &unit;
    }
    return nullptr;
}

// The text of one group of four digits, written from the ones place upwards;
// runs of zeros collapse into one zero and trailing zeros write nothing.
QString groupToChinese(int group)
{
    QString text;
    // Starting as true keeps trailing zeros silent. 1020 grows from the right as 二十, 零二十, 一千零二十.
    // The group must stay below 10000, as there are only four digit units.
    bool zeroSeen = true;
    for (int place = 0; group > 0; ++place, group /= 10) {
        const int digit = group % 10;
        if (digit != 0) {
            text.prepend(chineseDigits.at(digit) + chineseDigitUnits.at(place));
            zeroSeen = false;
            continue;
        }
        if (!zeroSeen)
            text.prepend(chineseDigits.at(0));
        zeroSeen = true;
    }
    return text;
}

// The numeral after the given one; the leading "十" is read as "一十".
QString nextChineseNumeral(QString numeral)
{
    if (chineseNumeralChars.size() <= 10)
        return QString();
    // Without a digit before it the ten would be multiplied by 0 in chineseToNumber, and 十二 would
    // read as 2.
    if (numeral.startsWith(chineseNumeralChars.at(10)))
        numeral.prepend(chineseNumeralChars.at(1));
    const int number = chineseToNumber(numeral);
    // The negative test catches kNotAChineseNumber, and the largest int has no successor to write.
    if (number < 0 || number == std::numeric_limits<int>::max())
        return QString();
    return numberToChinese(number + 1);
}

QString nextDecimal(const QString &digits)
{
    bool ok = false;
    // Too many digits for 64 bits make the conversion fail. Leading zeros are lost: 007 is
    // followed by 8.
    const qint64 number = digits.toLongLong(&ok);
    if (!ok || number == std::numeric_limits<qint64>::max())
        return QString();
    return QString::number(number + 1);
}

// The number part of a title such as "第十二章", or nothing when the title
// has no closing marker.
int chapterNumberEnd(const QString &title)
{
    // The earliest closing marker wins, whichever it is; index 0 is skipped because it holds the
    // opening marker.
    int end = -1;
    for (int i = 1; i < chapterMarkers.size(); ++i) {
        const int at = title.indexOf(chapterMarkers.at(i));
        if (at >= 0 && (end < 0 || at < end))
            end = at;
    }
    return end;
}

QString nextChapterNumber(const QString &number)
{
    if (isDigits(number))
        return nextDecimal(number);
    if (!isChineseNumerals(number))
        return QString();
    QString next = nextChineseNumeral(number);
    if (next.isEmpty())
        return next;
    // Chapter titles write 十三 where numberToChinese gives 一十三; nextVolumeNumber keeps the longer
    // form.
    const QString oneTen = QString(chineseNumeralChars.at(1)) + chineseNumeralChars.at(10);
    if (next.startsWith(oneTen))
        next.replace(0, 2, chineseNumeralChars.at(10));
    return next;
}

QString nextVolumeNumber(const QString &number)
{
    if (isDigits(number))
        return nextDecimal(number);
    if (!isChineseNumerals(number))
        return QString();
    return nextChineseNumeral(number);
}

} // namespace

void initChineseNumerals()
{
    // The translator must be installed by now, or the tables are filled with the untranslated
    // keys.
    chineseDigits = QStringList{QObject::tr("chn_0"), QObject::tr("chn_1"), QObject::tr("chn_2"), QObject::tr("chn_3"),
                                QObject::tr("chn_4"), QObject::tr("chn_5"), QObject::tr("chn_6"), QObject::tr("chn_7"),
                                QObject::tr("chn_8"), QObject::tr("chn_9")};
    chineseDigitUnits = QStringList{QString(), QObject::tr("chn_10"), QObject::tr("chn_100"), QObject::tr("chn_1000")};
    chineseGroupUnits = QStringList{QString(), QObject::tr("chn_wan"), QObject::tr("chn_yi"), QObject::tr("chn_wanyi")};
    chineseNumeralChars = QObject::tr("chn_all_numbers");
    chineseUnitValues = QVector<ChineseUnit>{
        {QObject::tr("chn_10"), 10, false},
        {QObject::tr("chn_100"), 100, false},
        {QObject::tr("chn_1000"), 1000, false},
        {QObject::tr("chn_wan"), 10000, true},
        {QObject::tr("chn_yi"), 100000000, true},
    };
    chapterMarkers = QObject::tr("chapter_name_list");
    unnamedChapterTitle = QObject::tr("not_chapter_name");
}

int chineseToNumber(const QString &text)
{
    // A value that passes this bound at any step cannot end inside an int:
    // every step only adds.
    constexpr qint64 kLargest = std::numeric_limits<int>::max();
    // total holds the closed groups, section the open group, and digit waits for its unit. In
    // 一万二千零三 the 万 moves 1 × 10000 into total, 千 puts 2000 into section, and the final 3 gives
    // 12003.
    qint64 total = 0;
    qint64 section = 0;
    qint64 digit = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QString character = text.mid(i, 1);
        const bool last = i == text.size() - 1;
        const int index = digitIndex(character);
        if (index >= 0) {
            digit = index;
            if (last)
                return total + section + digit > kLargest ? kNotAChineseNumber : int(total + section + digit);
            continue;
        }
        const ChineseUnit *unit = unitOf(character);
        if (!unit)
            return int(total);
        if (unit->isGroup) {
            total += (section + digit) * unit->value;
            section = 0;
        } else {
            section += digit * unit->value;
        }
        digit = 0;
        // Testing after each unit also keeps the next multiplication, by 100000000 at most, within
        // 64 bits.
        if (total + section > kLargest)
            return kNotAChineseNumber;
        if (last)
            return int(total + section);
    }
    // Reached only for an empty text.
    return 0;
}

QString numberToChinese(int number)
{
    if (number < 0 || !numeralsReady())
        return QString();
    if (number == 0)
        return chineseDigits.at(0);
    QString result;
    // Set when the group just written has no thousands digit, so a higher group must be separated
    // by a zero: 120034 gives 一十二万零三十四.
    bool needZero = false;
    for (int groupIndex = 0; number > 0; ++groupIndex) {
        const int group = number % 10000;
        number /= 10000;
        if (needZero)
            result.prepend(chineseDigits.at(0));
        if (group == 0) {
            // The zero owed to the lower group is already written, and an empty group adds none:
            // 100000034 gives 一亿零三十四.
            needZero = false;
            continue;
        }
        result.prepend(groupToChinese(group) + chineseGroupUnits.at(groupIndex));
        needZero = group <= 999;
    }
    return result;
}

bool isChineseNumerals(const QString &text)
{
    // An empty text passes; the title functions call this only with at least one character.
    for (const QChar character : text) {
        if (!chineseNumeralChars.contains(character))
            return false;
    }
    return true;
}

bool isDigits(const QString &text)
{
    // Only ASCII digits count, and \z, unlike $, does not accept a trailing line break.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

QString nextChapterName(const QString &title)
{
    if (title.isEmpty())
        return QObject::tr("First Chapter");
    if (title.size() <= 2 || chapterMarkers.size() < 2 || title.at(0) != chapterMarkers.at(0))
        return unnamedChapterTitle;
    const int end = chapterNumberEnd(title);
    // "第章" carries no number at all; it is as unrecognised as a title without markers.
    if (end <= 1)
        return unnamedChapterTitle;
    const QString next = nextChapterNumber(title.mid(1, end - 1));
    if (next.isEmpty())
        return unnamedChapterTitle;
    // The first closing marker is written whichever one ended the old title: "第十二章" gives "第十三章 ",
    // with a space ready for the name.
    return QStringLiteral("%1%2%3 ").arg(QString(chapterMarkers.at(0)), next, QString(chapterMarkers.at(1)));
}

QString nextVolumeName(const QString &title)
{
    if (title.isEmpty())
        return QObject::tr("first volume");
    const QString begin = QObject::tr("volumeBegin");
    const QString end = QObject::tr("volumeEnd");
    const QString unnamed = QObject::tr("unnamed volume");
    // The number is cut out from index 1, so the opening marker has to be a single character; the
    // closing one may be longer.
    if (title.size() <= 2 || begin.size() != 1 || end.isEmpty() || !title.startsWith(begin))
        return unnamed;
    const int endAt = title.indexOf(end);
    if (endAt <= 1)
        return unnamed;
    const QString next = nextVolumeNumber(title.mid(1, endAt - 1));
    if (next.isEmpty())
        return unnamed;
    return QStringLiteral("%1%2%3 ").arg(begin, next, end);
}
