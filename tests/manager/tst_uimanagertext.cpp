/*
 * Checks the text and skin helpers of CUiManager against tables of input and expected output:
 * counting characters, splitting lines, laying out paragraphs, turning text to HTML, mapping a
 * style to a skin kind and setting line spacing. Some helpers take everything as arguments, while
 * normalizeParagraphs, skinKind and setLineSpacing depend on shared state. Their tests therefore
 * set the author's switches or the current style in each row before the call, as the managers
 * outlive a row.
 */
#include "testmain.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextEdit>

#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"

namespace {
const QString kIndent = QString(2, QChar(0x3000));
const QString kHead = QStringLiteral("<html><body style=''>");
const QString kTail = QStringLiteral("</body></html>");
// The numbers repeat the arguments 16, 30, 28 and 4 that the textToHtml test passes below as font
// size, line height, indent and margin; change both together.
const QString kParagraph =
    QStringLiteral("<p style='line-height:30px;text-indent:28px;font-size:16px;margin:4px;'>%1</p>");

QString sheetName(int style)
{
    static const QMap<int, QString> names{{1, QStringLiteral("light")}, {2, QStringLiteral("dark")},
                                          {4, QStringLiteral("green")}, {8, QStringLiteral("kraft")},
                                          {16, QStringLiteral("custom")}};
    return names.value(style);
}
}

class TestUiManagerText : public QObject
{
    Q_OBJECT
private slots:
    void wordCount_data();
    void wordCount();
    void splitLines_data();
    void splitLines();
    void paragraphs_data();
    void paragraphs();
    void textToHtml_data();
    void textToHtml();
    void skinKind_data();
    void skinKind();
    void lineSpacing_data();
    void lineSpacing();
};

void TestUiManagerText::wordCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << QString() << 0;
    // Space, CR, LF, tab and the ideographic space count for nothing, so a, b, c and d give 4.
    // Punctuation does count: the Chinese row has five characters and two marks, hence 7.
    QTest::newRow("blanks of every kind") << QStringLiteral("a b\r\n\tc\u3000d") << 4;
    QTest::newRow("only blanks") << QStringLiteral(" \n\u3000\t") << 0;
    QTest::newRow("Chinese and punctuation") << QStringLiteral("第一章，开始。") << 7;
}

void TestUiManagerText::wordCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(CUiManager::getWordCount(text), count);
}

void TestUiManagerText::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Only LF divides and CR is dropped: the final CR starts no fourth line. An empty text still
    // gives one empty line, not an empty list.
    QTest::newRow("CR LF twice and a final CR") << QStringLiteral("a\r\n\r\nb\r") << QStringList{"a", "", "b"};
    QTest::newRow("tabs and ideographic spaces anywhere")
        << QStringLiteral("\u3000\u3000a\tb\u3000c\nd") << QStringList{"abc", "d"};
    QTest::newRow("empty") << QString() << QStringList{""};
    QTest::newRow("trailing line feed") << QStringLiteral("a\n") << QStringList{"a", ""};
}

void TestUiManagerText::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The old entry shows that splitLines replaces the list instead of appending.
    QStringList out{QStringLiteral("previous")};
    CUiManager::splitLines(text, out);
    QCOMPARE(out, lines);
}

void TestUiManagerText::paragraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("indent");
    QTest::addColumn<bool>("blankLine");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("formatted");
    // The middle line is empty and vanishes in both results; the blank line in the second row
    // comes from the separator alone.
    const QString twoParagraphs = QStringLiteral("  a \n\n b");
    QTest::newRow("indent, one line feed") << twoParagraphs << true << false << kIndent + "a\n" + kIndent + "b"
                                           << kIndent + "  a \n" + kIndent + " b";
    QTest::newRow("indent, blank line") << twoParagraphs << true << true << kIndent + "a\n\n" + kIndent + "b"
                                        << kIndent + "  a \n\n" + kIndent + " b";
    QTest::newRow("plain") << QStringLiteral("a\r\nb") << false << false << QStringLiteral("a\nb")
                           << QStringLiteral("a\nb");
    // Of the two line feeds one stays: the empty lines go, but the separator after a remains.
    QTest::newRow("ends in empty lines keeps the separator")
        << QStringLiteral("a\n\n") << false << false << QStringLiteral("a\n") << QStringLiteral("a\n");
    // Three spaces are trimmed to nothing and dropped by the typesetting command, while the export
    // keeps them as a line.
    QTest::newRow("line of spaces") << QStringLiteral("a\n   \nb") << false << false << QStringLiteral("a\nb")
                                    << QStringLiteral("a\n   \nb");
}

// The typesetting command reads the author's switches and trims; the
// export takes its switches and keeps blanks at both ends of a line.
void TestUiManagerText::paragraphs()
{
    QFETCH(QString, text);
    QFETCH(bool, indent);
    QFETCH(bool, blankLine);
    QFETCH(QString, normalized);
    QFETCH(QString, formatted);
    T_CreationConf &settings = CPublicManager::instance()->userConf.creation;
    settings.isIndent = indent ? 1 : 0;
    settings.isSpaces = blankLine ? 1 : 0;
    QString out;
    CUiManager::instance()->normalizeParagraphs(text, out);
    QCOMPARE(out, normalized);
    CUiManager::formatParagraphs(text, out, indent, blankLine);
    QCOMPARE(out, formatted);
}

void TestUiManagerText::textToHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("empty lines dropped, lines trimmed")
        << QStringLiteral(" a \n\nb") << kParagraph.arg("a") + kParagraph.arg("b");
    // Emptiness is judged before trimming, so a line of spaces survives as an empty paragraph,
    // unlike the empty line above.
    QTest::newRow("line of spaces") << QStringLiteral("   ") << kParagraph.arg(QString());
    // Text that already looks escaped is escaped once more, otherwise the reader would see a bare
    // ampersand instead of what was typed.
    QTest::newRow("markup shows as written")
        << QStringLiteral("<b>&amp;</b> 1 > 0") << kParagraph.arg("&lt;b&gt;&amp;amp;&lt;/b&gt; 1 &gt; 0");
    QTest::newRow("quotes stay") << QStringLiteral("\"it's\"") << kParagraph.arg("\"it's\"");
}

void TestUiManagerText::textToHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    QString html;
    CUiManager::textToHtml(text, html, 16, 30, 28, 4);
    QCOMPARE(html, kHead + body + kTail);
}

void TestUiManagerText::skinKind_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("kind");
    QTest::newRow("light") << 1 << 0;
    QTest::newRow("dark") << 2 << 1;
    QTest::newRow("green") << 4 << 2;
    QTest::newRow("kraft") << 8 << 0;
    QTest::newRow("custom") << 16 << 0;
}

void TestUiManagerText::skinKind()
{
    QFETCH(int, style);
    QFETCH(int, kind);
    // All five sheets are registered first, so that applyStyle finds one for the style of the row.
    for (int theme : {1, 2, 4, 8, 16})
        CQssManager::instance()->setQssStyle(theme, QStringLiteral(":/res/qss/%1.qss").arg(sheetName(theme)));
    CQssManager::instance()->applyStyle(style);
    QCOMPARE(CQssManager::instance()->currentStyle(), style);
    QCOMPARE(CUiManager::instance()->skinKind(), kind);
}

void TestUiManagerText::lineSpacing_data()
{
    QTest::addColumn<bool>("gridding");
    QTest::newRow("paragraph gap") << false;
    QTest::newRow("grid lines") << true;
}

void TestUiManagerText::lineSpacing()
{
    QFETCH(bool, gridding);
    T_CreationConf &settings = CPublicManager::instance()->userConf.creation;
    settings.isGridding = gridding ? 1 : 0;
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond\n\nfourth"));
    // Starting at the top makes the last check tell whether the call moved the cursor.
    edit.moveCursor(QTextCursor::Start);

    CUiManager::instance()->setLineSpacing(18, &edit, 1.5);

    QFont font = QApplication::font();
    font.setFamily(settings.fontFamily);
    font.setPointSize(18);
    const double line = QFontMetricsF(font).height() * 1.5;
    int blocks = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next(), ++blocks) {
        const QTextBlockFormat format = block.blockFormat();
        QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        QCOMPARE(format.lineHeight(), line);
        // The factor enters the paragraph gap twice: with a font height of 20, line is 30 and the
        // margin 45.
        QCOMPARE(format.topMargin(), gridding ? 0.0 : line * 1.5);
    }
    QCOMPARE(blocks, 4);
    // The cursor ends at the start of the last block, position 14 here, not at the end of the
    // text.
    QCOMPARE(edit.textCursor().position(), edit.document()->lastBlock().position());
}

QUILLORY_TEST_MAIN(TestUiManagerText)
#include "tst_uimanagertext.moc"
