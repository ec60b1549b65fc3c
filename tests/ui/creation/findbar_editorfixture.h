#ifndef FINDBAR_EDITORFIXTURE_H
#define FINDBAR_EDITORFIXTURE_H

// What the find-bar and editor-mark suites share: one book with one chapter
// in a real database, read into the store and shown in a real editor with
// the paragraph helpers off, so that typed letters arrive as typed.

#include <QTest>
#include <QTextEdit>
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

// The mark over the character at position, as the text widget draws it (the
// last selection covering it wins); transparent for none.
inline QColor backgroundAt(const QTextEdit *edit, int position)
{
    QColor colour(Qt::transparent);
    for (const QTextEdit::ExtraSelection &mark : edit->extraSelections()) {
        const bool covers = mark.cursor.selectionStart() <= position && position < mark.cursor.selectionEnd();
        if (covers && mark.format.hasProperty(QTextFormat::BackgroundBrush))
            colour = mark.format.background().color();
    }
    return colour;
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
