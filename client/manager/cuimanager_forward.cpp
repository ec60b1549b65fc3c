/*
 * Carries calls from the rest of the program to the window concerned, so that callers need not
 * know whether it exists. The window pointers are guarded and turn null when a window is deleted;
 * a missing window usually means that the call is dropped, while saving a chapter and ending a
 * refresh still have work to do without one. Editor calls go through the writing window's content
 * widget. The refresh flag and the current page are state that other code reads back.
 */
#include "manager/cuimanager.h"

#include <QDebug>
#include <QTextEdit>

#include "common/bookrecords.h"
#include "common/records.h"
#include "manager/cchapterrecovery.h"
#include "manager/cpublicmanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/login/dialog_loginmain.h"
#include "ui/login/widget_wechatlogin.h"

void CUiManager::saveChapter()
{
    qDebug() << "CUiManager::saveChapter";
    // Without a writing window there is no editor text to save, so only the texts the database
    // refused earlier are tried again.
    if (m_creation)
        m_creation->getContentWidget()->saveChapter(true);
    else
        CChapterRecovery::writeUnsaved();
}

QString CUiManager::keepUnsavedChapters()
{
    // Saves first, so that a text the database refuses only now is also among those written to
    // files.
    saveChapter();
    const QString folder = CChapterRecovery::keepUnsaved();
    if (!folder.isEmpty())
        qWarning().noquote() << "chapter texts the database refused are kept in" << folder;
    return folder;
}

bool CUiManager::hasUnsavedText(const T_Chapter *chapter) const
{
    if (!m_creation || !chapter)
        return false;
    const Widget_Creation_Content *content = m_creation->getContentWidget();
    // Compares the record's address: another record object for the same chapter does not count as
    // open here.
    return content->getChapter() == chapter && content->hasUnsavedText();
}

void CUiManager::releaseEditorChapter()
{
    if (m_creation)
        m_creation->getContentWidget()->letGoOfChapter();
}

void CUiManager::showDbError(const QString &text)
{
    qDebug().noquote() << text;
}

void CUiManager::updateUserInfo(TS_Author_Info &author)
{
    emit sig_userInfoChanged();
    if (m_bookshelf)
        m_bookshelf->updateUserInfo(author);
}

void CUiManager::loadUserHeadImg(const QString &path)
{
    if (m_bookshelf)
        m_bookshelf->loadUserHeadImg(path);
}

void CUiManager::beginBookshelfRefresh()
{
    if (!m_bookshelf)
        return;
    m_refreshFlag = true;
    m_bookshelf->getShelfTop()->startSyncAnimation();
}

void CUiManager::endBookshelfRefresh(int result)
{
    if (m_bookshelf)
        m_bookshelf->getShelfTop()->stopSyncAnimation(result != 0);
    // Outside the test, because the window may have gone since the refresh began; a flag left set
    // would keep the job runner from requesting the change list again.
    m_refreshFlag = false;
}

void CUiManager::setBookshelfPage(int page)
{
    if (!m_bookshelf)
        return;
    m_currentPage = page;
    m_bookshelf->getShelfContent()->showPage(page);
}

void CUiManager::setSettingWidget(QWidget *page)
{
    // Not owned: the guarded pointer clears itself when the page is deleted, and binding polls are
    // dropped from then on.
    m_settingWidget = page;
}

// A poll whose window has gone is dropped.
void CUiManager::pollingWx(TS_Author_PollingWx &reply)
{
    Widget_WeChatLogin *window = m_loginWindow ? m_loginWindow->weChatLogin() : nullptr;
    if (!window) {
        qDebug() << "WeChat sign-in poll without its window: status" << reply.status;
        return;
    }
    window->pollingWx(reply);
}

void CUiManager::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    if (!m_settingWidget)
        return;
    qDebug() << "WeChat binding poll: status" << reply.status << "isBindPhone" << reply.isBindPhone;
}

void CUiManager::showCreationChapter(T_Book *book, T_Chapter *chapter)
{
    Q_UNUSED(book)
    if (m_creation)
        m_creation->showChapter(chapter);
}

void CUiManager::openCreationTab(T_Book *book, T_Chapter *chapter)
{
    if (m_creation && chapter)
        m_creation->openTab(book, chapter);
}

void CUiManager::updateCreationChapterText(int localChapterId, const QString &name)
{
    if (m_creation)
        m_creation->renameTab(localChapterId, name);
}

// Shows a chapter's changed text only where that chapter is already open. The book is matched by
// address and the chapter by chapterId, so with chapter 12 open a call for chapter 15 leaves the
// editor alone.
void CUiManager::chapterContent(T_Book *book, T_Chapter *chapter)
{
    if (!m_creation || !book || !chapter)
        return;
    Widget_Creation_Content *content = m_creation->getContentWidget();
    const T_Chapter *open = content->getChapter();
    if (!open)
        return;
    const T_Book *current = m_creation->currentBook();
    qDebug() << "changed chapter" << book->localId << chapter->chapterId;
    qDebug() << "current chapter:" << (current ? current->localId : 0) << open->chapterId;
    if (book == current && chapter->chapterId == open->chapterId)
        content->showChapter(book, chapter, true);
}

void CUiManager::showChapterVersion(T_Book *book, T_Chapter *chapter)
{
    if (m_creation)
        m_creation->getContentWidget()->showChapter(book, chapter, false);
}

void CUiManager::copyPlainText()
{
    // An existing window is not enough: the writing page must be the current one too, as in the
    // paste and cursor calls below.
    if (m_creation && m_currentPage == kCreationPage)
        m_creation->getContentWidget()->copyPlain();
}

void CUiManager::pastePlainText()
{
    if (m_creation && m_currentPage == kCreationPage)
        m_creation->getContentWidget()->pastePlain();
}

void CUiManager::moveEditorCursor(int where)
{
    if (m_creation && m_currentPage == kCreationPage)
        m_creation->getContentWidget()->moveCursorTo(where);
}

void CUiManager::focusEditor()
{
    if (m_creation)
        m_creation->getContentWidget()->getTextEdit()->setFocus(Qt::OtherFocusReason);
}

int CUiManager::checkSensitiveWords(int lists)
{
    if (!m_creation)
        return 0;
    const QString text = m_creation->getContentWidget()->getTextEdit()->toPlainText();
    // The list bits add up, so 3 checks both lists. The text is the editor's present content,
    // saved or not.
    return CPublicManager::instance()->sensitiveFilter.findWords(text, lists);
}

void CUiManager::locateSensitiveWord(int mode)
{
    if (m_creation)
        m_creation->locateSensitiveWord(mode);
}

void CUiManager::cleanCreationScroll()
{
    emit sig_CleanCreationScroll();
}

void CUiManager::creationScrollTimer()
{
    emit sig_CreationScrollTimer();
}
