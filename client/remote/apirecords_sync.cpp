/*
 * Formats one change-list item as key=value text.
 */
#include "remote/apirecords_sync.h"

QString T_SynchronizaTion_SynBookDataItem::toString() const
{
    // All five values go in with one pass, so a "%1" inside extra stays literal.
    return QStringLiteral("changeType=%1,bookId=%2,chapterId=%3,synId=%4,extra=%5")
        .arg(QString::number(changeType), QString::number(bookId), QString::number(chapterId),
             QString::number(synId), extra);
}
