#ifndef HTTPRECORDS_H
#define HTTPRECORDS_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The job header: it heads every request record, travels as the "userdata"
// header and comes back in the reply's "userdata", so that a reply can be led
// back to the job row and the manager that sent it.
struct T_Http_Custom
{
    int localBookId = 0;
    int bookId = 0;
    int localChapterId = 0;
    int chapterId = 0;
    int jobId = 0;
    int jobType = 0;
    int continueFlag = 0;
    int uid = 0;
    int synFlag = 0;
    int localMemoId = 0;
    int memoId = 0;
    int localVolumeId = 0;
    int volumeId = 0;

    // The thirteen values in decimal, comma-separated, in the wire order
    // (uid, jobType, localBookId, bookId, localChapterId, chapterId, jobId,
    // continueFlag, synFlag, localMemoId, memoId, localVolumeId, volumeId).
    QByteArray userData() const;
    // Reads an echoed header text; a text of fewer than thirteen parts leaves
    // the header unchanged.
    void fromString(const QString &text);
};

// The envelope's code of a request the service carried out.
constexpr int kReplySuccess = 200;

// The head of every reply record: the envelope's code, message, the service's
// clock and the echoed job header.
struct T_Http_S
{
    int code = 0;
    QString msg;
    int serverTime = 0;
    T_Http_Custom custom;
};

// The envelope of a reply that carries no job header (uploads, the writing
// tools' own requests).
struct T_Http_Reply
{
    QJsonObject content;
    QJsonArray contentArray;
    QString msg;
    int code = 0;
};

#endif
