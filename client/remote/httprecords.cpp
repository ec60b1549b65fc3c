#include "remote/httprecords.h"

#include <QStringRef>
#include <QVector>

namespace {
// The wire order of the job header; it differs from the memory order.
constexpr int T_Http_Custom::*kWireOrder[] = {
    &T_Http_Custom::uid,          &T_Http_Custom::jobType,     &T_Http_Custom::localBookId,
    &T_Http_Custom::bookId,       &T_Http_Custom::localChapterId, &T_Http_Custom::chapterId,
    &T_Http_Custom::jobId,        &T_Http_Custom::continueFlag, &T_Http_Custom::synFlag,
    &T_Http_Custom::localMemoId,  &T_Http_Custom::memoId,      &T_Http_Custom::localVolumeId,
    &T_Http_Custom::volumeId,
};
constexpr int kFieldCount = int(sizeof(kWireOrder) / sizeof(kWireOrder[0]));
}

QByteArray T_Http_Custom::userData() const
{
    QByteArray text;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(this->*kWireOrder[i]);
    }
    return text;
}

// Read for every reply, twice: the parts are views into the text.
void T_Http_Custom::fromString(const QString &text)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(','));
    if (parts.size() < kFieldCount)
        return;
    for (int i = 0; i < kFieldCount; ++i)
        this->*kWireOrder[i] = parts.at(i).toInt(nullptr, 10);
}
