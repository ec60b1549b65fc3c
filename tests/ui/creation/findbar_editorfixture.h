#ifndef FINDBAR_EDITORFIXTURE_H
#define FINDBAR_EDITORFIXTURE_H

// What the find-bar and editor-mark suites share: one book with one chapter
// in a real database, read into the store and shown in a real editor with
// the paragraph helpers off, so that typed letters arrive as typed.

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "testenvironment.h"
#include "ui/creation/widget_creation_content.h"

namespace editorfixture {

inline qint64 steppedClock() { return 1000000; }

inline QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

// The background of the character at position; transparent for none.
inline QColor backgroundAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    const QBrush brush = cursor.charFormat().background();
    return brush.style() == Qt::NoBrush ? QColor(Qt::transparent) : brush.color();
}

struct EditorOnChapter
{
    std::unique_ptr<Widget_Creation_Content> editor;
    T_Book *book = nullptr;
    T_Chapter *chapter = nullptr;

    static bool startUp()
    {
        setServerClock(&steppedClock);
        return TestEnvironment::loadTranslation() && COrvaneDb::instance()->init();
    }

    // The chapter's row holds "text 1"; the editor shows it.
    bool setUp()
    {
        using namespace bookjob;
        if (!resetBooks())
            return false;
        T_CreationConf &conf = CPublicManager::instance()->userConf.creation;
        conf = T_CreationConf();
        conf.isFocusing = 0;
        conf.autoChapterEnd = 0;
        conf.isIndent = 0;
        conf.isSpaces = 0;
        const int localBook = insertBook(0);
        const int volume = insertVolume(localBook, 0, 1);
        if (insertChapter(localBook, volume, 0, 1) <= 0)
            return false;
        book = loadBook(localBook);
        if (!book || !CJobManager::instance()->chapterList(book))
            return false;
        chapter = CPublicManager::instance()->getChapter(localBook, 1);
        if (!chapter)
            return false;
        editor.reset(new Widget_Creation_Content);
        editor->resize(900, 600);
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            return false;
        editor->showChapter(book, chapter, false);
        return editor->getChapter() == chapter;
    }
};

}

#endif
