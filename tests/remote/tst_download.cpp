/*
 * Checks COrvaneHttp::downloadImage() against two fake servers: one is configured as the writing
 * service, the other plays a foreign picture host. A test sets a reply, downloads into m_dir and
 * compares the returned path with a name built from the MD5 of the sent bytes and a suffix; an
 * empty path means that nothing was stored. The folder is made before and removed after each test
 * row, so file counts start from zero.
 */
#include "testmain.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "fakewritingservice.h"
#include "refusedurl.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// Encodes a small picture in memory. Without a writer for the format the result is empty, which is
// why pluginFormatsStored() checks for one before it calls this.
QByteArray pictureBytes(const char *format)
{
    // The sides differ so that a size check can also notice swapped width and height.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngBytes()
{
    return pictureBytes("png");
}

// A one-pixel GIF: Qt reads GIF but cannot write it.
QByteArray gifBytes()
{
    return QByteArray::fromHex("474946383961010001008000000000" "00ffffff21f90401000000002c0000"
                               "0000010001000002024401003b");
}

// Hex digits in lower case, as the stored file names are expected to have them. The hash is taken
// over the bytes the server sends, not over the file on disk.
QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Gives empty bytes if the file cannot be opened, so a missing file fails a comparison with real
// content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

class TestDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void samePictureTwiceWritesOnce();
    void storedName_data();
    void storedName();
    void pluginFormatsStored_data();
    void pluginFormatsStored();
    void unwritableFormatKeptAsReceived();
    void nothingStored_data();
    void nothingStored();
    void tokenOnlyToTheService();

private:
    QStringList storedFiles() const;

    // Its address becomes apiBaseUrl, which makes it the host that is meant to receive the token.
    FakeWritingService m_service;
    FakeWritingService m_pictureHost;
    QTemporaryDir m_root;
    // Ends with a slash, because the expected paths are formed by adding the file name directly.
    QString m_dir;
};

void TestDownload::initTestCase()
{
    QVERIFY(m_service.isListening());
    QVERIFY(m_pictureHost.isListening());
    QVERIFY(m_root.isValid());
    // Makes m_service the client's own service; tokenOnlyToTheService() rests on this setting and
    // on the token set below.
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
    COrvaneHttp::instance()->setToken(QStringLiteral("token-abc"));
    m_dir = m_root.path() + QStringLiteral("/data/img/");
}

// Qt Test calls this before each data row too, so a row sees neither files nor replies of the row
// before it.
void TestDownload::init()
{
    QVERIFY(QDir().mkpath(m_dir));
    m_pictureHost.clearRequests();
    m_pictureHost.clearReplies();
}

void TestDownload::cleanup()
{
    QDir(m_dir).removeRecursively();
}

// Folders are left out, so the result counts stored pictures and nothing else in the directory.
QStringList TestDownload::storedFiles() const
{
    return QDir(m_dir).entryList(QDir::Files);
}

void TestDownload::samePictureTwiceWritesOnce()
{
    const QByteArray bytes = pngBytes();
    m_pictureHost.setReply(QStringLiteral("/heads/a.png"), FakeReply::picture(bytes));
    const QString url = m_pictureHost.url(QStringLiteral("/heads/a.png"));
    const QString path = COrvaneHttp::instance()->downloadImage(url, m_dir);
    QCOMPARE(path, m_dir + md5Of(bytes) + QStringLiteral(".png"));
    QVERIFY(!QImage(path).isNull());

    // The file is overwritten with other text on purpose. A second write of the same picture would
    // otherwise leave the same bytes and go unnoticed.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    QCOMPARE(COrvaneHttp::instance()->downloadImage(url, m_dir), path);
    QCOMPARE(fileBytes(path), QByteArrayLiteral("kept"));
    // The picture is requested both times, as its name depends on its content; what the second
    // call saves is the write.
    QCOMPARE(m_pictureHost.requestCount(), 2);
    QCOMPARE(storedFiles().size(), 1);
}

void TestDownload::storedName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("suffix");
    // The server sends a PNG in all these rows, so the expected suffix follows the address and
    // falls back to .png when the last part has no dot.
    QTest::newRow("no dot") << "/covers/12345" << ".png";
    QTest::newRow("jpg") << "/covers/cover.jpg" << ".jpg";
    // Taking everything after the last dot of the whole path would give "2/covers/12345" as a
    // suffix.
    QTest::newRow("dot in folder only") << "/v1.2/covers/12345" << ".png";
}

void TestDownload::storedName()
{
    QFETCH(QString, address);
    QFETCH(QString, suffix);
    const QByteArray bytes = pngBytes();
    m_pictureHost.setReply(QUrl(address).path(), FakeReply::picture(bytes));
    const QString path = COrvaneHttp::instance()->downloadImage(m_pictureHost.url(address), m_dir);
    QCOMPARE(path, m_dir + md5Of(bytes) + suffix);
    QVERIFY(!QImage(path).isNull());
}

// Pictures the service hands out in formats that only Qt's image-format
// plugins read and write.
void TestDownload::pluginFormatsStored_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("webp") << QByteArray("webp") << QByteArray("image/webp");
    QTest::newRow("tiff") << QByteArray("tiff") << QByteArray("image/tiff");
}

void TestDownload::pluginFormatsStored()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, contentType);
    // A missing plugin is reported by name here; otherwise the picture would be empty and the
    // failure would look like a fault of the download.
    QVERIFY2(QImageWriter::supportedImageFormats().contains(format), "the image-format plugins are missing");
    const QByteArray bytes = pictureBytes(format.constData());
    const QString address = QStringLiteral("/covers/cover.") + QString::fromLatin1(format);
    m_pictureHost.setReply(address, FakeReply::picture(bytes, contentType));
    const QString path = COrvaneHttp::instance()->downloadImage(m_pictureHost.url(address), m_dir);
    QCOMPARE(path, m_dir + md5Of(bytes) + QLatin1Char('.') + QString::fromLatin1(format));
    // The reader's format comes from a handler that can read the content, so a PNG stored under a
    // .webp name would not pass.
    QImageReader stored(path);
    QCOMPARE(stored.format(), format);
    QCOMPARE(stored.read().size(), QSize(5, 4));
}

void TestDownload::unwritableFormatKeptAsReceived()
{
    const QByteArray bytes = gifBytes();
    // Makes sure Qt can read these bytes at all, since a picture that cannot be decoded would be
    // turned down for another reason.
    QVERIFY(!QImage::fromData(bytes).isNull());
    m_pictureHost.setReply(QStringLiteral("/heads/wave.gif"), FakeReply::picture(bytes, "image/gif"));
    const QString path =
        COrvaneHttp::instance()->downloadImage(m_pictureHost.url(QStringLiteral("/heads/wave.gif")), m_dir);
    QCOMPARE(path, m_dir + md5Of(bytes) + QStringLiteral(".gif"));
    // Equal bytes show that the file was stored as it came and not encoded again.
    QCOMPARE(fileBytes(path), bytes);
}

void TestDownload::nothingStored_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("empty address") << QString() << FakeReply();
    // The content type claims a PNG, but the body cannot be decoded; the header alone must not be
    // enough.
    QTest::newRow("not a picture") << "/heads/a.png" << FakeReply::raw("abc", "image/png");
    QTest::newRow("HTTP error") << "/heads/a.png" << FakeReply::httpError(404);
    // The picture is valid and would be stored from the plain address. The query behind the suffix
    // is the one difference.
    QTest::newRow("query after the suffix") << "/heads/a.png?v=2" << FakeReply::picture(pngBytes());
    // A marker, not an address: nothingStored() replaces it with a URL whose port refuses
    // connections.
    QTest::newRow("unreachable") << "unreachable" << FakeReply();
}

void TestDownload::nothingStored()
{
    QFETCH(QString, address);
    QFETCH(FakeReply, reply);
    QString url;
    if (address == QLatin1String("unreachable")) {
        url = refusedUrl(QStringLiteral("/heads/a.png"));
    } else if (!address.isEmpty()) {
        // The reply is registered under the path without its query, while the request below uses
        // the full address.
        m_pictureHost.setReply(QUrl(address).path(), reply);
        url = m_pictureHost.url(address);
    }
    QCOMPARE(COrvaneHttp::instance()->downloadImage(url, m_dir), QString());
    QCOMPARE(storedFiles(), QStringList());
}

void TestDownload::tokenOnlyToTheService()
{
    // Both hosts serve the same picture, so the second download finds the file name already taken
    // and must still return the path.
    const QByteArray bytes = pngBytes();
    m_pictureHost.setReply(QStringLiteral("/heads/a.png"), FakeReply::picture(bytes));
    m_service.setReply(QStringLiteral("/heads/a.png"), FakeReply::picture(bytes));
    QVERIFY(!COrvaneHttp::instance()->downloadImage(m_pictureHost.url(QStringLiteral("/heads/a.png")), m_dir).isEmpty());
    QVERIFY(!COrvaneHttp::instance()->downloadImage(m_service.url(QStringLiteral("/heads/a.png")), m_dir).isEmpty());
    QVERIFY(!m_pictureHost.lastRequest().hasHeader("Authorization"));
    QCOMPARE(m_service.lastRequest().header("Authorization"), QByteArrayLiteral("Bearer token-abc"));
}

QUILLORY_TEST_MAIN(TestDownload)
#include "tst_download.moc"
