/*
 * Renders the stored data as indented text lines, one per record. ServiceState::describe walks
 * from authors to books, then to volumes with their chapters, then the book's outlines, and ends
 * each author with the memos. Recycled books, volumes and chapters are listed with a note, while
 * deleted memos are left out. The row indexes follow the column order of the statements at the
 * top.
 */
#include "servicestate.h"

#include <QDateTime>

namespace {
// The uid is bound twice: 0 makes the first condition true for all rows and lists every author,
// while another value picks the one with that id.
const char *const kSelectAuthors = "SELECT id, phone, author_name FROM account WHERE ? = 0 OR id = ? ORDER BY id";
const char *const kSelectBooks = "SELECT id, book_name, status, update_time FROM book WHERE uid = ? ORDER BY id";
const char *const kSelectVolumes = "SELECT id, volume_name, status, update_time FROM volume WHERE book_id = ? "
                                   "ORDER BY order_num, id";
// length(content) counts white space too, so the figure can be higher than the word count of
// wordCountOf.
const char *const kSelectChapters = "SELECT id, chapter_name, length(content), status, update_time FROM chapter "
                                    "WHERE volume_id = ? ORDER BY order_num, id";
const char *const kSelectOutlines = "SELECT id, title, length(content), update_time FROM outline WHERE book_id = ? "
                                    "ORDER BY order_num, id";
const char *const kSelectMemos = "SELECT id, book_id, chapter_id, length(content), update_time FROM memo "
                                 "WHERE uid = ? AND deleted = 0 ORDER BY id";

// The clients send their times in seconds or in milliseconds.
QString timeText(qint64 time)
{
    if (time <= 0)
        return QStringLiteral("never");
    // The limit is 100000000000. Read as seconds that lies in the year 5138, read as milliseconds
    // in 1973, so present-day times fall clearly on one side. Both 1700000000 and 1700000000000
    // come out as the same moment in November 2023, shown in local time.
    const QDateTime moment = time > 100000000000LL ? QDateTime::fromMSecsSinceEpoch(time)
                                                   : QDateTime::fromSecsSinceEpoch(time);
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString statusText(int status)
{
    // Status 1 adds nothing to the line; any other value, 0 included, is shown as recycled.
    return status == 1 ? QString() : QStringLiteral(", in the recycle bin");
}
} // namespace

QStringList ServiceState::describe(qint64 uid) const
{
    QStringList lines;
    for (const QVariantList &author : select(QString::fromLatin1(kSelectAuthors), {uid, uid})) {
        const qint64 authorId = author.value(0).toLongLong();
        // The two texts are filled in by a single arg call, so a percent sign with a digit in a
        // phone or name is not taken for a placeholder.
        lines << QStringLiteral("author %1: phone %2, \"%3\"")
                     .arg(authorId)
                     .arg(author.value(1).toString(), author.value(2).toString());
        for (const QVariantList &book : select(QString::fromLatin1(kSelectBooks), {authorId})) {
            const qint64 bookId = book.value(0).toLongLong();
            lines << QStringLiteral("  book %1 \"%2\": updated %3%4")
                         .arg(bookId)
                         .arg(book.value(1).toString(), timeText(book.value(3).toLongLong()),
                              statusText(book.value(2).toInt()));
            for (const QVariantList &volume : select(QString::fromLatin1(kSelectVolumes), {bookId})) {
                lines << QStringLiteral("    volume %1 \"%2\": updated %3%4")
                             .arg(volume.value(0).toLongLong())
                             .arg(volume.value(1).toString(), timeText(volume.value(3).toLongLong()),
                                  statusText(volume.value(2).toInt()));
                // Chapters are reached through their volume, so one whose volume_id matches no
                // volume of the book does not appear.
                for (const QVariantList &chapter : select(QString::fromLatin1(kSelectChapters), {volume.value(0)})) {
                    lines << QStringLiteral("      chapter %1 \"%2\": %3 characters, updated %4%5")
                                 .arg(chapter.value(0).toLongLong())
                                 .arg(chapter.value(1).toString())
                                 .arg(chapter.value(2).toLongLong())
                                 .arg(timeText(chapter.value(4).toLongLong()), statusText(chapter.value(3).toInt()));
                }
            }
            // Outlines belong to the book and not to a volume, hence the indent of a volume line.
            for (const QVariantList &outline : select(QString::fromLatin1(kSelectOutlines), {bookId})) {
                lines << QStringLiteral("    outline %1 \"%2\": %3 characters, updated %4")
                             .arg(outline.value(0).toLongLong())
                             .arg(outline.value(1).toString())
                             .arg(outline.value(2).toLongLong())
                             .arg(timeText(outline.value(3).toLongLong()));
            }
        }
        // Memos are selected by author, so they follow all the books and name their book and
        // chapter in the line.
        for (const QVariantList &memo : select(QString::fromLatin1(kSelectMemos), {authorId})) {
            lines << QStringLiteral("  memo %1 (book %2, chapter %3): %4 characters, updated %5")
                         .arg(memo.value(0).toLongLong())
                         .arg(memo.value(1).toLongLong())
                         .arg(memo.value(2).toLongLong())
                         .arg(memo.value(3).toLongLong())
                         .arg(timeText(memo.value(4).toLongLong()));
        }
    }
    return lines;
}
