/*
 * Fills an all-fields memo edit from a memo's values and writes its place as comma-separated text.
 */
#include "remote/apirecords_memo.h"

#include <QLocale>

#include "common/jobtypes.h"

namespace {
QString shortestReal(float value)
{
    // The shortest precision writes only the digits needed to read the same double back, so 0.5
    // gives "0.5" without padding zeros.
    return QString::number(double(value), 'g', QLocale::FloatingPointShortest);
}
}

TC_Memo_Edit::TC_Memo_Edit(int localMemoId, int memoId, int updateTime, const QString &content, const QString &color,
                           int localBookId, int localChapterId, float x, float y, bool isHold, int width, int height)
    : content(content)
    , color(color)
    , updateTime(updateTime)
    , localBookId(localBookId)
    , localChapterId(localChapterId)
    , x(x)
    , y(y)
    , width(width)
    , height(height)
    , isHold(isHold)
{
    custom.localMemoId = localMemoId;
    custom.memoId = memoId;
    custom.jobType = WriteJob_MemoEdit;
    // A position of exactly 0,0 counts as no place, whatever the size; x 0 and y 12.5 at 200 by
    // 100 gives "0,12.5,200,100".
    if (x != 0.0f || y != 0.0f)
        location = locationText(x, y, width, height);
}

QString TC_Memo_Edit::locationText(float x, float y, int width, int height)
{
    return QStringLiteral("%1,%2,%3,%4").arg(shortestReal(x), shortestReal(y), QString::number(width),
                                             QString::number(height));
}
