#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

#include <cstring>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cthreadimportbook.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"

namespace {

constexpr int kChaptersPerBlock = 20;
constexpr int kToastMs = 3000;

bool hasUtf16Mark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// memchr, not QByteArray::contains, which looks at a whole book byte by byte.
bool hasZeroByte(const QByteArray &bytes)
{
    return std::memchr(bytes.constData(), 0, size_t(bytes.size())) != nullptr;
}

// Where the zero bytes of a file lie: in UTF-16 each ASCII character (line
// ends, blanks, digits) leaves one in the same column of every byte pair,
// the column showing the byte order, beside the character's ASCII byte.
struct ZeroBytes
{
    int atEven = 0;
    int atOdd = 0;
    int besideAsciiAtEven = 0;
    int besideAsciiAtOdd = 0;
    int pairs = 0;

    explicit ZeroBytes(const QByteArray &bytes) : pairs(bytes.size() / 2)
    {
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            const auto first = uchar(bytes[i]);
            const auto second = uchar(bytes[i + 1]);
            if (first == 0) {
                ++atEven;
                besideAsciiAtEven += second < 0x80 ? 1 : 0;
            }
            if (second == 0) {
                ++atOdd;
                besideAsciiAtOdd += first < 0x80 ? 1 : 0;
            }
        }
    }
    bool littleEndian() const { return atOdd >= atEven; }
    int inColumn() const { return littleEndian() ? atOdd : atEven; }
    int elsewhere() const { return littleEndian() ? atEven : atOdd; }
    int besideAscii() const { return littleEndian() ? besideAsciiAtOdd : besideAsciiAtEven; }
    // Text mostly in ASCII: most of one column is zero.
    bool mostOfOneColumn() const { return inColumn() * 2 > pairs; }
    // Chinese text with its line ends and blanks: a few zeros at least, at
    // least one in every 64 characters, nearly all in one column and beside
    // ASCII bytes. A stray zero in a GBK file is none of these.
    bool lineEndsOfOneColumn() const
    {
        return inColumn() >= 2 && inColumn() * 64 >= pairs && inColumn() >= 3 * elsewhere()
            && besideAscii() * 10 >= inColumn() * 9;
    }
};

QString decodeUtf16(const QByteArray &bytes, const ZeroBytes &zeros)
{
    return QTextCodec::codecForName(zeros.littleEndian() ? "UTF-16LE" : "UTF-16BE")->toUnicode(bytes);
}

// The whole text when every byte is valid UTF-8; a GBK file shows itself
// within its first lines, as the decoding stops at the first piece with an
// invalid sequence. The state carries a sequence cut at a piece's end over
// into the next piece.
bool decodeUtf8(const QByteArray &bytes, QString &text)
{
    constexpr int kPieceBytes = 64 * 1024;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    text.clear();
    text.reserve(bytes.size());
    for (int at = 0; at < bytes.size(); at += kPieceBytes) {
        text += utf8->toUnicode(bytes.constData() + at, qMin(kPieceBytes, bytes.size() - at), &state);
        if (state.invalidChars > 0)
            return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

QString importMessage(int code, const QString &path)
{
    const QString name = fileNameOf(path);
    switch (code) {
    case CBookJobManager::kImportNotText:
        return CBookJobManager::tr("Cannot import %1: only .txt files can be imported").arg(name);
    case CBookJobManager::kImportNoName:
        return CBookJobManager::tr("Cannot import %1: the file has no name").arg(name);
    case CBookJobManager::kImportEmpty:
        return CBookJobManager::tr("Cannot import %1: the file is empty").arg(name);
    case CBookJobManager::kImportUnreadable:
        return CBookJobManager::tr("Cannot import %1: the file cannot be read").arg(name);
    case CBookJobManager::kImportNotDecodable:
        return CBookJobManager::tr("Cannot import %1: its text is in no encoding that can be read").arg(name);
    default:
        return CBookJobManager::tr("Cannot import %1: no chapter heading was found").arg(name);
    }
}

T_Chapter *importedChapter(const T_Book &book, const QString &title, const QString &body, int localVolumeId,
                           int orderNum, int importTime)
{
    auto *chapter = new T_Chapter;
    chapter->name = title;
    chapter->content = body;
    chapter->localBookId = book.localId;
    chapter->localVolumeId = localVolumeId;
    chapter->status = 1;
    chapter->contentLoaded = true;
    chapter->orderNum = orderNum;
    chapter->createTime = importTime + orderNum;
    chapter->updateTime = importTime + orderNum;
    chapter->countWords();
    return chapter;
}

int largestVolumeOrder(const T_Book &book)
{
    int largest = -1;
    for (const T_Volume *volume : book.volumes)
        largest = qMax(largest, volume->orderNum);
    return largest;
}

}

void CBookJobManager::splitByRegExp(QStringList &titles, QStringList &bodies, QString text, const QString &pattern)
{
    cleanImportText(text);
    splitCleanText(titles, bodies, text, pattern);
}

// A heading never runs past its line: "." of the patterns stops at a line
// feed, so a short first line of the text stays in the body.
void CBookJobManager::splitCleanText(QStringList &titles, QStringList &bodies, const QString &text,
                                     const QString &pattern)
{
    titles.clear();
    bodies.clear();
    const QRegularExpression heading(pattern);
    int bodyStart = -1;
    QRegularExpressionMatchIterator matches = heading.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (bodyStart >= 0)
            bodies.append(text.mid(bodyStart, match.capturedStart() - bodyStart));
        titles.append(match.captured().remove(QLatin1Char('\n')));
        bodyStart = match.capturedEnd();
    }
    if (bodyStart >= 0)
        bodies.append(text.mid(bodyStart));
}

// A stray zero byte in a UTF-8 or GBK file does not make it UTF-16: that
// takes a byte-order mark or the zero bytes' pattern. A file with zero bytes
// that is neither is not taken for text; the stray zero is dropped from a
// file that is.
bool CBookJobManager::decodeImportText(const QByteArray &bytes, QString &text)
{
    if (hasUtf16Mark(bytes)) {
        text = QTextCodec::codecForName("UTF-16")->toUnicode(bytes);
        return true;
    }
    if (!hasZeroByte(bytes)) {
        if (!decodeUtf8(bytes, text))
            text = QTextCodec::codecForName("GBK")->toUnicode(bytes);
        return true;
    }
    const ZeroBytes zeros(bytes);
    if (zeros.mostOfOneColumn()) {
        text = decodeUtf16(bytes, zeros);
        return true;
    }
    if (decodeUtf8(bytes, text)) {
        text.remove(QChar(0));
        return true;
    }
    if (zeros.lineEndsOfOneColumn()) {
        text = decodeUtf16(bytes, zeros);
        return true;
    }
    text.clear();
    return false;
}

void CBookJobManager::books_import_asyn(const QString &path)
{
    auto *thread = new CThreadImportBook(path);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

int CBookJobManager::books_import(const QString &path)
{
    int code = kImportDone;
    ImportSplit split;
    split.path = path;
    const QString suffix = fileSuffixOf(path);
    split.bookName = fileNameOf(path).remove(QStringLiteral(".") + suffix);
    QFile file(path);
    QString text;
    if (suffix != QLatin1String("txt"))
        code = kImportNotText;
    else if (split.bookName.isEmpty())
        code = kImportNoName;
    else if (!file.open(QIODevice::ReadOnly))
        code = kImportUnreadable;
    else if (!decodeImportText(file.readAll(), text))
        code = kImportNotDecodable;
    else if (text.isEmpty())
        code = kImportEmpty;
    if (code != kImportDone) {
        qDebug() << "import of" << path << "failed:" << code;
        QMetaObject::invokeMethod(this, [this, path, code] { reportImportFailure(path, code); },
                                  Qt::QueuedConnection);
        return code;
    }
    split.importTime = int(serverNow());
    ImportPart whole;
    // A book without volumes is split into chapters from the same cleaned
    // text; the bodies of volumes are cleaned once more, as their own texts.
    cleanImportText(text);
    splitCleanText(whole.titles, whole.bodies, text, tr("volume regexp"));
    split.hasVolumes = !whole.titles.isEmpty();
    if (!split.hasVolumes) {
        splitCleanText(whole.titles, whole.bodies, text, tr("chapter regexp"));
        split.parts.append(whole);
    }
    for (int i = 0; split.hasVolumes && i < whole.titles.size(); ++i) {
        ImportPart part;
        part.volumeTitle = whole.titles[i];
        splitByRegExp(part.titles, part.bodies, whole.bodies[i], tr("chapter regexp"));
        split.parts.append(part);
    }
    QMetaObject::invokeMethod(this, [this, split] { writeImport(split); }, Qt::QueuedConnection);
    return kImportDone;
}

void CBookJobManager::reportImportFailure(const QString &path, int code)
{
    m_ui->showErrorTips(importMessage(code, path), kToastMs);
    emit sig_ImportBookFinished(path, code);
}

// The book, its volumes, its chapters and all their job rows are stored in
// one transaction, in one step without a turn of the event loop: no other
// write of the program falls into it, and a write refused part-way leaves
// nothing of the import behind.
int CBookJobManager::writeImport(const ImportSplit &split)
{
    int chapterCount = 0;
    for (const ImportPart &part : split.parts)
        chapterCount += part.titles.size();
    // Without a chapter there would be an empty book left importing.
    if (chapterCount == 0) {
        qDebug() << "import book format error";
        reportImportFailure(split.path, kImportNotWritten);
        return kImportNotWritten;
    }
    auto *request = new TC_Books_AddBook(split.bookName, split.importTime, split.importTime, QString());
    request->custom.jobType = WriteJob_BookAdd;
    request->custom.continueFlag = 1;
    request->isImport = true;
    T_Book *book = nullptr;
    bool stored = false;
    {
        // Ended before anything is told, so that no slot reads or writes
        // within it.
        COrvaneDb::Transaction transaction(*m_db);
        stored = transaction.isOpen() && storeImport(split, *request, book) && transaction.commit();
    }
    if (!stored) {
        abandonImport(split.path, request, book);
        return kImportNotWritten;
    }
    emit sig_ImportBookThreadComplete(request);
    emit sig_ImportBookFinished(split.path, kImportDone);
    return kImportDone;
}

// False at the first write refused; book is then the book made so far, or
// null.
bool CBookJobManager::storeImport(const ImportSplit &split, TC_Books_AddBook &request, T_Book *&book)
{
    book = books_add(request, false);
    // The chapters need their book in memory also while no bookshelf window
    // exists to make it.
    if (!book && request.custom.localBookId > 0 && !m_store->getBook(request.custom.localBookId))
        book = m_store->addBook(request);
    if (!book) {
        qDebug() << "import book failed === ";
        return false;
    }
    book->changed = true;
    book->importing = true;
    m_ui->setImportFlag(true);

    QList<T_Chapter *> chapters;
    int localVolumeId = 0;
    QString previousTitle;
    for (const ImportPart &part : split.parts) {
        if (!split.hasVolumes || part.volumeTitle != previousTitle || localVolumeId == 0) {
            const int orderNum = split.hasVolumes ? largestVolumeOrder(*book) + 1 : 1;
            const QString name = split.hasVolumes ? part.volumeTitle : tr("First Volume");
            TC_Volume_Add volume(book->localId, book->bookId, 0, orderNum, int(serverNow()), name);
            volume.custom.jobType = WriteJob_VolumeAdd;
            // Within the transaction a refused write ends the import: after
            // a full disk SQLite may have undone the transaction already.
            if (!volume_add(volume)) {
                qDeleteAll(chapters);
                return false;
            }
            localVolumeId = volume.custom.localVolumeId;
            previousTitle = part.volumeTitle;
        }
        for (int i = 0; i < part.titles.size(); ++i)
            chapters.append(importedChapter(*book, part.titles[i], part.bodies.value(i), localVolumeId,
                                            chapters.size() + 1, split.importTime));
    }
    const int blocks = (int(chapters.size()) + kChaptersPerBlock - 1) / kChaptersPerBlock;
    book->changeCount += 2 * blocks;
    return chapter_batchCreate(book, split.importTime, chapters);
}

// The transaction undid every row of the import; the book leaves the shelf
// and the store with it, and the import flag no longer refuses the next
// import.
void CBookJobManager::abandonImport(const QString &path, TC_Books_AddBook *request, T_Book *book)
{
    delete request;
    if (book) {
        TC_Books_Recycle gone;
        gone.custom.localBookId = book->localId;
        const int index = shelfIndex(book->localId);
        if (index >= 0)
            m_ui->removeBookFromShelf(index, gone);
        // Without a bookshelf window the store holds the book itself.
        m_store->moveBookToRecycle(gone.custom);
        m_store->deleteRecycledBook(gone.custom);
    }
    m_ui->setImportFlag(false);
    qDebug() << "import of" << path << "stopped part-way";
    m_ui->showErrorTips(tr("Cannot import %1: the book could not be written").arg(fileNameOf(path)), kToastMs);
    emit sig_ImportBookFinished(path, kImportNotWritten);
}

void CBookJobManager::on_ImportBookStep(T_Book *book)
{
    if (!book)
        return;
    const int index = m_store->bookList.indexOf(book);
    if (index >= 0)
        m_ui->setBookshelfSyncState(index);
}

void CBookJobManager::on_ImportBookThreadComplete(TC_Books_AddBook *request)
{
    sendBookAdd(*request);
    delete request;
}
