/*
 * Moves chapter text between the book and files on disk. An export makes a usable file name from
 * the chapter or volume name, loads the text if needed and writes it as UTF-8, either one file per
 * chapter or one merged file per volume. An import decodes the chosen file, creates a chapter in
 * the selected volume, fills its record and shows it, and a timer saves the text a little later.
 * Choosers set by the caller take the place of the file dialogs, and failures are reported in
 * message boxes or toasts.
 */
#include "volume/cbookvolumecontroller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSet>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/sub/dialog_timemachine.h"
#include "volume/cbookvolumemodel.h"

namespace {
constexpr int kToastMs = 2000;
constexpr int kImportSaveMs = 2000;
const char kSaveFilter[] = "Text files(*.txt);;Text files (*.doc)";
const char kOpenFilter[] = "Text File (*.txt)";

void showFileBox(const QString &title, const QString &text)
{
    RzMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showWriteFailed(const QString &why)
{
    showFileBox(CBookVolumeController::tr("create failed"), why);
}

void showTextUnreadable()
{
    showWriteFailed(CBookVolumeController::tr("the chapter's text could not be read"));
}

// A file name holds at most 255 bytes on the file systems in use; a long
// chapter name is cut so that ".txt" and a " (n)" of a second chapter of its
// name still fit.
constexpr int kLongestFileName = 255;
const QString kTextSuffix = QStringLiteral(".txt");

QString fittedFileName(const QString &name, const QString &tail = QString())
{
    // The limit counts UTF-8 bytes, not characters. With the tail " (2)" and ".txt" taking 8
    // bytes, 247 are left for the name; without a tail it is 251. The tail itself is not cut, so
    // the number that tells two files apart survives.
    return fitUtf8Bytes(name, kLongestFileName - (tail + kTextSuffix).toUtf8().size()) + tail;
}

bool isForbiddenInFileName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
}

// Two chapters of one name in one export land in two files.
QString uniqueFileName(const QString &base, QSet<QString> &taken)
{
    // Names are compared in lower case, since "Dawn" and "dawn" are one file where case is
    // ignored. Chapters called "Dawn", "dawn" and "Dawn" become "Dawn", "dawn (2)" and "Dawn (3)".
    // The number is added to the base each time, so suffixes do not pile up.
    QString name = base;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = fittedFileName(base, QStringLiteral(" (%1)").arg(n));
    taken.insert(name.toLower());
    return name;
}

QString filePath(const QString &folder, const QString &name)
{
    // The suffix is added here, so names passed in must come without it; fittedFileName has
    // already left room for it.
    return QDir(folder).filePath(name + kTextSuffix);
}

bool loadContent(T_Chapter *chapter)
{
    // Text already in memory is used as it stands, and the facade is asked only for a chapter not
    // yet loaded.
    return chapter->contentLoaded || CJobManager::instance()->chapterContent(chapter);
}

// A text-mode read would drop every 0x0D byte, which is half of many UTF-16
// characters, so line ends are joined after decoding.
bool decodeChapterFile(const QByteArray &bytes, QString &text)
{
    if (!CBookJobManager::decodeImportText(bytes, text))
        return false;
    // A byte order mark left by the decoding would otherwise become the first character of the
    // chapter.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}
}

// Separators are replaced before the double dots, so "../x?" first turns into ".._x_" and then
// into "__x_". A name such as "." ends up empty and gives way to the fallback, which is returned
// unfiltered and so must itself be a valid file name.
QString CBookVolumeController::safeFileName(const QString &name, const QString &fallback)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (isForbiddenInFileName(c))
            c = QLatin1Char('_');
    }
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    // The cut can end right after a blank or a dot, so the trailing ones are removed after it and
    // not before.
    safe = fittedFileName(safe.trimmed());
    // Windows drops trailing dots and blanks, which could merge two names.
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    safe = safe.trimmed();
    return safe.isEmpty() ? fallback : safe;
}

void CBookVolumeController::exportMenuChapter()
{
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (chapter)
        exportChapter(chapter);
}

void CBookVolumeController::openMenuTimeMachine()
{
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (!chapter)
        return;
    Dialog_TimeMachine dialog(chapter, CUiManager::instance()->currentWindow());
    dialog.exec();
}

void CBookVolumeController::exportChapter(T_Chapter *chapter)
{
    if (!m_book)
        return;
    if (!chapter) {
        showFileBox(tr("import failed"), tr("select chapter"));
        return;
    }
    const QString proposed = safeFileName(chapter->name, QStringLiteral("chapter"));
    // A chooser that is set replaces the dialog. The answer is used as the full path, without the
    // suffix that filePath adds for volume exports.
    const QString path = m_fileChoosers.saveFile
        ? m_fileChoosers.saveFile(proposed)
        : QFileDialog::getSaveFileName(nullptr, tr("save local"), proposed, QLatin1String(kSaveFilter));
    if (!path.isEmpty())
        writeChapterFile(chapter, path);
}

bool CBookVolumeController::writeChapterFile(T_Chapter *chapter, const QString &path)
{
    // A text that could not be read is no file to claim as exported.
    if (!chapter || !loadContent(chapter)) {
        showTextUnreadable();
        return false;
    }
    QString why;
    if (!writeWholeFile(path, CBookJobManager::exportedText(*chapter).toUtf8(), &why)) {
        showWriteFailed(why);
        return false;
    }
    return true;
}

void CBookVolumeController::exportVolume(bool merge)
{
    // The volume is the one the menu context was last set for, which need not be the selected one.
    const T_Volume *volume = m_book ? m_book->getVolume(m_menuVolumeId) : nullptr;
    if (!volume)
        return;
    const QString folder = m_fileChoosers.folder
        ? m_fileChoosers.folder()
        : QFileDialog::getExistingDirectory(nullptr, tr("Open Directory"), QString(),
                                            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    if (merge) {
        if (writeMergedVolume(*volume, folder))
            m_ui->showSuccessTips(tr("export volume finished"), kToastMs);
        return;
    }
    // Files already written stay in the folder when others fail, and the toast then gives the
    // number of failures.
    const int failed = writeChapterFiles(*volume, folder);
    if (failed == 0)
        m_ui->showSuccessTips(tr("export volume finished"), kToastMs);
    else
        m_ui->showErrorTips(tr("%n chapter file(s) could not be written", nullptr, failed), kToastMs);
}

bool CBookVolumeController::writeMergedVolume(const T_Volume &volume, const QString &folder)
{
    QString text = volume.volumeName + QStringLiteral("\n\n");
    for (T_Chapter *chapter : qAsConst(m_book->chapters)) {
        if (chapter->localVolumeId != volume.localId)
            continue;
        // One unreadable chapter ends the merged export before anything is written, so no file
        // with a gap in it is left behind.
        if (!loadContent(chapter)) {
            showTextUnreadable();
            return false;
        }
        // Each chapter adds its name, a line break, its text and an empty line, in the order of
        // the book's chapter list.
        text += chapter->name + QStringLiteral("\n") + chapter->content + QStringLiteral("\n\n");
    }
    QString why;
    const QString path = filePath(folder, safeFileName(volume.volumeName, QStringLiteral("volume")));
    if (!writeWholeFile(path, text.toUtf8(), &why)) {
        showWriteFailed(why);
        return false;
    }
    return true;
}

// The number of chapters whose file could not be written.
int CBookVolumeController::writeChapterFiles(const T_Volume &volume, const QString &folder)
{
    QSet<QString> taken;
    int failed = 0;
    for (T_Chapter *chapter : qAsConst(m_book->chapters)) {
        if (chapter->localVolumeId != volume.localId)
            continue;
        // The name is reserved before the write is tried, so a failed chapter keeps its number and
        // the loop goes on to the next one. The reason for a failure is shown by writeChapterFile;
        // here it is only counted.
        const QString name = uniqueFileName(safeFileName(chapter->name, QStringLiteral("chapter")), taken);
        if (!writeChapterFile(chapter, filePath(folder, name)))
            ++failed;
    }
    return failed;
}

bool CBookVolumeController::importChapter(QString &text)
{
    if (!m_book)
        return false;
    const QString path = m_fileChoosers.openFile
        ? m_fileChoosers.openFile()
        : QFileDialog::getOpenFileName(nullptr, tr("import chapter"), QStringLiteral("."), QLatin1String(kOpenFilter));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showFileBox(tr("error"), tr("open file failed"));
        return false;
    }
    if (!file.isReadable()) {
        showFileBox(tr("error"), tr("read file failed"));
        return false;
    }
    // Decoding comes before the chapter is created, so a file that cannot be read leaves no empty
    // chapter in the book.
    if (!decodeChapterFile(file.readAll(), text)) {
        showFileBox(tr("error"), tr("the file's text is in no encoding that can be read; nothing was imported"));
        return false;
    }
    qDebug() << "begin import chapter";
    T_Chapter *chapter = chapterForImport();
    if (!chapter)
        return false;
    // Marking the content as loaded keeps loadContent from fetching the stored text over the
    // imported one before the delayed save has run.
    chapter->contentLoaded = true;
    m_book->lastEditChapterId = chapter->localId;
    chapter->content = text;
    // The chapter is counted before the book, so that the book's total can take in the new text.
    chapter->countWords();
    CBookJobManager::instance()->countBookWords(m_book);
    jobs()->book_moveToTop(m_book, true);
    // Creating the chapter may already have shown it while it was empty; this call comes after the
    // text is set, so the editor is given the filled record.
    m_ui->showCreationChapter(m_book, chapter);
    saveImportLater(*chapter);
    return true;
}

T_Chapter *CBookVolumeController::chapterForImport()
{
    if (!hasModels())
        return nullptr;
    return createChapter(m_book, -1, true);
}

// By the time the save runs the author may have opened another chapter or
// signed out, which frees the records: the chapter is found again by its
// ids and the text saved only when it still exists.
void CBookVolumeController::saveImportLater(const T_Chapter &chapter)
{
    const int localBookId = chapter.localBookId;
    const int localChapterId = chapter.localId;
    // The timer captures copies of the ids and the text and no pointer to the record, so it still
    // has what it needs if the record is freed.
    const QString text = chapter.content;
    QTimer::singleShot(kImportSaveMs, this, [localBookId, localChapterId, text] {
        // The book is looked up by id and not taken from m_book, because the directory may show
        // another book by then.
        const T_Book *book = CPublicManager::instance()->getBook(localBookId);
        T_Chapter *target = book ? book->getChapter(localChapterId) : nullptr;
        if (!target)
            return;
        qDebug() << "save import chapter";
        // The save writes the record's text, which a new reading of the
        // books has reset to the stored one.
        target->content = text;
        target->contentLoaded = true;
        target->countWords();
        jobs()->chapter_saveText(*target, text, true);
    });
}
