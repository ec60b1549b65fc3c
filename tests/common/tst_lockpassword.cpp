#include "testmain.h"

#include "common/lockpassword.h"

namespace {
// The stored form names its own rounds, so the rows about the form, the
// comparison and the failures run the same code with the fewest rounds a
// stored value may name; only realRounds pays for the count new passwords get.
QString quickHash(const QString &password)
{
    return hashLockPassword(password, kLockPasswordMinIterations);
}

QString roundsOf(const QString &stored)
{
    return stored.section(QLatin1Char('$'), 1, 1);
}
}

class TestLockPassword : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hashedForm();
    void roundsOutOfRangeGiveNoHash_data();
    void roundsOutOfRangeGiveNoHash();
    void check_data();
    void check();
    void clearTextUpgrade();
    void realRounds();

private:
    QString m_hash;
};

void TestLockPassword::initTestCase()
{
    m_hash = quickHash(QStringLiteral("pa$s'1"));
    QVERIFY(!m_hash.isEmpty());
}

void TestLockPassword::hashedForm()
{
    QVERIFY(m_hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QCOMPARE(roundsOf(m_hash), QString::number(kLockPasswordMinIterations));
    QVERIFY(!m_hash.contains(QStringLiteral("pa$s'1")));
    QVERIFY(isLockPasswordHash(m_hash));
    QVERIFY(!isLockPasswordHash(QStringLiteral("0")));
    // A fresh salt every time: the same password never gives the same text.
    const QString again = quickHash(QStringLiteral("pa$s'1"));
    QVERIFY(again != m_hash);
    QVERIFY(checkLockPassword(QStringLiteral("pa$s'1"), again));
}

void TestLockPassword::roundsOutOfRangeGiveNoHash_data()
{
    QTest::addColumn<int>("rounds");
    QTest::newRow("one below the fewest") << kLockPasswordMinIterations - 1;
    QTest::newRow("one above the most") << kLockPasswordMaxIterations + 1;
}

void TestLockPassword::roundsOutOfRangeGiveNoHash()
{
    QFETCH(int, rounds);
    QCOMPARE(hashLockPassword(QStringLiteral("pa$s'1"), rounds), QString());
}

void TestLockPassword::check_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");

    const QString hash = quickHash(QStringLiteral("pa$s'1"));
    const QStringList parts = hash.split(QLatin1Char('$'));
    QString otherDigest = parts.at(3);
    otherDigest[0] = otherDigest.at(0) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const auto withRounds = [&](const QString &rounds) {
        return QStringList{parts.at(0), rounds, parts.at(2), parts.at(3)}.join(QLatin1Char('$'));
    };

    QTest::newRow("hash, right password") << "pa$s'1" << hash << true;
    QTest::newRow("hash, wrong password") << "pa$s'2" << hash << false;
    QTest::newRow("hash, prefix of the password") << "pa$s" << hash << false;
    QTest::newRow("hash, empty entry") << "" << hash << false;
    QTest::newRow("hash, changed digest")
        << "pa$s'1" << QStringList{parts.at(0), parts.at(1), parts.at(2), otherDigest}.join(QLatin1Char('$')) << false;
    // The rounds are part of what the digest was made with.
    QTest::newRow("hash, other rounds") << "pa$s'1" << withRounds(QString::number(kLockPasswordMinIterations + 1))
                                        << false;
    QTest::newRow("hash, iterations out of range") << "pa$s'1" << withRounds(QStringLiteral("999999999")) << false;
    QTest::newRow("hash, iterations too few") << "pa$s'1" << withRounds(QStringLiteral("999")) << false;
    QTest::newRow("hash, missing part") << "pa$s'1" << QStringList{parts.at(0), parts.at(1), parts.at(2)}.join(QLatin1Char('$'))
                                        << false;
    QTest::newRow("clear text, same") << "1234" << "1234" << true;
    QTest::newRow("clear text, different") << "1235" << "1234" << false;
    QTest::newRow("clear text, longer") << "12345" << "1234" << false;
    QTest::newRow("clear text, wide characters") << "密码锁" << "密码锁" << true;
    QTest::newRow("nothing entered against nothing stored") << "" << "" << false;
    QTest::newRow("no password, \"0\" entered") << "0" << "0" << false;
    QTest::newRow("no password, something entered") << "1234" << "0" << false;
}

void TestLockPassword::check()
{
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    QCOMPARE(checkLockPassword(entered, stored), matches);
}

void TestLockPassword::clearTextUpgrade()
{
    // The dialogs' path for a value of an earlier version: it matches once in
    // the clear, is replaced by its digest, and the digest still accepts it.
    QString stored = QStringLiteral("8chars!!");
    QVERIFY(!isLockPasswordHash(stored));
    QVERIFY(checkLockPassword(QStringLiteral("8chars!!"), stored));
    stored = quickHash(QStringLiteral("8chars!!"));
    QVERIFY(isLockPasswordHash(stored));
    QVERIFY(checkLockPassword(QStringLiteral("8chars!!"), stored));
    QVERIFY(!checkLockPassword(stored, stored));
}

// A new password gets the full count by default, and a value with that
// count opens again.
void TestLockPassword::realRounds()
{
    const QString stored = hashLockPassword(QStringLiteral("pa$s'1"));
    QCOMPARE(roundsOf(stored), QStringLiteral("600000"));
    QVERIFY(checkLockPassword(QStringLiteral("pa$s'1"), stored));
}

QUILLORY_TEST_MAIN(TestLockPassword)
#include "tst_lockpassword.moc"
