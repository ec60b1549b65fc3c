#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "speechsession.h"
#include "testmain.h"
#include "ui/creation/sub/ctextreader.h"
#include "ui/creation/sub/textreaderbutton.h"
#include "ui/creation/sub/textreaderwidget.h"
#include "volume/cbookvolumecontroller.h"
#include "writingwindow_fixture.h"

// Reading aloud as an author does it in the writing window: the toolbar's
// read-aloud button, the panel in the corner of the text, play and pause,
// a selected passage, the round button while the panel is minimised, and
// the window's close. Reading never touches the chapter.

namespace {
const QString kChapter = QStringLiteral("山里的清晨总是很安静，只有鸟在树上叫。\n"
                                        "小路弯弯曲曲，一直通到河边的石桥。\n"
                                        "桥那边住着一位会讲故事的老人。");
const QString kPassage = QStringLiteral("小路弯弯曲曲，一直通到河边的石桥。");

// The widget's lower right corner stands 6 pixels inside the text area's.
bool inCorner(const QWidget *widget, const QWidget *area)
{
    const QPoint corner = area->mapTo(widget->parentWidget(), QPoint(area->width(), area->height()));
    return widget->geometry().bottomRight() + QPoint(1, 1) == corner - QPoint(6, 6);
}
}

class TestTextReaderAuthor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readingAChapterAloud();

private:
    QPushButton *toolbarButton(const char *name) const
    {
        return m_window->getTopWidget()->findChild<QPushButton *>(QLatin1String(name));
    }
    void click(const char *name) { QTest::mouseClick(m_content->readerPanel()->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); }
    CTextReader *reader() const { return m_content->readerPanel()->reader(); }

    SpeechSession m_speech;
    WritingWindowFixture m_fixture;
    Widget_Creation *m_window = nullptr;
    Widget_Creation_Content *m_content = nullptr;
};

void TestTextReaderAuthor::initTestCase()
{
    m_speech.start();
    QVERIFY(m_fixture.start());
}

void TestTextReaderAuthor::cleanupTestCase()
{
    m_fixture.finish();
    m_speech.finish();
}

void TestTextReaderAuthor::readingAChapterAloud()
{
    QVERIFY(m_fixture.reset(2));
    m_window = m_fixture.open(m_fixture.book);
    QVERIFY(m_window);
    m_content = m_window->getContentWidget();
    m_content->setChapterText(kChapter, true);
    T_Chapter *chapter = m_content->getChapter();
    QVERIFY(chapter);
    Creation_TextEdit *edit = m_content->getTextEdit();
    QVERIFY(!m_content->readerPanel());

    QTest::mouseClick(toolbarButton("btnReader"), Qt::LeftButton);
    QTRY_VERIFY(m_content->readerPanel());
    TextReaderWidget *panel = m_content->readerPanel();
    TextReaderButton *round = m_content->readerButton();
    QCOMPARE(round->objectName(), QStringLiteral("textReaderBtn"));
    QTRY_VERIFY(panel->isVisible());
    const QWidget *area = m_content->findChild<QWidget *>(QStringLiteral("widget_creation_textedit"));
    QVERIFY(inCorner(panel, area));
    QVERIFY(inCorner(round, area));
    QVERIFY(!round->isVisible());
    // The window grows: both follow the corner.
    m_window->resize(m_window->width() + 120, m_window->height() + 80);
    QTRY_VERIFY(inCorner(panel, area) && inCorner(round, area));

    // The whole chapter, sentence by sentence; pause and play go on with
    // the same sentence.
    click("btnPlay");
    QCOMPARE(reader()->text(), kChapter);
    QVERIFY(SpeechSession::endSentence(reader()));
    QCOMPARE(reader()->sentence(), kPassage);
    click("btnPlay");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Paused));
    click("btnPlay");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    QCOMPARE(reader()->sentence(), kPassage);

    // A passage selected in the editor, "btnSelect" checked: play reads it.
    QTextCursor cursor = edit->textCursor();
    const int start = kChapter.indexOf(QStringLiteral("桥那边"));
    cursor.setPosition(start);
    cursor.setPosition(kChapter.size(), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    click("btnSelect");
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    click("btnPlay");
    QCOMPARE(reader()->text(), kChapter.mid(start));
    QCOMPARE(reader()->sentenceIndex(), 0);

    // Minimised, the round button stands in for it and reading goes on.
    click("btnMin");
    QVERIFY(!panel->isVisible());
    QVERIFY(round->isVisible());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    QTest::mouseClick(round, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(!round->isVisible());

    // The panel's close stops and forgets; the next command gives it the
    // chapter again.
    click("btn_close");
    QVERIFY(!panel->isVisible());
    QVERIFY(!round->isVisible());
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    QTest::mouseClick(toolbarButton("btnReader"), Qt::LeftButton);
    QTRY_VERIFY(panel->isVisible());
    click("btnSelect");
    click("btnPlay");
    QCOMPARE(reader()->text(), kChapter);

    QCOMPARE(edit->toPlainText(), kChapter);
    QVERIFY(!edit->document()->isUndoAvailable());

    // Another chapter alone does not stop the reading.
    const QList<T_Chapter *> &chapters = m_content->getBook()->chapters;
    QCOMPARE(chapters.size(), 2);
    T_Chapter *second = chapters.at(chapters.at(0) == chapter ? 1 : 0);
    CBookVolumeController::instance()->setCurrentChapter(second);
    QTRY_COMPARE(m_content->getChapter(), second);
    QCOMPARE(int(reader()->state()), int(QTextToSpeech::Speaking));
    QCOMPARE(chapter->content, kChapter);

    // Closing the writing window stops it and hides both.
    QTest::mouseClick(toolbarButton("btn_creation_close"), Qt::LeftButton);
    QTRY_COMPARE(int(reader()->state()), int(QTextToSpeech::Ready));
    QVERIFY(!panel->isVisible());
    QVERIFY(!round->isVisible());
    QVERIFY(reader()->text().isEmpty());
    QCOMPARE(chapter->content, kChapter);
}

QUILLORY_TEST_MAIN(TestTextReaderAuthor)
#include "tst_textreaderauthor_x11.moc"
