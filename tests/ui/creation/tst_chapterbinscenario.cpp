#include <QAction>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include "../../volume/directorypagedriver.h"
#include "authorsession.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/sub/dialog_timemachine.h"
#include "ui/creation/sub/widget_recyclebin.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_left.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookvolumemodel.h"

using namespace scenario;
using namespace authorsession;

// A new author's chapter bin and time machine in the writing window,
// against a real database and the stateful local service on loopback:
// two chapters recycled, one put back and one deleted for good, then an
// older version of the text put back. After each step the database and,
// once the queue has run, the service hold what the window shows.

namespace {

qint64 testClock = 1750000000;
qint64 steppedClock() { return testClock; }

template <typename T>
T *child(const QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

// The service's chapter of that id: its status, or -1 when it has none.
int serviceStatus(StatefulWritingService &service, const T_Book *book, int chapterId)
{
    const QString token = CPublicManager::instance()->authorInfo.token;
    for (const QJsonValue &entry : serviceChapters(service, token, book->bookId)) {
        const QJsonObject chapter = entry.toObject();
        if (chapter.value(QStringLiteral("chapter_id")).toInt() == chapterId)
            return chapter.value(QStringLiteral("status")).toInt();
    }
    return -1;
}

QStringList storedVersions(int localChapterId)
{
    QStringList texts;
    QSqlQuery query;
    query.exec(QStringLiteral("select content from tb_contentblade where localChapterId = %1 order by createTime, rowid")
                   .arg(localChapterId));
    while (query.next())
        texts.append(query.value(0).toString());
    return texts;
}

void triggerEntry(QMenu *menu, const QString &text)
{
    for (QAction *entry : menu->actions()) {
        if (entry->text() == text) {
            entry->trigger();
            return;
        }
    }
    QFAIL(qPrintable(text));
}

// The chapter menu of the directory, opened on a chapter.
void chapterMenuEntry(T_Chapter *chapter, const QString &text)
{
    CBookVolumeController *directory = CBookVolumeController::instance();
    directory->setMenuContext(chapter->localVolumeId, chapter->localId, 0, 0);
    triggerEntry(directory->chapterMenu(), text);
}
}

class TestChapterBinScenario : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recycleRecoverDelete();
    void restoreAnOlderVersion();

private:
    Widget_Creation *window() const { return writingWindow(); }
    Creation_TextEdit *edit() const { return window()->getContentWidget()->getTextEdit(); }
    // Types text at the end and lets one second of the editor's clock pass.
    void typeAndTick(const QString &text);

    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    T_Book *m_book = nullptr;
    T_Chapter *m_first = nullptr;
    T_Chapter *m_second = nullptr;
    int m_third = 0;
};

void TestChapterBinScenario::initTestCase()
{
    setServerClock(&steppedClock);
    QVERIFY(m_dir.isValid());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    TwoChapterBook made;
    QVERIFY(signInWithTwoChapters(*m_service, QStringLiteral("13900002901"), QStringLiteral("bin book"), &made));
    m_book = made.book;
    m_first = made.first;
    m_second = made.second;
    T_Chapter *third = createChapter(m_book, QStringLiteral("chapter three"), 3);
    QVERIFY(third);
    m_third = third->localId;
    QVERIFY(editText(third, QStringLiteral("第三章\n雨停了。"), int(testClock), true));
    QVERIFY(drainQueue());
    QVERIFY(third->chapterId > 0);
    CUiManager::instance()->openCreation(m_book);
    QVERIFY(window());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    CUiManager::instance()->showCreationChapter(m_book, m_first);
    QCOMPARE(window()->getContentWidget()->getChapter(), m_first);
}

void TestChapterBinScenario::recycleRecoverDelete()
{
    const int secondServerId = m_second->chapterId;
    const int thirdServerId = m_book->getChapter(m_third)->chapterId;
    for (T_Chapter *chapter : {m_second, m_book->getChapter(m_third)}) {
        answerModal<RzMessageBox>([](RzMessageBox *box) { clickAnswer(box, QStringLiteral("OK")); });
        chapterMenuEntry(chapter, QStringLiteral("Delete Chapter"));
    }
    QCOMPARE(m_book->recycledChapters.size(), 2);
    QVERIFY(drainQueue());
    QCOMPARE(serviceStatus(*m_service, m_book, secondServerId), 0);

    // The directory's bin button opens the bin on the first recycled chapter.
    QQuickItem *button = directory::item(QStringLiteral("recycleButton"));
    QVERIFY(button);
    QTest::mouseClick(directory::page(), Qt::LeftButton, {}, directory::centreOf(button));
    Widget_RecycleBin *bin = window()->getLeftWidget()->recycleBin();
    QVERIFY(bin);
    QVERIFY(QTest::qWaitForWindowExposed(bin));
    QCOMPARE(bin->currentChapter(), m_second);
    QCOMPARE(child<QLabel>(bin, "label_volumeName")->text(), QStringLiteral("第一卷"));
    QCOMPARE(child<QLabel>(bin, "label_wordCount")->text(), QStringLiteral("%1wordCount").arg(m_second->content.size()));
    QCOMPARE(child<QLabel>(bin, "label_creatTime")->text(),
             QStringLiteral("creatTime:%1").arg(timeToString(quint32(m_second->createTime))));
    QCOMPARE(child<QLabel>(bin, "label_DateTime")->text(), QStringLiteral("lastDay:30"));

    // "Recover" on the first row puts it back into its volume.
    auto *list = child<QListView>(bin, "recycle_listview");
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY(bin->menu()->isVisible());
    bin->menu()->hide();
    triggerEntry(bin->menu(), QStringLiteral("Recover"));
    QVERIFY(m_book->chapters.contains(m_second));
    CBookChapterModel *chapters = CBookVolumeController::instance()->volumeModel()->chapterModel(
        m_second->localVolumeId);
    QVERIFY(chapters && chapters->rowOf(m_second->localId) >= 0);
    QCOMPARE(bin->currentChapter(), m_book->getChapter(m_third));

    // "Delete" takes the other out of the database and the service.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    QTRY_VERIFY(bin->menu()->isVisible());
    bin->menu()->hide();
    triggerEntry(bin->menu(), QStringLiteral("Delete"));
    QVERIFY(!m_book->getChapter(m_third));
    QCOMPARE(dbtest::scalar(QStringLiteral("select count(*) from tb_chapter where localId = %1").arg(m_third)).toInt(),
             0);
    QCOMPARE(child<QStackedWidget>(bin, "stackedWidget")->currentWidget()->objectName(), QStringLiteral("page_2"));
    QVERIFY(child<QLabel>(bin, "labelExplain")->isVisible());
    QVERIFY(drainQueue());
    QCOMPARE(serviceStatus(*m_service, m_book, secondServerId), 1);
    QCOMPARE(serviceStatus(*m_service, m_book, thirdServerId), -1);
    emit bin->findChild<CBaseTitleBar *>()->sig_close();
    QVERIFY(!bin->isVisible());
}

void TestChapterBinScenario::typeAndTick(const QString &text)
{
    edit()->setFocus();
    edit()->moveCursor(QTextCursor::End);
    // Chinese arrives from the input method, committed in one piece.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit(), &typed);
    ++testClock;
    window()->getContentWidget()->onCreationTimer();
}

// Enough typing for two snapshots, a last change on screen, and the older
// snapshot put back.
void TestChapterBinScenario::restoreAnOlderVersion()
{
    Widget_Creation_Content *content = window()->getContentWidget();
    content->stopCreationTimer();
    CUiManager::instance()->showCreationChapter(m_book, m_first);
    QCOMPARE(content->getChapter(), m_first);
    typeAndTick(QString(320, QChar(0x96E8)));
    const QString older = edit()->toPlainText();
    typeAndTick(QString(320, QChar(0x98CE)));
    const QString newer = edit()->toPlainText();
    QCOMPARE(storedVersions(m_first->localId), (QStringList{older, newer}));
    // On screen only, not saved: the dialog saves it first.
    QTextCursor cursor(edit()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
    cursor.insertText(QStringLiteral("晴"));
    const QString present = edit()->toPlainText();
    const int requestsBefore = m_service->requests().size();

    QStringList rows;
    QString diff;
    answerModal<Dialog_TimeMachine>([&](Dialog_TimeMachine *dialog) {
        rows = qobject_cast<QStringListModel *>(child<QListView>(dialog, "listView")->model())->stringList();
        diff = child<QTextBrowser>(dialog, "text_blade_current_content")->toHtml().toLower();
        auto *list = child<QListView>(dialog, "listView");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        child<QPushButton>(dialog, "btnRestore")->click();
        emit dialog->findChild<CBaseTitleBar *>()->sig_close();
    });
    chapterMenuEntry(m_first, QStringLiteral("Time Machine"));
    QCOMPARE(rows.size(), 2);
    QVERIFY(diff.contains(QStringLiteral("#ff0000")));
    QVERIFY(diff.contains(QStringLiteral("#1e90ff")));

    QTRY_COMPARE(edit()->toPlainText(), older);
    QCOMPARE(m_first->content, older);
    QCOMPARE(storedText(m_first->localId), older);
    QCOMPARE(storedVersions(m_first->localId).last(), present);
    QCOMPARE(CPublicManager::instance()->bookList.first(), m_book);
    QVERIFY(drainQueue());
    QVERIFY(m_service->requests().size() > requestsBefore);
    QCOMPARE(serviceText(*m_service, CPublicManager::instance()->authorInfo.token, m_book->bookId,
                         m_first->chapterId),
             older);
}

QUILLORY_TEST_MAIN(TestChapterBinScenario)
#include "tst_chapterbinscenario.moc"
