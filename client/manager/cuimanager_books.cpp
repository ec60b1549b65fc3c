#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "common/bookrecords.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"

namespace {
const QString kParagraphIndent = QStringLiteral("\u3000\u3000");
}

void CUiManager::addBookToShelf(TC_Books_AddBook &request, int row, bool importing)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->addBook(request, row, importing);
}

void CUiManager::removeBookFromShelf(int row, const TC_Books_Recycle &request)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->removeBook(row, request);
}

void CUiManager::insertShelfRow(int row)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->insertBookRow(row);
}

void CUiManager::setBookshelfSyncState(int row)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->updateBookRow(row);
}

void CUiManager::formatParagraphs(const QString &text, QString &out, bool indent, bool blankLine)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.remove(QLatin1Char('\t'));
    QStringList paragraphs;
    for (const QString &line : normalised.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            paragraphs.append(indent ? kParagraphIndent + trimmed : trimmed);
    }
    out = paragraphs.join(blankLine ? QStringLiteral("\n\n") : QStringLiteral("\n"));
}

void CUiManager::chapterContent(T_Book *book, T_Chapter *chapter)
{
    if (!book || !chapter)
        return;
    qDebug() << "changed chapter" << book->localId << chapter->chapterId;
}
