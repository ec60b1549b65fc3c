#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "common/helpers.h"
#include "common/itemdata.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/common/ctabbutton.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/creationcontrolitemmodel.h"
#include "ui/creation/dialog_search.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"
#include "ui/creation/widget_creation_top.h"
#include "volume/cbookvolumecontroller.h"

using namespace scenario;
using namespace authorsession;

// A new author's first session in the writing window, against a real
// database and the stateful local service on loopback, driven through the
// window's own keys, toolbar, panels, tabs and close button. Whatever the
// screen showed for a chapter when the author left it is what its row and
// the service hold at the end.

namespace {
T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

template <typename Panel>
void pressRow(Panel *panel, int itemId)
{
    const QList<T_ItemData *> items = panel->model()->items();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row)->id != itemId)
            continue;
        const QPoint centre = panel->listView()->visualRect(panel->model()->index(row)).center();
        QTest::mousePress(panel->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        return;
    }
    QFAIL("no row for the command");
}
}

class TestFormatToolbarAuthor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstSession();

private:
    void openBook();
    Widget_Creation_Top *top() const { return writingWindow()->getTopWidget(); }
    Creation_TextEdit *edit() const { return writingWindow()->getContentWidget()->getTextEdit(); }
    T_Chapter *shown() const { return writingWindow()->getContentWidget()->getChapter(); }
    QPushButton *button(const char *name) const { return top()->findChild<QPushButton *>(QLatin1String(name)); }
    void typeInto(const QString &text);

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    T_Book *m_book = nullptr;
    T_Chapter *m_first = nullptr;
    T_Chapter *m_second = nullptr;
    QStringList m_fonts;
};

void TestFormatToolbarAuthor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    // Fonts of the author's own, so that the family list has a choice
    // beside the first entry it shows for a family it does not hold.
    for (const char *name : {"DejaVuSans.ttf", "DejaVuSerif.ttf"}) {
        m_fonts << QDir(fontDir()).filePath(QLatin1String(name));
        QFile::remove(m_fonts.last());
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(name), m_fonts.last()));
    }
    TwoChapterBook made;
    QVERIFY(signInWithTwoChapters(*m_service, QStringLiteral("13900003201"), QStringLiteral("first book"), &made));
    m_book = made.book;
    m_first = made.first;
    m_second = made.second;
}

void TestFormatToolbarAuthor::cleanupTestCase()
{
    for (const QString &font : m_fonts)
        QFile::remove(font);
}

// The bookshelf shown, and the book opened as the shelf opens it.
void TestFormatToolbarAuthor::openBook()
{
    CPublicManager::instance()->userConf.system.pwdLockType = 0;
    CUiManager::instance()->showBookshelf();
    CUiManager::instance()->openCreation(m_book);
    Widget_Creation *window = writingWindow();
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(shown());
}

void TestFormatToolbarAuthor::typeInto(const QString &text)
{
    edit()->setFocus();
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit(), text);
}

void TestFormatToolbarAuthor::firstSession()
{
    conf().isSpaces = 0;
    conf().autoChapter = 0;
    conf().isFocusing = 0;
    openBook();
    // The first chapter chosen in the directory.
    CBookVolumeController::instance()->setCurrentChapter(m_first);
    QCOMPARE(shown(), m_first);

    // Typing, a long paste and its undo.
    typeInto(QStringLiteral("The rain fell on the old town."));
    const QString typed = edit()->toPlainText();
    QVERIFY(typed.endsWith(QStringLiteral("old town.")));
    QApplication::clipboard()->setText(longPaste());
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText().size(), typed.size() + 100000);
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), typed);

    // F6 opens the find bar; one replacement is saved at once.
    QTest::keyClick(edit(), Qt::Key_F6);
    Dialog_Search *search = writingWindow()->getContentWidget()->searchDialog();
    QVERIFY(search && search->isVisible());
    QTest::keyClicks(search->searchEdit(), QStringLiteral("rain"));
    QTest::keyClicks(search->replaceEdit(), QStringLiteral("snow"));
    QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("btnReplaceCur")), Qt::LeftButton);
    QVERIFY(edit()->toPlainText().contains(QStringLiteral("The snow fell")));
    QCOMPARE(storedText(m_first->localId), edit()->toPlainText());
    search->hide();

    // Family and size from the toolbar's lists reach the text and the settings.
    auto *families = top()->findChild<QComboBox *>(QStringLiteral("comFontFamily"));
    QVERIFY(families->findText(QStringLiteral("DejaVu Serif")) > 0);
    families->setCurrentText(QStringLiteral("DejaVu Serif"));
    top()->findChild<QComboBox *>(QStringLiteral("comFontSize"))->setCurrentText(QStringLiteral("20"));
    QTRY_COMPARE(conf().fontSize, 20);
    QTRY_COMPARE(conf().fontFamily, QStringLiteral("DejaVu Serif"));
    QTextCursor probe(edit()->document());
    probe.movePosition(QTextCursor::End);
    // The text is drawn in its own face where it has one, else in the page's.
    const QTextCharFormat format = probe.charFormat();
    const QString drawn = format.hasProperty(QTextFormat::FontFamily) ? format.fontFamily()
                                                                       : edit()->document()->defaultFont().family();
    QCOMPARE(drawn, QStringLiteral("DejaVu Serif"));

    // Focus mode from the toolbar's panel, typesetting from the tools panel.
    button("btnFocus")->click();
    QTRY_VERIFY(top()->focusPanel() && top()->focusPanel()->isVisible());
    pressRow(top()->focusPanel(), Item_LineFocus);
    QTRY_VERIFY(!top()->focusPanel()->isVisible());
    QVERIFY(!button("btnFocus")->isChecked());
    QCOMPARE(conf().isFocusing, 1);
    button("btn_creation_setup1")->click();
    QTRY_VERIFY(top()->toolsPanel() && top()->toolsPanel()->isVisible());
    pressRow(top()->toolsPanel(), Item_Typesetting);
    QTRY_VERIFY(!top()->toolsPanel()->isVisible());
    QCOMPARE(storedText(m_first->localId), edit()->toPlainText());
    typeInto(QStringLiteral(" Night came."));
    const QString firstShown = edit()->toPlainText();

    // The second chapter in a tab of its own, as the directory's menu opens
    // it; then between the two by their tabs.
    CUiManager::instance()->openCreationTab(m_book, m_second);
    CBookVolumeController::instance()->setCurrentChapter(m_second);
    QTRY_COMPARE(shown(), m_second);
    QCOMPARE(top()->visibleTabCount(), 2);
    QCOMPARE(storedText(m_first->localId), firstShown);
    typeInto(QStringLiteral("Morning."));
    const QString secondShown = edit()->toPlainText();
    CTabButton *firstTab = top()->tabs().at(0);
    CTabButton *secondTab = top()->tabs().at(1);
    QCOMPARE(firstTab->chapter(), m_first);
    QCOMPARE(secondTab->chapter(), m_second);
    QTest::mouseClick(firstTab, Qt::LeftButton);
    QTRY_COMPARE(shown(), m_first);
    QCOMPARE(edit()->toPlainText(), firstShown);
    QCOMPARE(storedText(m_second->localId), secondShown);
    QTest::mouseClick(secondTab, Qt::LeftButton);
    QTRY_COMPARE(shown(), m_second);
    QCOMPARE(edit()->toPlainText(), secondShown);
    QTest::mouseClick(firstTab, Qt::LeftButton);
    QTRY_COMPARE(shown(), m_first);
    typeInto(QStringLiteral(" The end."));
    const QString firstClosed = edit()->toPlainText();

    // The close button saves; the book opens again as it was left.
    QTest::mouseClick(button("btn_creation_close"), Qt::LeftButton);
    QTRY_VERIFY(!writingWindow() || !writingWindow()->isVisible());
    openBook();
    QCOMPARE(shown(), m_first);
    QCOMPARE(edit()->toPlainText(), firstClosed);
    QCOMPARE(top()->findChild<QComboBox *>(QStringLiteral("comFontFamily"))->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(top()->findChild<QComboBox *>(QStringLiteral("comFontSize"))->currentText(), QStringLiteral("20"));

    QVERIFY(drainQueue());
    const QString token = CPublicManager::instance()->authorInfo.token;
    const QList<QPair<T_Chapter *, QString>> expected = {{m_first, firstClosed}, {m_second, secondShown}};
    for (const auto &chapter : expected) {
        QCOMPARE(storedText(chapter.first->localId), chapter.second);
        // The close's save goes out at once; its request may still be on
        // the way when the queue is empty.
        QTRY_COMPARE_WITH_TIMEOUT(serviceText(*m_service, token, m_book->bookId, chapter.first->chapterId),
                                  chapter.second, 30000);
    }
}

QUILLORY_TEST_MAIN(TestFormatToolbarAuthor)
#include "tst_formattoolbarauthor_x11.moc"
