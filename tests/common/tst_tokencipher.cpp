/*
 * Checks that a token sealed by CTokenCipher opens again with the same key file, and that a value
 * or key that does not fit gives an empty string instead. The tests share one key file at the
 * default path, which init() removes before each test function and data row. Cipher objects are
 * often built for a single call, so what links a save to a later read is that file and the stored
 * string. One test also captures Qt's log output to see that neither the token nor the start of
 * its sealed form gets there.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/ctokencipher.h"
#include "common/helpers.h"

namespace {

// Global because a Qt message handler is a plain function and cannot carry a list of its own.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages.append(text);
}

// QFile::permissions() reports the current user's rights beside the owner's, so an exact
// comparison needs both pairs of flags.
const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

}

class TestTokenCipher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void keyFileMadeOnFirstUse();
    void unreadableValues_data();
    void unreadableValues();
    void anotherKey();
    void damagedKeyFile();
    void looseKeyFileTightened();
    void nothingLogged();

private:
    QString m_token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.c2VjcmV0.dG9rZW4");
};

void TestTokenCipher::init()
{
    QFile::remove(CTokenCipher::defaultKeyPath());
}

void TestTokenCipher::roundTrip_data()
{
    QTest::addColumn<QString>("token");
    QTest::newRow("service token") << m_token;
    QTest::newRow("one character") << "x";
    QTest::newRow("quotes and placeholders") << "a'b%1\"c";
    // The key sign takes two UTF-16 units, so this text has size 4 and still goes through the
    // check for longer tokens.
    QTest::newRow("wide characters") << "令牌🔑";
}

void TestTokenCipher::roundTrip()
{
    QFETCH(QString, token);
    CTokenCipher cipher;
    const QString stored = cipher.protect(token);
    QVERIFY(stored.startsWith(QStringLiteral("v1:")));
    // A single character turns up in base64 text by chance; longer ones must not.
    if (token.size() > 3)
        QVERIFY(!stored.contains(token));
    QCOMPARE(cipher.reveal(stored), token);
    // A fresh nonce each time: equal tokens are not recognisable at rest.
    const QString again = cipher.protect(token);
    QVERIFY(again != stored);
    // A new object has to open the value, so the key cannot live just in the object that sealed
    // it.
    QCOMPARE(CTokenCipher().reveal(again), token);
}

void TestTokenCipher::keyFileMadeOnFirstUse()
{
    const QString path = CTokenCipher::defaultKeyPath();
    QVERIFY(path.startsWith(appDataPath()));
    QVERIFY(!QFile::exists(path));

    QVERIFY(CTokenCipher().reveal(QStringLiteral("v1:AAAA")).isEmpty());
    QVERIFY2(!QFile::exists(path), "reading makes no key");
    QVERIFY(CTokenCipher().protect(QString()).isEmpty());
    QVERIFY2(!QFile::exists(path), "an empty token needs no key");

    const QString stored = CTokenCipher().protect(m_token);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), qint64(32));
    QCOMPARE(QFile::permissions(path), kOwnerOnly);
    QFile key(path);
    QVERIFY(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    CTokenCipher().protect(m_token);
    // The first readAll() left the position at the end, and without the rewind the second would
    // return nothing.
    key.seek(0);
    QCOMPARE(key.readAll(), keyBytes);
    QCOMPARE(CTokenCipher().reveal(stored), m_token);
}

void TestTokenCipher::unreadableValues_data()
{
    QTest::addColumn<QString>("stored");
    const QString sealed = CTokenCipher().protect(m_token);
    // mid(3) drops the "v1:" marker. Flipping one bit of the decoded bytes keeps the length and
    // the Base64 form, so nothing but the content differs.
    QByteArray raw = QByteArray::fromBase64(sealed.mid(3).toLatin1());
    raw[raw.size() / 2] = char(raw.at(raw.size() / 2) ^ 1);
    QByteArray lastByte = QByteArray::fromBase64(sealed.mid(3).toLatin1());
    lastByte[lastByte.size() - 1] = char(lastByte.at(lastByte.size() - 1) ^ 0x80);

    QTest::newRow("empty") << "";
    QTest::newRow("clear token of an earlier version") << m_token;
    QTest::newRow("marker only") << "v1:";
    QTest::newRow("not Base64") << "v1:#!*";
    QTest::newRow("too short") << "v1:" + QString::fromLatin1(QByteArray(20, 'a').toBase64());
    QTest::newRow("changed ciphertext") << "v1:" + QString::fromLatin1(raw.toBase64());
    QTest::newRow("changed tag") << "v1:" + QString::fromLatin1(lastByte.toBase64());
    QTest::newRow("other scheme") << "v2:" + sealed.mid(3);
}

void TestTokenCipher::unreadableValues()
{
    QFETCH(QString, stored);
    CTokenCipher().protect(m_token);
    QVERIFY(CTokenCipher().reveal(stored).isEmpty());
}

void TestTokenCipher::anotherKey()
{
    const QString stored = CTokenCipher().protect(m_token);
    QTemporaryDir elsewhere;
    CTokenCipher other(elsewhere.path() + QStringLiteral("/token.key"));
    QVERIFY(other.reveal(stored).isEmpty());
    const QString storedElsewhere = other.protect(m_token);
    QCOMPARE(other.reveal(storedElsewhere), m_token);
    QVERIFY(CTokenCipher().reveal(storedElsewhere).isEmpty());
}

void TestTokenCipher::damagedKeyFile()
{
    const QString stored = CTokenCipher().protect(m_token);
    QFile key(CTokenCipher::defaultKeyPath());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    // QFile buffers its writes, so the five bytes must be flushed before another object reads the
    // path.
    key.close();
    QVERIFY(CTokenCipher().reveal(stored).isEmpty());
    // The next save makes a new key, so the author's next sign-in is kept.
    const QString fresh = CTokenCipher().protect(m_token);
    QCOMPARE(QFileInfo(key.fileName()).size(), qint64(32));
    QCOMPARE(CTokenCipher().reveal(fresh), m_token);
}

void TestTokenCipher::looseKeyFileTightened()
{
    const QString stored = CTokenCipher().protect(m_token);
    const QString path = CTokenCipher::defaultKeyPath();
    QVERIFY(QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // No save comes between loosening the rights and checking them, so it is the read that must
    // restore them.
    QCOMPARE(CTokenCipher().reveal(stored), m_token);
    QCOMPARE(QFile::permissions(path), kOwnerOnly);
}

void TestTokenCipher::nothingLogged()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const QString stored = CTokenCipher().protect(m_token);
    CTokenCipher().reveal(stored);
    // Four Base64 characters hold at most three bytes, so this value keeps its marker but has lost
    // its tail.
    CTokenCipher().reveal(stored.left(stored.size() - 4));
    // A key that cannot be written: the token is not stored at all, and the
    // warning says so without it.
    QTemporaryFile notAFolder;
    // An ordinary file cannot contain other files, so no token.key can be created below its path.
    QVERIFY(notAFolder.open());
    const QString unstored = CTokenCipher(notAFolder.fileName() + QStringLiteral("/token.key")).protect(m_token);
    qInstallMessageHandler(previous);
    QVERIFY(unstored.isEmpty());
    // The loop below would also pass on an empty list, so the failed write must have been
    // reported.
    QVERIFY(!g_messages.isEmpty());
    for (const QString &message : qAsConst(g_messages)) {
        QVERIFY2(!message.contains(m_token), qPrintable(message));
        QVERIFY2(!message.contains(stored.mid(3, 16)), qPrintable(message));
    }
}

QUILLORY_TEST_MAIN(TestTokenCipher)
#include "tst_tokencipher.moc"
