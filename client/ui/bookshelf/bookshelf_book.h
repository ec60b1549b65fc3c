#ifndef BOOKSHELF_BOOK_H
#define BOOKSHELF_BOOK_H

#include <QMetaType>
#include <QString>

struct T_Book;

// What one tile of the shelf shows of a book; travels in a QVariant from the
// book list model to its delegate.
struct BookShelf_Book
{
    int localBookId = 0;
    int wordCount = 0;
    QString bookName;
    QString coverPath;
    bool syncing = false;
    bool importing = false;
    int total = 0;
    int progress = 0;

    static BookShelf_Book fromBook(const T_Book &book);
    bool isBusy() const { return syncing || importing; }
    bool operator==(const BookShelf_Book &other) const;
};

Q_DECLARE_METATYPE(BookShelf_Book)

#endif
