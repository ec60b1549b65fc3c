/*
 * Uploads pictures through the API client to a local service and checks both directions: the
 * multipart request that goes out and the uploadFileResult signal that comes back. initTestCase
 * points the client at the service and gives it a token once; init then clears the recorded
 * requests and the replies before each data row, so that request counts start at zero. The tests
 * start an upload and let a signal spy run the event loop until the result arrives.
 */
#include "testmain.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "fakewritingservice.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// The client is expected to use this same boundary for every upload, so the whole Content-Type
// header can be compared as text.
const QByteArray kBoundary = QByteArrayLiteral("--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0");

// The format name picks Qt's image writer, so the same small picture gives different bytes for
// "png" and "jpg".
QByteArray pictureBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}

class TestUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void multipartLayout_data();
    void multipartLayout();
    void result_data();
    void result();
    void unreadableFileFailsAtOnce();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    FakeWritingService m_service;
    QTemporaryDir m_dir;
};

void TestUpload::initTestCase()
{
    QVERIFY(m_service.isListening());
    QVERIFY(m_dir.isValid());
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    COrvaneHttp::instance()->setToken(QStringLiteral("token-abc"));
}

void TestUpload::init()
{
    m_service.clearRequests();
    m_service.clearReplies();
}

// Returns the full path, or an empty string when the file can't be opened or is written short. The
// QFile closes as it goes out of scope, so the bytes are on disk before the caller starts the
// upload.
QString TestUpload::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestUpload::multipartLayout_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fileName");
    // The name as the part's header must carry it: quotes and line breaks percent-encoded,
    // everything else as plain UTF-8.
    QTest::addColumn<QByteArray>("sentName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QByteArray>>("partNames");
    const QList<QByteArray> fileOnly{"file"};
    const QList<QByteArray> positionThenFile{"position", "file"};
    QTest::newRow("head image") << 0 << "head.png" << QByteArray("head.png") << pictureBytes("png")
                                << "/author/avatar/upload" << fileOnly;
    QTest::newRow("cover") << 1 << "cover.png" << QByteArray("cover.png") << pictureBytes("png") << "/file/upload"
                           << positionThenFile;
    QTest::newRow("cover in another format") << 1 << "cover.jpg" << QByteArray("cover.jpg") << pictureBytes("jpg")
                                             << "/file/upload" << positionThenFile;
    // Only type 1 goes to the file address with a position part. Type 5 shows that another number
    // is handled like 0.
    QTest::newRow("other kind uploads a head image") << 5 << "head.png" << QByteArray("head.png")
                                                     << pictureBytes("png") << "/author/avatar/upload" << fileOnly;
    QTest::newRow("quotes in the name") << 1 << "my \"best\" cover.png" << QByteArray("my %22best%22 cover.png")
                                        << pictureBytes("png") << "/file/upload" << positionThenFile;
    // Sent as it is, this name would end its header line and begin a new one reading "x: y.png";
    // as %0D%0A it stays within the file name.
    QTest::newRow("line breaks in the name") << 0 << "head\r\nx: y.png" << QByteArray("head%0D%0Ax: y.png")
                                             << pictureBytes("png") << "/author/avatar/upload" << fileOnly;
    QTest::newRow("chinese name") << 0 << "头像.png" << QString("头像.png").toUtf8() << pictureBytes("png")
                                  << "/author/avatar/upload" << fileOnly;
}

void TestUpload::multipartLayout()
{
    QFETCH(int, type);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, sentName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, path);
    QFETCH(QList<QByteArray>, partNames);
    const QString filePath = writeFile(fileName, bytes);
    QVERIFY(!filePath.isEmpty());
    // The spy has to exist before the upload starts, or a result could go by unseen.
    QSignalSpy results(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    COrvaneHttp::instance()->uploadFile(filePath, type);
    QVERIFY(results.wait());

    QCOMPARE(m_service.requestCount(), 1);
    const FakeRequest request = m_service.lastRequest();
    QCOMPARE(request.method, QByteArrayLiteral("POST"));
    QCOMPARE(request.path, path);
    QCOMPARE(request.header("Content-Type"), QByteArray("multipart/form-data; boundary=" + kBoundary));
    QCOMPARE(request.header("source"), QByteArrayLiteral("windows"));
    QCOMPARE(request.header("Authorization"), QByteArrayLiteral("Bearer token-abc"));
    QVERIFY(!request.hasHeader("userdata"));

    QList<QByteArray> names;
    for (const FakeRequestPart &part : request.parts)
        names.append(part.name);
    // Compares the order too: position has to come before file. A mismatch returns from the test
    // here, so the first and last parts below exist.
    QCOMPARE(names, partNames);
    if (partNames.size() == 2)
        QCOMPARE(request.parts.first().body, QByteArrayLiteral("cover"));
    const FakeRequestPart &file = request.parts.last();
    QCOMPARE(file.fileName, sentName);
    // The part is labelled image/png whatever it holds: the row with JPEG bytes expects the same
    // label.
    QCOMPARE(file.contentType, QByteArrayLiteral("image/png"));
    QCOMPARE(file.body, bytes);
}

// Each row pairs a service reply with the result the caller must get. A url is reported only with
// an accepted upload: the refused row carries "x" in its data and still expects an empty string.
void TestUpload::result_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("url");
    QTest::newRow("stored") << FakeReply::envelope(200, QJsonObject{{"url", "http://img.example/a.png"}}) << 1
                            << true << "http://img.example/a.png";
    // The envelope's code alone decides acceptance; a missing url gives an accepted result with an
    // empty one.
    QTest::newRow("stored without url") << FakeReply::envelope(200, QJsonObject()) << 0 << true << "";
    QTest::newRow("refused") << FakeReply::envelope(500, QJsonObject{{"url", "x"}}, "too large") << 1 << false << "";
    QTest::newRow("not JSON") << FakeReply::raw("<html>") << 0 << false << "";
    QTest::newRow("HTTP error") << FakeReply::httpError(502) << 1 << false << "";
    QTest::newRow("dropped") << FakeReply::drop() << 0 << false << "";
}

void TestUpload::result()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, type);
    QFETCH(bool, accepted);
    QFETCH(QString, url);
    m_service.setDefaultReply(reply);
    const QString filePath = writeFile(QStringLiteral("picture.png"), pictureBytes("png"));
    QSignalSpy results(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    const int ticket = COrvaneHttp::instance()->uploadFile(filePath, type);
    QVERIFY(results.wait());
    // One upload gives one result, for a dropped connection as much as for a stored picture.
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().at(0).toBool(), accepted);
    QCOMPARE(results.first().at(1).toInt(), type);
    QCOMPARE(results.first().at(2).toString(), url);
    // The number uploadFile returned comes back as the last argument, so a caller can match a
    // result to its upload.
    QCOMPARE(results.first().at(3).toInt(), ticket);
}

void TestUpload::unreadableFileFailsAtOnce()
{
    QSignalSpy results(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    const int ticket = COrvaneHttp::instance()->uploadFile(m_dir.filePath(QStringLiteral("missing.png")), 1);
    // The failure must not be signalled inside the call, since the caller doesn't have the ticket
    // yet. It comes with the next wait, through the event loop.
    QVERIFY(results.isEmpty());
    QVERIFY(results.wait());
    QCOMPARE(results.first(), (QVariantList{false, 1, QString(), ticket}));
    // The file is found missing before anything is sent.
    QCOMPARE(m_service.requestCount(), 0);
}

QUILLORY_TEST_MAIN(TestUpload)
#include "tst_upload.moc"
