#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/creation/booksearch/booksearchdlg.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

using namespace scenario;
using namespace authorsession;

// An author writing a book of two chapters in the writing window, by keys,
// against a real database and the stateful local service on loopback. After
// every step the chapter's row holds exactly the editor's text, and so does
// the service once the queue has run.

namespace {

const QString kIndent = QStringLiteral("\u3000\u3000");

T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

int waitingEdits(int localChapterId)
{
    int rows = 0;
    for (const T_JobData &row : bookjob::jobRows())
        rows += row.jobType == WriteJob_ChapterEdit && row.localChapterId == localChapterId;
    return rows;
}

}

class TestAuthorScenario : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writeTwoChapters();
    void replaceOverTheBook();
    // After the book search: its first row leaves a chapter in conflict.
    void replayMeetsTheEditor_data();
    void replayMeetsTheEditor();

private:
    void openWindow();
    Creation_TextEdit *edit() const { return writingWindow()->getContentWidget()->getTextEdit(); }
    T_Chapter *shown() const { return writingWindow()->getContentWidget()->getChapter(); }
    // The shown chapter saved as the window manager saves it, then the row
    // and, with the queue run, the service hold the editor's text.
    void saveAndCompare(bool online = true);

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    T_Book *m_book = nullptr;
    T_Chapter *m_first = nullptr;
    T_Chapter *m_second = nullptr;
};

void TestAuthorScenario::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    TwoChapterBook made;
    QVERIFY(signInWithTwoChapters(*m_service, QStringLiteral("13900002801"), QStringLiteral("two chapters"), &made));
    m_book = made.book;
    m_first = made.first;
    m_second = made.second;
}

void TestAuthorScenario::openWindow()
{
    CUiManager::instance()->openCreation(m_book);
    Widget_Creation *window = writingWindow();
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    CUiManager::instance()->showCreationChapter(m_book, m_first);
    QCOMPARE(shown(), m_first);
    edit()->setFocus();
    QTRY_VERIFY(edit()->hasFocus());
}

void TestAuthorScenario::saveAndCompare(bool online)
{
    CUiManager::instance()->saveChapter();
    const T_Chapter *chapter = shown();
    QVERIFY(chapter);
    const QString text = edit()->toPlainText();
    QCOMPARE(storedText(chapter->localId), text);
    if (!online)
        return;
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, CPublicManager::instance()->authorInfo.token, m_book->bookId,
                         chapter->chapterId),
             text);
}

void TestAuthorScenario::writeTwoChapters()
{
    conf().isIndent = 1;
    conf().isSpaces = 0;
    conf().isAutoPunctuation = 1;
    conf().autoChapter = 0;
    openWindow();

    // Typing: the first character brings the indent, a bracket its pair.
    QTest::keyClicks(edit(), QStringLiteral("Rain"));
    QTest::keyClick(edit(), Qt::Key_ParenLeft, Qt::ShiftModifier);
    QTRY_COMPARE(edit()->toPlainText(), kIndent + QStringLiteral("Rain()"));
    QTest::keyClicks(edit(), QStringLiteral("soft"));
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(edit(), Qt::Key_Return);
    QTest::keyClicks(edit(), QStringLiteral("Wind."));
    QCOMPARE(edit()->toPlainText(), kIndent + QStringLiteral("Rain(soft)\n") + kIndent + QStringLiteral("Wind."));
    saveAndCompare();
    const QString typed = edit()->toPlainText();

    // A long paste by Ctrl+V is saved at once, and Ctrl+Z takes it back.
    const QString paste = longPaste();
    QApplication::clipboard()->setText(paste);
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), typed + paste);
    QCOMPARE(storedText(m_first->localId), typed + paste);
    saveAndCompare();
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), typed);
    saveAndCompare();

    // A switch saves the chapter left, and each keeps its own text.
    QTest::keyClicks(edit(), QStringLiteral(" End"));
    const QString firstText = edit()->toPlainText();
    CUiManager::instance()->showCreationChapter(m_book, m_second);
    QCOMPARE(shown(), m_second);
    QCOMPARE(storedText(m_first->localId), firstText);
    edit()->setFocus();
    QTest::keyClicks(edit(), QStringLiteral("Two"));
    saveAndCompare();
    CUiManager::instance()->showCreationChapter(m_book, m_first);
    QCOMPARE(edit()->toPlainText(), firstText);
    saveAndCompare();

    // Closed and shown again, the chapter comes back as it was saved.
    edit()->setFocus();
    QTest::keyClicks(edit(), QStringLiteral("!"));
    CUiManager::instance()->saveChapter();
    const QString closedText = edit()->toPlainText();
    writingWindow()->closeCreation();
    QCOMPARE(shown(), nullptr);
    openWindow();
    QCOMPARE(edit()->toPlainText(), closedText);
    saveAndCompare();

    // With the service away the edits wait in one row, and go once it is back.
    m_service->refuseConnections();
    QTest::keyClicks(edit(), QStringLiteral(" offline"));
    saveAndCompare(false);
    QTest::keyClicks(edit(), QStringLiteral(" twice"));
    saveAndCompare(false);
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    QCOMPARE(waitingEdits(m_first->localId), 1);
    QVERIFY(m_service->listenAgain());
    saveAndCompare();
    QCOMPARE(waitingEdits(m_first->localId), 0);
}

void TestAuthorScenario::replayMeetsTheEditor_data()
{
    QTest::addColumn<bool>("typing");
    QTest::addColumn<bool>("changedThere");
    QTest::addColumn<bool>("conflict");
    // The first row leaves its chapter in conflict; the others use the other chapter.
    QTest::newRow("typing not saved yet") << true << true << true;
    QTest::newRow("nothing typed since the save") << false << true << false;
    QTest::newRow("typing, the service's text is the one saved") << true << false << false;
}

// The change list brings a text for the chapter on screen. Changed on
// another machine and typed here since the save: the typing is saved, the
// chapter is in conflict, the service keeps the other text and the merge
// gets it. Nothing typed: the other text is shown. The service's text the
// one saved here: the typing stays and goes out with the next save.
void TestAuthorScenario::replayMeetsTheEditor()
{
    QFETCH(bool, typing);
    QFETCH(bool, changedThere);
    QFETCH(bool, conflict);
    T_Chapter *chapter = conflict ? m_second : m_first;
    if (!writingWindow() || !shown())
        openWindow();
    CUiManager::instance()->showCreationChapter(m_book, chapter);
    QCOMPARE(shown(), chapter);
    saveAndCompare();
    const QString saved = edit()->toPlainText();
    const QString theirs = changedThere ? QStringLiteral("另一台电脑上写的 %1").arg(chapter->localId) : saved;
    const qint64 uid = CPublicManager::instance()->authorInfo.uid;
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(uid, QStringLiteral("chapter"), chapter->chapterId, {{"content", theirs}}).code, 200);
    });
    if (typing) {
        edit()->setFocus();
        edit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit(), QStringLiteral(" mine"));
    }
    const QString mine = edit()->toPlainText();
    QSignalSpy merge(CUiManager::instance(), &CUiManager::sig_ChapterConflictContent);

    QVERIFY(drainQueue());
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 30000));
    QVERIFY(drainQueue());

    const QString token = CPublicManager::instance()->authorInfo.token;
    QCOMPARE(serviceText(*m_service, token, m_book->bookId, chapter->chapterId), theirs);
    QCOMPARE(chapter->conflict, conflict ? 1 : 0);
    if (!typing) {
        QCOMPARE(edit()->toPlainText(), theirs);
        QCOMPARE(storedText(chapter->localId), theirs);
        return;
    }
    QCOMPARE(edit()->toPlainText(), mine);
    if (!conflict) {
        saveAndCompare();
        return;
    }
    QCOMPARE(storedText(chapter->localId), mine);
    QVERIFY(!merge.isEmpty());
    QCOMPARE(merge.last().at(1).toString(), theirs);
}

// Typed text, then F11: a replacement in the other chapter leaves the
// editor alone, one in the open chapter reaches it with what was typed.
void TestAuthorScenario::replaceOverTheBook()
{
    openWindow();
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit(), QStringLiteral(" Lamp Two"));
    const QString typed = edit()->toPlainText();
    const QString secondBefore = storedText(m_second->localId);
    QVERIFY(secondBefore.contains(QStringLiteral("Two")));
    bool answered = false;
    // A failed step still closes the dialog, so that F11 returns.
    const auto steps = [&](BookSearchDlg *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        BookSearchForm *ui = dialog->form();
        QTest::mouseClick(ui->btnBook, Qt::LeftButton);
        QTest::keyClicks(ui->lineEditSearch, QStringLiteral("Two"));
        QListView *list = ui->listView;
        QCOMPARE(list->model()->rowCount(), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(dialog->shownChapter(), m_second);
        QTest::keyClicks(ui->lineEditReplace, QStringLiteral("Three"));
        QTest::mouseClick(ui->btnReplaceCur, Qt::LeftButton);
        QCOMPARE(edit()->toPlainText(), typed);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(dialog->shownChapter(), m_first);
        ui->lineEditReplace->clear();
        QTest::keyClicks(ui->lineEditReplace, QStringLiteral("2"));
        QTest::mouseClick(ui->btnReplaceAll, Qt::LeftButton);
        answered = true;
    };
    answerModal<BookSearchDlg>([&](BookSearchDlg *dialog) {
        steps(dialog);
        QTest::mouseClick(dialog->form()->widgetTitle->findChild<QPushButton *>(QStringLiteral("btn_close_popup")),
                          Qt::LeftButton);
    });
    QTest::keyClick(edit(), Qt::Key_F11);
    QVERIFY(answered);
    QCOMPARE(shown(), m_first);
    const QString replaced = QString(typed).replace(QStringLiteral("Two"), QStringLiteral("2"));
    QCOMPARE(edit()->toPlainText(), replaced);
    QCOMPARE(storedText(m_first->localId), replaced);
    QCOMPARE(storedText(m_second->localId), QString(secondBefore).replace(QStringLiteral("Two"), QStringLiteral("Three")));
    saveAndCompare();
    QCOMPARE(serviceText(*m_service, CPublicManager::instance()->authorInfo.token, m_book->bookId,
                         m_second->chapterId),
             storedText(m_second->localId));
}

QUILLORY_TEST_MAIN(TestAuthorScenario)

#include "tst_authorscenario_x11.moc"
