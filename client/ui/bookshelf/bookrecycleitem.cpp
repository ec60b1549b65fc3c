#include "ui/bookshelf/bookrecycleitem.h"

#include "common/bookrecords.h"

namespace {
// Views and accessibility read the display role as text: the book's name.
int registerItem()
{
    const int id = qRegisterMetaType<BookRecycleItem>();
    QMetaType::registerConverter<BookRecycleItem, QString>([](const BookRecycleItem &item) { return item.bookName; });
    return id;
}

const int kRegistered = registerItem();
}

BookRecycleItem BookRecycleItem::fromBook(const T_Book &book)
{
    Q_UNUSED(kRegistered)
    return {book.localId, book.wordNum, book.bookName, book.updateTime};
}
