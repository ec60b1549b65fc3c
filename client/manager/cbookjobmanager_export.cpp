/*
 * Writes a book as one text file to a path the user picks. books_export sorts the book's own lists
 * of volumes and chapters in place, gathers the chapters volume by volume into one string, loading
 * contents not yet in memory, and writes that string at the end.
 */
#include "manager/cbookjobmanager.h"

#include <QFileDialog>

#include <algorithm>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cuimanager.h"

namespace {

constexpr int kToastMs = 1000;
// Chapters written before then were stored without paragraph formatting.
constexpr int kFormattedSince = 1592193600;  // 2020-06-15 04:00:00 UTC

// Order type 0 sorts upwards, any other downwards: 1, 2, 3 becomes 3, 2, 1. Being stable, the sort
// leaves records with equal order numbers as they stood.
template <typename Record>
void sortByOrder(QList<Record *> &records, int orderType)
{
    std::stable_sort(records.begin(), records.end(), [orderType](const Record *a, const Record *b) {
        return orderType == 0 ? a->orderNum < b->orderNum : a->orderNum > b->orderNum;
    });
}

}

QString CBookJobManager::exportedText(const T_Chapter &chapter)
{
    // One recent time is enough: an old chapter edited since then is exported as it is.
    if (chapter.updateTime >= kFormattedSince || chapter.createTime >= kFormattedSince)
        return chapter.content;
    QString formatted;
    CUiManager::formatParagraphs(chapter.content, formatted, true, false);
    return formatted;
}

void CBookJobManager::setSaveFileChooser(const SaveFileChooser &chooser)
{
    m_saveFileChooser = chooser;
}

bool CBookJobManager::books_export(T_Book *book)
{
    if (!book)
        return false;
    const QString proposed = book->bookName.isEmpty() ? QStringLiteral("book") : book->bookName;
    const QString path = m_saveFileChooser
        ? m_saveFileChooser(proposed)
        : QFileDialog::getSaveFileName(nullptr, tr("save local"), proposed, QStringLiteral("(*.txt);;(*.doc)"));
    // An empty path means the choice was cancelled, so no message is shown.
    if (path.isEmpty())
        return false;
    sortByOrder(book->volumes, book->orderType);
    sortByOrder(book->chapters, book->orderType);
    QString text;
    for (const T_Volume *volume : qAsConst(book->volumes)) {
        if (volume->status == 0)
            continue;
        // Chapters are reached only through their volume, so those of a volume with status 0 are
        // left out too.
        for (T_Chapter *chapter : qAsConst(book->chapters)) {
            if (chapter->localVolumeId != volume->localId)
                continue;
            if (!chapter->contentLoaded)
                m_db->getChapterContent(chapter);
            text += volume->volumeName + QStringLiteral(" ") + chapter->name + QStringLiteral("\n\n")
                + exportedText(*chapter) + QStringLiteral("\n\n\n");
        }
    }
    // Only a file that is whole on disk counts as exported.
    QString why;
    if (!writeWholeFile(path, text.toUtf8(), &why)) {
        m_ui->showErrorTips(tr("create failed: %1").arg(why), kToastMs);
        return false;
    }
    m_ui->showSuccessTips(tr("book export success"), kToastMs);
    return true;
}
