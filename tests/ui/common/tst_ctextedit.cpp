/*
 * Drives the text field by keys, clipboard, cursor inserts and setPlainText(), then compares the
 * remaining text and the counter's label. Lengths are counted in UTF-16 units, as QString::size()
 * does, so an emoji outside the basic plane takes two. Text inserted at a cursor loses its own
 * excess and leaves the text around it untouched, while text set as a whole loses its tail. Tests
 * that never call setMaxLength() rely on the default limit of 500.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextCursor>

#include "testmain.h"
#include "ui/common/ctextedit.h"

// The limited text field: what passes the limit is cut back where it was
// typed or pasted, and the counter follows.

namespace {
// Repeats 0 to 9, so digits(12) is "012345678901". The changing characters make a cut in the wrong
// place show up in a comparison.
QString digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar('0' + i % 10);
    return text;
}

// textCursor() returns a copy; moving it has no effect on the field until it is set back.
void placeCursor(CTextEdit &edit, int position)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}
}

class TestCTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void typingPastTheLimit();
    void pasteIntoTheMiddle();
    void tagLikeTextKeepsItsCharacters_data();
    void tagLikeTextKeepsItsCharacters();
    void cutKeepsCharactersWhole_data();
    void cutKeepsCharactersWhole();
    void textSetFromOutsideKeepsItsHead();
    void counterOnlyWhenAsked();
    void setMaxLengthShowsZero();
};

void TestCTextEdit::typingPastTheLimit()
{
    CTextEdit edit;
    edit.setPlainText(digits(500));
    // The key has to arrive behind the text, so that the X is character 501 and the one to be
    // dropped.
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(edit.toPlainText(), digits(500));
    QCOMPARE(edit.counter->text(), QStringLiteral("500/500"));
    QCOMPARE(edit.textCursor().position(), 500);
}

void TestCTextEdit::pasteIntoTheMiddle()
{
    CTextEdit edit;
    const QString start = digits(490);
    edit.setPlainText(start);
    placeCursor(edit, 200);
    const QString pasted = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    // 490 + 20 is ten over the limit. The last ten pasted letters go, the old text after the
    // cursor stays whole, and the cursor ends behind what was kept, 200 + 10 = 210.
    QCOMPARE(edit.toPlainText(), start.left(200) + pasted.left(10) + start.mid(200));
    QCOMPARE(edit.textCursor().position(), 210);
    QCOMPARE(edit.counter->text(), QStringLiteral("500/500"));
}

void TestCTextEdit::tagLikeTextKeepsItsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tags and an ampersand") << QStringLiteral("<b>bold</b> & x");
    QTest::newRow("an entity") << QStringLiteral("a &amp; b");
    QTest::newRow("a whole document") << QStringLiteral("<html><body><p>para</p></body></html>");
}

// Shortened text went back as markup and lost characters.
void TestCTextEdit::tagLikeTextKeepsItsCharacters()
{
    QFETCH(QString, text);
    CTextEdit edit;
    // The limit equals the text's own length, so the text just fits and each key typed after it is
    // one too many.
    edit.setMaxLength(text.size());
    edit.setPlainText(text);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("yz"));
    QCOMPARE(edit.toPlainText(), text);
    QCOMPARE(edit.counter->text(), QStringLiteral("%1/%1").arg(text.size()));
}

void TestCTextEdit::cutKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString emoji = QStringLiteral("\U0001F600");
    // 9 + 2 = 11 is only one unit over, yet both units of the emoji have to go.
    QTest::newRow("emoji at the limit") << digits(9) << 9 << emoji << digits(9);
    QTest::newRow("emoji fits") << digits(8) << 8 << emoji << digits(8) + emoji;
    // 7 + 2 + 1 fills the ten exactly, so only the "b" is lost.
    QTest::newRow("emoji then one too many") << digits(7) << 7 << emoji + "ab" << digits(7) + emoji + "a";
    QTest::newRow("second emoji at the limit") << digits(7) << 7 << emoji + emoji << digits(7) + emoji;
    QTest::newRow("emoji in the middle") << digits(9) << 4 << emoji << digits(9);
    // 8 + 1 + 2 + 1 = 12 is two over. Those two are the "b" and the emoji's second half, so its
    // first half goes too and nine units remain.
    QTest::newRow("cut reaches into an emoji") << digits(8) << 8 << "a" + emoji + "b" << digits(8) + "a";
}

// Half an emoji is no character: the cut never leaves one behind.
void TestCTextEdit::cutKeepsCharactersWhole()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CTextEdit edit;
    edit.setMaxLength(10);
    edit.setPlainText(start);
    placeCursor(edit, cursor);
    // The copied cursor edits the same document, and the whole text arrives as one change, unlike
    // keys typed one by one.
    edit.textCursor().insertText(typed);
    QCOMPARE(edit.toPlainText(), kept);
    QCOMPARE(edit.counter->text(), QStringLiteral("%1/10").arg(kept.size()));
}

void TestCTextEdit::textSetFromOutsideKeepsItsHead()
{
    CTextEdit edit;
    edit.setMaxLength(10);
    edit.setPlainText(QStringLiteral("0123456789ABCDEF"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("0123456789"));
    // 9 + 2 = 11: the cut would fall inside the emoji, so nine characters are left instead of ten.
    edit.setPlainText(QStringLiteral("012345678\U0001F600"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("012345678"));
    QCOMPARE(edit.counter->text(), QStringLiteral("9/10"));
}

void TestCTextEdit::counterOnlyWhenAsked()
{
    CTextEdit quiet;
    quiet.show();
    // Resized while shown, since a resize must not bring up a counter nobody asked for.
    quiet.resize(300, 200);
    quiet.resize(400, 250);
    QVERIFY(!quiet.counter->isVisible());

    CTextEdit counted;
    counted.showCount = true;
    counted.show();
    counted.resize(300, 200);
    QTRY_VERIFY(counted.counter->isVisible());
    // The counter stays 10 pixels from the right and 2 from the bottom. The further 1 is there
    // because QRect::bottomRight() names the last pixel inside.
    QCOMPARE(counted.counter->geometry().bottomRight(), QPoint(300 - 10 - 1, 200 - 2 - 1));
}

void TestCTextEdit::setMaxLengthShowsZero()
{
    CTextEdit edit;
    edit.setPlainText(QStringLiteral("some text"));
    QCOMPARE(edit.counter->text(), QStringLiteral("9/500"));
    edit.setMaxLength(10000);
    // Setting a limit shows zero even though the nine characters are still there; the next edit
    // counts afresh, 9 + 1 = 10.
    QCOMPARE(edit.counter->text(), QStringLiteral("0/10000"));
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.counter->text(), QStringLiteral("10/10000"));
}

QUILLORY_TEST_MAIN(TestCTextEdit)
#include "tst_ctextedit.moc"
