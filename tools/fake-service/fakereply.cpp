/*
 * Builds the replies of the fake service: each static function starts from the default reply and
 * sets only what its kind needs, while the with... functions change a reply in place and return a
 * reference to it, so that several can be chained.
 */
#include "fakereply.h"

FakeReply FakeReply::envelope(int code, const QJsonValue &content, const QString &msg)
{
    FakeReply reply;
    reply.code = code;
    reply.content = content;
    reply.msg = msg;
    return reply;
}

FakeReply FakeReply::raw(const QByteArray &body, const QByteArray &contentType)
{
    FakeReply reply;
    reply.kind = Kind::Raw;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

FakeReply FakeReply::picture(const QByteArray &bytes, const QByteArray &contentType)
{
    return raw(bytes, contentType);
}

// A failure at HTTP level, not an envelope with a failing code: the status is set on a raw
// text/plain reply whose body is "error".
FakeReply FakeReply::httpError(int status)
{
    FakeReply reply = raw(QByteArrayLiteral("error"));
    reply.httpStatus = status;
    return reply;
}

FakeReply FakeReply::stall()
{
    FakeReply reply;
    reply.kind = Kind::Stall;
    return reply;
}

FakeReply FakeReply::trickle()
{
    FakeReply reply;
    reply.kind = Kind::Trickle;
    return reply;
}

FakeReply FakeReply::drop()
{
    FakeReply reply;
    reply.kind = Kind::Drop;
    return reply;
}

FakeReply &FakeReply::withEcho(const QByteArray &text)
{
    echo = Echo::Fixed;
    echoText = text;
    return *this;
}

FakeReply &FakeReply::withoutEcho()
{
    echo = Echo::Missing;
    return *this;
}

FakeReply &FakeReply::withDelay(int milliseconds)
{
    delayMs = milliseconds;
    return *this;
}

FakeReply &FakeReply::withServerTime(qint64 seconds)
{
    serverTime = seconds;
    return *this;
}
