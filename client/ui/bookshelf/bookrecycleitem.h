#ifndef BOOKRECYCLEITEM_H
#define BOOKRECYCLEITEM_H

#include <QMetaType>
#include <QString>

struct T_Book;

// What one row of the book recycle bin shows of a book; travels in a
// QVariant from the bin's model to its delegate.
struct BookRecycleItem
{
    int localBookId = 0;
    int wordCount = 0;
    QString bookName;
    // When the book went into the bin, in seconds since the epoch.
    int deleteTime = 0;

    static BookRecycleItem fromBook(const T_Book &book);

    bool operator==(const BookRecycleItem &other) const;
};

Q_DECLARE_METATYPE(BookRecycleItem)

#endif
