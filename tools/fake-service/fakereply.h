#ifndef FAKEREPLY_H
#define FAKEREPLY_H

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// What the fake writing service does with a request to one path. The
// default is a successful reply envelope that echoes the request's
// "userdata".
struct FakeReply
{
    enum class Kind {
        Envelope,  // the JSON reply envelope
        Raw,       // the bytes of body as they are (pictures, non-JSON)
        Stall,     // accept and never answer, until the service stops
        Trickle,   // send the headers, then one byte a second, never finishing
        Drop,      // send the headers, then close the connection
    };
    enum class Echo {
        Request,   // "userdata" is the request's header, verbatim
        Missing,   // no "userdata" key
        Fixed,     // "userdata" is echoText
    };

    Kind kind = Kind::Envelope;
    int httpStatus = 200;
    int delayMs = 0;  // wait this long before answering

    int code = 200;
    QString msg = QStringLiteral("success");
    QJsonValue content = QJsonObject();
    qint64 serverTime = -1;  // -1: the service's clock now
    Echo echo = Echo::Request;
    QByteArray echoText;

    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json");

    static FakeReply envelope(int code, const QJsonValue &content = QJsonObject(),
                              const QString &msg = QStringLiteral("success"));
    static FakeReply raw(const QByteArray &body, const QByteArray &contentType = QByteArrayLiteral("text/plain"));
    static FakeReply picture(const QByteArray &bytes, const QByteArray &contentType = QByteArrayLiteral("image/png"));
    static FakeReply httpError(int status);
    static FakeReply stall();
    static FakeReply trickle();
    static FakeReply drop();

    FakeReply &withEcho(const QByteArray &text);
    FakeReply &withoutEcho();
    FakeReply &withDelay(int milliseconds);
    FakeReply &withServerTime(qint64 seconds);
};

Q_DECLARE_METATYPE(FakeReply)

#endif
