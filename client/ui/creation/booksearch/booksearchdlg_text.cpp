/*
 * Finds the search text in the chapter on show, colours the matches, steps through them and
 * replaces them. highlight rebuilds m_matches, and stepMatch and replaceCurrent then rely on those
 * end offsets and on m_matchLength, so any edit of the text has to shift or drop them. Both ways
 * of replacing change the view first and save from it; a refused save puts the stored text back
 * into the view, and an accepted one is handed on to the editor if it has the same chapter open.
 */
#include "ui/creation/booksearch/booksearchdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "common/bookrecords.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/widget_creation_content.h"

// The shown chapter's matches: highlighting, stepping and replacing, and the
// save of every replacement.

namespace {
const QColor kCurrentMatch(QStringLiteral("#FCA315"));
const QColor kOtherMatch(QStringLiteral("#FFDEAA"));
const int kErrorTipMs = 2000;

// Keeps the changes made while it stands out of the document's undo history.
class UndoPause
{
public:
    explicit UndoPause(QTextDocument *document)
        : m_document(document)
    {
        // Turning undo off also empties the undo stack, so edits made before a pause can't be
        // undone after it.
        m_document->setUndoRedoEnabled(false);
    }
    // Runs on every way out, including the early return in markMatch. It turns undo on whatever
    // the state was before, so two pauses on one document must not overlap.
    ~UndoPause() { m_document->setUndoRedoEnabled(true); }
    UndoPause(const UndoPause &) = delete;
    UndoPause &operator=(const UndoPause &) = delete;

private:
    QTextDocument *m_document;
};

// Sets the background and nothing else, so merging it leaves the other properties of the text
// alone.
QTextCharFormat background(const QColor &colour)
{
    QTextCharFormat format;
    format.setBackground(QBrush(colour, Qt::SolidPattern));
    return format;
}
}

// Lays a fully transparent background over the whole document. The work is done with a separate
// cursor, and the view's own is put back afterwards.
void BookSearchDlg::clearHighlight()
{
    QTextEdit *view = m_form->textEdit;
    UndoPause pause(view->document());
    const QTextCursor kept = view->textCursor();
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(background(QColor(0, 0, 0, 0)));
    view->setTextCursor(kept);
}

// Matches don't overlap: "aa" in "aaaa" is hit at 0 and 2, which stores the ends 2 and 4. A
// paragraph break is one character in the plain text and one position in the document, so the
// offsets fit both.
void BookSearchDlg::highlight(const QString &text)
{
    clearHighlight();
    m_matches.clear();
    m_matchIndex = 0;
    m_searchText = text;
    if (!text.isEmpty()) {
        m_matchLength = text.length();
        const QString plain = m_form->textEdit->toPlainText();
        for (int hit = plain.indexOf(text); hit >= 0; hit = plain.indexOf(text, hit + m_matchLength))
            m_matches.append(hit + m_matchLength);
        // Goes backwards so that the first match, which becomes the current one, is coloured last
        // and takes the cursor.
        for (int i = m_matches.size() - 1; i >= 0; --i)
            markMatch(m_matches.at(i), i == 0);
    }
    updateCounter();
}

// The current match also takes the view's cursor, which scrolls to it.
void BookSearchDlg::markMatch(int end, bool current)
{
    QTextEdit *view = m_form->textEdit;
    UndoPause pause(view->document());
    QTextCursor cursor(view->document());
    cursor.setPosition(end - m_matchLength);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (!cursor.hasSelection())
        return;
    cursor.mergeCharFormat(background(current ? kCurrentMatch : kOtherMatch));
    // A selection left standing would cover the match colour with the selection colour.
    cursor.clearSelection();
    if (current)
        view->setTextCursor(cursor);
}

// With three matches and index 1 the labels read "2" and "/3"; with none, qMin makes the first
// "0".
void BookSearchDlg::updateCounter()
{
    const int count = m_matches.size();
    m_form->labelCur->setText(QString::number(qMin(count, m_matchIndex + 1)));
    m_form->labelAll->setText(QStringLiteral("/%1").arg(count));
    m_form->btnReplaceCur->setEnabled(count > 0);
    m_form->btnReplaceAll->setEnabled(count > 0);
}

void BookSearchDlg::stepMatch(int step)
{
    const int count = m_matches.size();
    if (count == 0)
        return;
    const int old = m_matchIndex;
    // Adding count keeps the sum from going negative: from 0 of 3, a step of -1 gives 2.
    m_matchIndex = (m_matchIndex + step + count) % count;
    // The old index is -1 after replaceCurrent took out the first match, hence the bound. The old
    // match is coloured first, so that a single match, old and new at once, ends up as the current
    // one.
    markMatch(m_matches.at(qBound(0, old, count - 1)), false);
    markMatch(m_matches.at(m_matchIndex), true);
    updateCounter();
}

void BookSearchDlg::replaceCurrent(const QString &replacement)
{
    if (!m_book || m_matchIndex < 0 || m_matchIndex >= m_matches.size())
        return;
    const int end = m_matches.at(m_matchIndex);
    QTextCursor cursor(m_form->textEdit->document());
    // The edit block makes the removal and the insertion one undo step.
    cursor.beginEditBlock();
    cursor.setPosition(end - m_matchLength);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
        // The new text keeps the format at the cursor except for its background, or it would look
        // like a match.
        QTextCharFormat plain = cursor.charFormat();
        plain.setBackground(QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));
        cursor.insertText(replacement, plain);
    }
    cursor.endEditBlock();
    // Later matches move by the difference in length: "cat" to "horse" gives -2, so an end at 10
    // becomes 12.
    const int delta = m_matchLength - replacement.length();
    m_matches.removeAt(m_matchIndex);
    for (int i = m_matchIndex; i < m_matches.size(); ++i)
        m_matches[i] -= delta;
    // One step back, so that stepMatch(1) lands on the match that moved into the freed place, or
    // wraps to the first when the last was replaced.
    --m_matchIndex;
    if (!m_matches.isEmpty())
        stepMatch(1);
    if (saveShownChapter())
        noteOpenChapterChange();
    updateCounter();
}

// An empty search text would put the replacement between every character.
void BookSearchDlg::replaceAll(const QString &replacement)
{
    if (m_book && m_shownChapter && !m_searchText.isEmpty()) {
        QTextEdit *view = m_form->textEdit;
        const QString before = view->toPlainText();
        // Works on a copy, as replace edits in place and the old text is needed for the
        // comparison. Just the shown chapter is changed, even in whole-book scope.
        const QString after = QString(before).replace(m_searchText, replacement, Qt::CaseSensitive);
        if (after != before) {
            view->setPlainText(after);
            clearHighlight();
            // Emptied before the save, because a refused save calls highlight, which fills the
            // list again for the restored text.
            m_matches.clear();
            m_matchIndex = 0;
            if (saveShownChapter())
                noteOpenChapterChange();
            updateCounter();
        }
    }
    applyLineSpacing();
}

// The chapter takes the new text before the save, so the old text and word count are held back
// until the outcome is known. The book's last edited chapter and word count are touched after a
// success alone.
bool BookSearchDlg::saveShownChapter()
{
    T_Chapter *chapter = m_shownChapter;
    const QString stored = chapter->content;
    const int storedWords = chapter->wordCount;
    chapter->content = m_form->textEdit->toPlainText();
    chapter->countWords();
    if (!m_jobs->chapter_saveText(*chapter, chapter->content, true)) {
        chapter->content = stored;
        chapter->wordCount = storedWords;
        m_form->textEdit->setPlainText(stored);
        applyLineSpacing();
        highlight(m_searchText);
        m_windows->showErrorTips(tr("The chapter \"%1\" could not be saved").arg(chapter->name), kErrorTipMs);
        return false;
    }
    m_book->lastEditChapterId = chapter->localId;
    CBookJobManager::instance()->countBookWords(m_book);
    return true;
}

// The editor's writing timer runs on under this dialog, and its next save
// would write the editor's older text over the replacement: the editor
// takes the new text at once.
void BookSearchDlg::noteOpenChapterChange()
{
    // Compares ids, not pointers, because the two may be separate objects for one chapter; that is
    // also why text and count are copied across.
    if (!m_currentChapter || m_shownChapter->localId != m_currentChapter->localId)
        return;
    m_currentChapter->content = m_shownChapter->content;
    m_currentChapter->wordCount = m_shownChapter->wordCount;
    openChapterChanged = true;
    // Without an editor as its parent the dialog has nobody to tell, and openChapterChanged alone
    // carries the news.
    if (auto *editor = qobject_cast<Widget_Creation_Content *>(parentWidget()))
        editor->showChapter(m_book, m_currentChapter, false);
}
