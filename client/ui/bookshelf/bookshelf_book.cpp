/*
 * Copies what a shelf tile shows out of a book record and compares two such copies by value.
 */
#include "ui/bookshelf/bookshelf_book.h"

#include "common/bookrecords.h"

BookShelf_Book BookShelf_Book::fromBook(const T_Book &book)
{
    BookShelf_Book tile;
    tile.localBookId = book.localId;
    tile.wordCount = book.wordNum;
    tile.bookName = book.bookName;
    tile.coverPath = book.localCover;
    tile.syncing = book.changed;
    tile.importing = book.importing;
    // The tile's total is the number of changes, the counterpart to the sync progress below.
    tile.total = book.changeCount;
    tile.progress = book.syncProgress;
    return tile;
}

bool BookShelf_Book::operator==(const BookShelf_Book &other) const
{
    // Covers all eight fields; a field added to the struct must be added here too, or tiles
    // differing only in it would compare equal.
    return localBookId == other.localBookId && wordCount == other.wordCount && bookName == other.bookName
        && coverPath == other.coverPath && syncing == other.syncing && importing == other.importing
        && total == other.total && progress == other.progress;
}
