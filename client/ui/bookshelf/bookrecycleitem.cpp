#include "ui/bookshelf/bookrecycleitem.h"

#include "common/bookrecords.h"

namespace {
// Views and accessibility read the display role as text: the book's name.
// Two rows' values compare by what they hold, not by where their texts lie.
int registerItem()
{
    const int id = qRegisterMetaType<BookRecycleItem>();
    QMetaType::registerConverter<BookRecycleItem, QString>([](const BookRecycleItem &item) { return item.bookName; });
    QMetaType::registerEqualsComparator<BookRecycleItem>();
    return id;
}

const int kRegistered = registerItem();
}

BookRecycleItem BookRecycleItem::fromBook(const T_Book &book)
{
    Q_UNUSED(kRegistered)
    return {book.localId, book.wordNum, book.bookName, book.updateTime};
}

bool BookRecycleItem::operator==(const BookRecycleItem &other) const
{
    return localBookId == other.localBookId && wordCount == other.wordCount && bookName == other.bookName
        && deleteTime == other.deleteTime;
}
