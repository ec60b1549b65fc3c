/*
 * Takes one author through the writing window's tools against a local service and checks the
 * results in the editor, the database row, the service's answer and the clipboard. The tests build
 * on each other in declared order: the first saves the word list that the second looks for after
 * two sign-outs, and the second refills the book and chapter pointers that the third opens. Tools
 * are opened by function keys sent to the editor, so a writing window must be up before openTool()
 * is called. Jobs go to the service through a queue, which is drained before anything relies on
 * the service having them.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/common/float_tips.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/random/crandomnamedelegate.h"
#include "ui/creation/random/widget_randomname.h"
#include "ui/creation/sub/widget_sensitivewords.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

using namespace scenario;
using namespace authorsession;

// A new author of the local writing service uses the writing window's
// tools by mouse and keys: keeps a list of own sensitive words, checks and
// masks a chapter and takes the masking back, finds the list again after
// signing in anew, and draws Western names with a surname of their own.

namespace {
// Two accounts on the same service and database: the second exists to show that one author's list
// does not appear for another.
const QString kAuthorPhone = QStringLiteral("13900004601");
const QString kOtherPhone = QStringLiteral("13900004602");
const QString kOwnWord = QStringLiteral("仙侠");
// Two words of the common list beside the author's own, twice; typed a
// sentence at a time.
const QStringList kChapter{QStringLiteral("仙侠世界里，他走进赌场，"), QStringLiteral("谈起毒品。"),
                           QStringLiteral("仙侠不问。")};
// The author's own word occurs twice in kChapter, and the two common words once each: 2 + 1 + 1 =
// 4.
constexpr int kHits = 4;

// Takes a copy because replace() works in place. "仙侠不问。" becomes "xianxia不问。", with no spaces put
// around the pinyin.
QString masked(QString text)
{
    return text.replace(QStringLiteral("仙侠"), QStringLiteral("xianxia"))
        .replace(QStringLiteral("赌场"), QStringLiteral("duchang"))
        .replace(QStringLiteral("毒品"), QStringLiteral("dupin"));
}

// Searches below parent only, which matters for names that several pages share. A failed check
// marks the test as failed but returns from this helper alone. The click lands near the top left
// because the centre of a radio button stretched beyond its label can lie outside the part that
// reacts.
void clickButton(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button && button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
}

// As the sign-in window does it, the automatic sign-in unticked.
bool signInAsTheWindowDoes(const QString &phone)
{
    // Success needs both steps: the service's reply code 200, then restoreLogin(), after which the
    // shared author record must carry a positive uid.
    TC_Author_Login request;
    request.phone = phone;
    request.password = kPassword;
    TS_Author_Login reply;
    CJobManager::instance()->author_login(request, reply, false);
    if (reply.head.code != 200)
        return false;
    CJobManager::instance()->restoreLogin();
    return CPublicManager::instance()->authorInfo.uid > 0;
}

// Chinese text comes as an input method commits it.
void commitText(QWidget *widget, const QString &text)
{
    // sendEvent() delivers synchronously and does not take ownership, so the event can live on the
    // stack and the widget has handled it on return.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void signOut()
{
    CJobManager::instance()->logout();
    CUiManager::instance()->showLoginWindow();
    // Deferred deletions normally wait for the event loop. Carrying them out here destroys windows
    // already marked for deletion, which writingWindow() could otherwise still find among the
    // top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}

class TestAuthorScenarioTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sensitiveWordsOfOwnList();
    void ownListAfterSigningInAgain();
    void westernNamesWithOwnSurname();

private:
    void openWindow();
    // Looked up afresh on every call, so it follows the window now open after a new sign-in. There
    // must be one, as the result of writingWindow() is used unchecked.
    Creation_TextEdit *edit() const { return writingWindow()->getContentWidget()->getTextEdit(); }
    // By its function key in the editor, as the author opens it.
    template<typename T> T *openTool(int key) const
    {
        // The key goes to the editor, and the tool is then found by type among the content
        // widget's children. Null means that it was not created or did not reach the screen in
        // time.
        QTest::keyClick(edit(), Qt::Key(key));
        T *tool = writingWindow()->getContentWidget()->findChild<T *>();
        return tool && QTest::qWaitForWindowExposed(tool) ? tool : nullptr;
    }
    QString shownOwnList();

    // Declared before the service so that it is destroyed after it, and the directory outlives the
    // service whose state file lies in it.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    // Both pointers are valid only while this author is signed in and must be fetched again after
    // a sign-out.
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestAuthorScenarioTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    QVERIFY(createAuthor(*m_service, kAuthorPhone) > 0);
    QVERIFY(createAuthor(*m_service, kOtherPhone) > 0);
    CUiManager::instance()->showLoginWindow();
    QVERIFY(signInAsTheWindowDoes(kAuthorPhone));
    m_book = createBook(QStringLiteral("tools"));
    QVERIFY(m_book);
    // The queue is run before the chapter is made, so that the service already has the book the
    // chapter belongs to.
    QVERIFY(drainQueue());
    m_chapter = createChapter(m_book, QStringLiteral("chapter one"), 1);
    QVERIFY(m_chapter);
    QVERIFY(drainQueue());
}

void TestAuthorScenarioTools::openWindow()
{
    CUiManager::instance()->openCreation(m_book);
    Widget_Creation *window = writingWindow();
    QVERIFY(window);
    window->show();
    window->activateWindow();
    // A widget gets keyboard focus only in the active window, so activation is awaited before the
    // editor is focused.
    QVERIFY(QTest::qWaitForWindowActive(window));
    CUiManager::instance()->showCreationChapter(m_book, m_chapter);
    edit()->setFocus();
    QTRY_VERIFY(edit()->hasFocus());
}

QString TestAuthorScenarioTools::shownOwnList()
{
    auto *check = openTool<Widget_SensitiveWords>(Qt::Key_F7);
    // This text equals neither an empty list nor the saved word, so a window that failed to open
    // shows up as a readable mismatch in the caller.
    if (!check)
        return QStringLiteral("no check window");
    const QString text = check->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    check->close();
    return text;
}

void TestAuthorScenarioTools::sensitiveWordsOfOwnList()
{
    openWindow();
    auto *check = openTool<Widget_SensitiveWords>(Qt::Key_F7);
    QVERIFY(check);
    // Both pages have a button called "btnConfirm", so clicks are addressed to a page and not to
    // the whole window.
    QWidget *settings = check->findChild<QWidget *>(QStringLiteral("pageSetting"));
    QWidget *result = check->findChild<QWidget *>(QStringLiteral("pageResult"));

    // "编辑", the word typed, "保存": the service has the list.
    clickButton(settings, "btnEdit");
    auto *list = check->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    list->setFocus();
    commitText(list, kOwnWord);
    clickButton(settings, "btnSaveEdit");
    QVERIFY(list->isReadOnly());
    QVERIFY(drainQueue());
    // Asks the service directly with the author's token, so the answer cannot come from what the
    // client holds in memory.
    LocalServiceClient service(m_service->baseUrl(), CPublicManager::instance()->authorInfo.token);
    QCOMPARE(service.get(QStringLiteral("/sensitive/getSensitive"), QStringLiteral("sensitive_type=2"))
                 .object()
                 .value(QStringLiteral("sensitiveWords"))
                 .toString(),
             kOwnWord);
    check->close();

    // The chapter typed, checked against both lists.
    edit()->setFocus();
    for (const QString &sentence : kChapter)
        commitText(edit(), sentence);
    // The editor may put ideographic spaces (U+3000) in front of a paragraph. They are removed for
    // this one comparison, while typed keeps them for the exact comparisons further down.
    const QString typed = edit()->toPlainText();
    QCOMPARE(QString(typed).remove(QChar(0x3000)), kChapter.join(QString()));
    // Opening the tool again must give the same object; the settings and result pointers taken
    // earlier rely on that.
    QCOMPARE(openTool<Widget_SensitiveWords>(Qt::Key_F7), check);
    clickButton(settings, "btnConfirm");
    // Translated in the widget's own context, so the expected sentence follows the loaded
    // language.
    QCOMPARE(check->findChild<QLabel *>(QStringLiteral("labelResult"))->text(),
             Widget_SensitiveWords::tr("In this test, a total of %1 sensitive word was found!").arg(kHits));

    // Pinyin in every place, one undo step from the author's words.
    clickButton(result, "radioButton_2");
    clickButton(result, "btnConfirm");
    QCOMPARE(edit()->toPlainText(), masked(typed));
    check->close();
    edit()->setFocus();
    // Four places were masked and a single Ctrl+Z has to restore them all; with a step for each
    // word, three would stay in pinyin.
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), typed);
    CUiManager::instance()->saveChapter();
    QCOMPARE(storedText(m_chapter->localId), typed);
}

// Signed out, another author signed in and out, the first back: each finds
// only their own list, the first the one saved before.
void TestAuthorScenarioTools::ownListAfterSigningInAgain()
{
    // Signing out frees the author's books.
    const int localBookId = m_book->localId;
    // Plain numbers survive the sign-out, and with them the same book and chapter are found again
    // below.
    const int localChapterId = m_chapter->localId;
    signOut();
    QVERIFY(signInAsTheWindowDoes(kOtherPhone));
    T_Book *otherBook = createBook(QStringLiteral("other"));
    QVERIFY(otherBook);
    QVERIFY(createChapter(otherBook, QStringLiteral("chapter"), 1));
    QVERIFY(drainQueue());
    // The other author's book is opened directly, because openWindow() uses m_book, which is no
    // longer valid at this point.
    CUiManager::instance()->openCreation(otherBook);
    QVERIFY(writingWindow());
    QVERIFY(QTest::qWaitForWindowExposed(writingWindow()));
    // An empty list is expected: the first author's word must not show here, though both accounts
    // use the same database.
    QCOMPARE(shownOwnList(), QString());

    signOut();
    QVERIFY(signInAsTheWindowDoes(kAuthorPhone));
    m_book = CPublicManager::instance()->getBook(localBookId);
    QVERIFY(m_book);
    // The book's chapters are read in before one of them is looked up by its local id.
    QVERIFY(CJobManager::instance()->chapterList(m_book));
    m_chapter = m_book->getChapter(localChapterId);
    QVERIFY(m_chapter);
    openWindow();
    QCOMPARE(shownOwnList(), kOwnWord);
}

// "西方人名", a surname typed, "随机生成": twenty names of the stored
// given names and that surname; a click copies one and says so above it.
void TestAuthorScenarioTools::westernNamesWithOwnSurname()
{
    openWindow();
    auto *names = openTool<Widget_RandomName>(Qt::Key_F4);
    QVERIFY(names);
    clickButton(names, "btnEnglishName");
    auto *surname = names->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    surname->setFocus();
    QTest::keyClicks(surname, QStringLiteral("Lee"));
    clickButton(names, "btnConfirm");

    // One database value holds the given names separated by commas, so "Ann,Bob" yields two
    // entries.
    const QStringList given = dbtest::scalar(QStringLiteral("select name from tb_people where type = 11"))
                                  .toString()
                                  .split(QLatin1Char(','));
    auto *list = names->findChild<QListView *>(QStringLiteral("listView"));
    QCOMPARE(list->model()->rowCount(), 20);
    for (int row = 0; row < 20; ++row) {
        // A name is a given name and a surname joined by a middle dot: "Ann·Lee" splits into "Ann"
        // and "Lee". The size is checked first because without a dot first() and last() would be
        // the same string.
        const QStringList parts = list->model()->index(row, 0).data().toString().split(QStringLiteral("\u00b7"));
        QCOMPARE(parts.size(), 2);
        QVERIFY2(given.contains(parts.first()), qPrintable(parts.first()));
        QCOMPARE(parts.last(), QStringLiteral("Lee"));
    }

    const QModelIndex picked = list->model()->index(5, 0);
    // visualRect() is in viewport coordinates, so the click is sent to the viewport and not to the
    // list itself.
    const QRect cell = list->visualRect(picked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(QApplication::clipboard()->text(), picked.data().toString());
    Float_Tips *tip = nullptr;
    // The tip is a top-level window, so it is searched for by type among those of the application.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Float_Tips *>(widget))
            tip = found;
    }
    QVERIFY(tip);
    QVERIFY(QTest::qWaitForWindowExposed(tip));
    QCOMPARE(tip->findChild<QLabel *>(QStringLiteral("label"))->text(), CRandomNameDelegate::tr("Copyed"));
    // Mapped to global coordinates because the tip's frame geometry is global too.
    const QPoint cellTop = list->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.top()));
    // QRect::bottom() is the last row inside the rectangle: a tip at 100 with height 30 has bottom
    // 129, and 130 is where the cell must begin. The comparison is retried, since the tip may
    // reach its place only after it is exposed.
    QTRY_COMPARE(tip->frameGeometry().bottom() + 1, cellTop.y());
    tip->close();
    names->close();
}

QUILLORY_TEST_MAIN(TestAuthorScenarioTools)
#include "tst_authorscenariotools_x11.moc"
