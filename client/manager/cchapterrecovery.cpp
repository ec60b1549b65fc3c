/*
 * Keeps chapter text from being lost when the database does not take it. The textUnsaved flag of a
 * chapter drives this: writeUnsaved tries such chapters again, keepUnsaved puts their text into
 * files, and restore reads the files back at sign-in. Both ways back into the database go through
 * writeChapter, which clears the flag and removes the file only after the save succeeded. File
 * names carry author, book and chapter ids, so restore needs no other index.
 */
#include "manager/cchapterrecovery.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"

namespace {
constexpr int kToastMs = 4000;

int signedInAuthor()
{
    return CPublicManager::instance()->authorInfo.uid;
}

// Visits chapters of live and recycled books alike. The visitor may clear textUnsaved, as the flag
// is read just before each call, but it must not add or remove books.
template <typename Visit>
void forEachUnsaved(Visit visit)
{
    CPublicManager *store = CPublicManager::instance();
    for (const QList<T_Book *> *books : {&store->bookList, &store->recycledBookList}) {
        for (T_Book *book : *books) {
            for (T_Chapter *chapter : book->everyChapter()) {
                if (chapter->textUnsaved)
                    visit(*book, *chapter);
            }
        }
    }
}

bool writeFile(const QString &path, const QString &text)
{
    // mkpath also succeeds when the folder exists already, so the first file and later ones take
    // the same path.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    return writeWholeFile(path, text.toUtf8());
}

// The record's text as an edit of the chapter: its row, the queue and, with
// server ids, the service at once. A kept copy has then served its purpose.
bool writeChapter(T_Book &book, T_Chapter &chapter)
{
    // On failure the flag and any kept file stay, so a later save point can try again.
    if (!CJobManager::instance()->chapter_saveText(chapter, chapter.content, true))
        return false;
    chapter.textUnsaved = false;
    CBookJobManager::instance()->countBookWords(&book);
    CChapterRecovery::forget(chapter);
    return true;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
}

QString CChapterRecovery::folder()
{
    return appDataPath() + QStringLiteral("/recovery");
}

// The ids are the local ones: author 7, book 12 and chapter 3 give "7_12_3.txt". restore() takes
// the name apart again, so both must change together.
QString CChapterRecovery::filePath(int uid, const T_Chapter &chapter)
{
    return folder() + QStringLiteral("/%1_%2_%3.txt").arg(uid).arg(chapter.localBookId).arg(chapter.localId);
}

// Without a signed-in author a write would queue the edit for nobody.
bool CChapterRecovery::writeUnsaved()
{
    const bool signedIn = signedInAuthor() > 0;
    bool left = false;
    // A failure does not end the walk; the remaining chapters still get their try. With nobody
    // signed in, a single unsaved chapter makes the result false, but having none still gives
    // true.
    forEachUnsaved([&left, signedIn](T_Book &book, T_Chapter &chapter) {
        if (!signedIn || !writeChapter(book, chapter))
            left = true;
    });
    return !left;
}

QString CChapterRecovery::keepUnsaved()
{
    bool kept = false;
    forEachUnsaved([&kept](T_Book &book, T_Chapter &chapter) {
        // When nobody is signed in, the book's author names the file, so that author's next
        // sign-in can find it.
        const int uid = signedInAuthor() > 0 ? signedInAuthor() : book.authorId;
        const QString path = filePath(uid, chapter);
        // The write stands on its own line because "kept || writeFile(...)" would skip every write
        // after the first success.
        const bool written = writeFile(path, chapter.content);
        kept = kept || written;
        qWarning().noquote() << (written ? "unsaved chapter text kept in" : "unsaved chapter text NOT kept in")
                             << path;
    });
    return kept ? folder() : QString();
}

QString CChapterRecovery::keepText(const T_Chapter &chapter, const QString &text)
{
    const QString path = filePath(signedInAuthor(), chapter);
    if (!writeFile(path, text)) {
        qWarning().noquote() << "chapter text NOT kept in" << path;
        return QString();
    }
    qWarning().noquote() << "chapter text kept in" << path;
    return path;
}

void CChapterRecovery::forget(const T_Chapter &chapter)
{
    // Having no file is the usual case, and the result of the removal is ignored, so this can
    // follow every save.
    QFile::remove(filePath(signedInAuthor(), chapter));
}

void CChapterRecovery::restore()
{
    const int uid = signedInAuthor();
    if (uid < 1)
        return;
    // The anchors reject names with anything before or after the three numbers, such as a copy the
    // author renamed.
    static const QRegularExpression kName(QStringLiteral("^(\\d+)_(\\d+)_(\\d+)\\.txt$"));
    const QDir dir(folder());
    CPublicManager *store = CPublicManager::instance();
    CUiManager *windows = CUiManager::instance();
    // The names are collected before the loop starts, so removing a file inside it does not
    // disturb the walk.
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = kName.match(name);
        if (!match.hasMatch() || match.captured(1).toInt() != uid)
            continue;
        const QString path = dir.filePath(name);
        T_Book *book = store->getBook(match.captured(2).toInt());
        T_Chapter *chapter = book ? book->getChapter(match.captured(3).toInt()) : nullptr;
        QFile file(path);
        if (!chapter || !file.open(QIODevice::ReadOnly)) {
            windows->showErrorTips(tr("Text of a chapter that no longer exists is kept in %1").arg(shownPath(path)),
                                   kToastMs);
            continue;
        }
        chapter->content = QString::fromUtf8(file.readAll());
        // writeChapter removes this file through forget(), and Windows refuses to remove a file
        // that is still open.
        file.close();
        chapter->contentLoaded = true;
        chapter->countWords();
        // Set before the attempt: if the save fails, the text in memory counts as unsaved and is
        // tried again, while the file remains as well.
        chapter->textUnsaved = true;
        if (writeChapter(*book, *chapter))
            windows->showSuccessTips(tr("Text that could not be saved was put back into \"%1\"").arg(chapter->name),
                                     kToastMs);
        else
            windows->showErrorTips(tr("Text that could not be saved is kept in %1").arg(shownPath(path)), kToastMs);
    }
}
