/*
 * Connects the QML directory page with the book being written: it owns the volume models, turns
 * the page's calls into model changes and jobs, and tells the writing window which chapter to
 * show. widget() has to run before loadBook, which does nothing until the models exist. The page
 * passes positions as shown, and these are mapped through the sort proxies to model rows before
 * use. The book and current chapter are borrowed pointers, dropped when the store announces that
 * its books are about to be freed.
 */
#include "volume/cbookvolumecontroller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumemodel.h"
#include "volume/cbookvolumesortmodel.h"
#include "volume/cchapterrowitem.h"
#include "volume/cchapterrowlook.h"

namespace {
constexpr int kFocusBackMs = 200;

// The page's theme numbers, tested in this order against the current style.
struct ThemeRule
{
    bool (*matches)(int style);
    int theme;
};
// The first match wins, so the order matters. STYLE_DARK is tested as a bit and catches any later
// style that contains it, while the other rules need the exact value.
const ThemeRule kThemes[] = {
    {[](int style) { return style == STYLE_LIGHT; }, 1},
    {[](int style) { return (style & STYLE_DARK) != 0; }, 2},
    {[](int style) { return style == STYLE_GREEN; }, 3},
    {[](int style) { return style == STYLE_KRAFT; }, 4},
    {[](int style) { return style == STYLE_CUSTOM; }, 5},
};

void registerPageTypes()
{
    // The initialiser of a local static runs once, so building the page again does not register
    // the types twice.
    static const bool registered = [] {
        qmlRegisterInterface<CBookChapterModel>("Quillory.Directory", 1);
        qmlRegisterInterface<CBookChapterSortModel>("Quillory.Directory", 1);
        qmlRegisterType<CChapterRowItem>("Quillory.Directory", 1, 0, "ChapterRow");
        qmlRegisterType<CChapterRowLook>("Quillory.Directory", 1, 0, "ChapterRowLook");
        return true;
    }();
    Q_UNUSED(registered)
}
}

CBookVolumeController *CBookVolumeController::instance()
{
    static CBookVolumeController controller;
    return &controller;
}

CBookVolumeController::CBookVolumeController()
    : m_ui(CUiManager::instance())
{
    connect(m_ui, &CUiManager::sig_changeSkin, this, &CBookVolumeController::sigTheme);
    connect(m_ui, &CUiManager::sig_ChapterConflict, this, &CBookVolumeController::onChapterConflict);
    connect(CPublicManager::instance(), &CPublicManager::sig_booksAboutToBeFreed, this,
            &CBookVolumeController::onBooksAboutToBeFreed);
    initMenu();
    // The page's bindings go before the controller they call: the controller
    // lives until the program's statics go, after the application.
    qAddPostRoutine([] { instance()->releasePage(); });
}

CBookVolumeModel *CBookVolumeController::volumeModel() const
{
    return m_volumeModel;
}

CBookVolumeSortModel *CBookVolumeController::volumeSortModel() const
{
    return m_volumeSortModel;
}

CJobManager *CBookVolumeController::jobs()
{
    return CJobManager::instance();
}

bool CBookVolumeController::hasModels() const
{
    return m_volumeModel && m_volumeSortModel;
}

QWidget *CBookVolumeController::widget()
{
    if (m_page)
        return m_page;
    m_page = new QQuickWidget;
    m_page->setFocusPolicy(Qt::StrongFocus);
    // A QQuickWidget with a transparent clear colour shows what lies beneath it only together with
    // WA_AlwaysStackOnTop.
    m_page->setClearColor(Qt::transparent);
    m_page->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_page->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The models belong to the controller and not to the page, so a page built later takes over
    // the existing ones.
    if (!hasModels()) {
        m_volumeModel = new CBookVolumeModel(this);
        m_volumeSortModel = new CBookVolumeSortModel(this);
        m_volumeSortModel->setSourceModel(m_volumeModel);
    }
    // Types and context properties must be in place before setSource, since the page resolves its
    // imports and bindings while it loads.
    registerPageTypes();
    m_page->rootContext()->setContextProperty(QStringLiteral("volumeCtr"), this);
    // The page is given the sorted proxy, so the indexes it sends back are shown rows and not rows
    // of the volume model.
    m_page->rootContext()->setContextProperty(QStringLiteral("volumeModel"), m_volumeSortModel.data());
    m_page->setSource(QUrl(QStringLiteral("qrc:/volume.qml")));
    return m_page;
}

void CBookVolumeController::loadBook(T_Book *book, T_Chapter *chapter)
{
    if (!hasModels() || !book)
        return;
    m_book = book;
    m_currentChapter = chapter;
    resetModels(book);
    applySort(book->orderType);
    emit sigTheme();
    emit sigSort(book->orderType);
    // Without a chapter the book is listed with none opened, and the writing window is not told
    // anything.
    if (!chapter)
        return;
    qDebug() << "loadBook chapter" << chapter->localVolumeId << chapter->localId << chapter->name;
    // The selection has to follow resetModels, which sets the rows up anew.
    m_volumeModel->selectChapterById(chapter->localVolumeId, chapter->localId);
    // showChapter is called directly because m_currentChapter already is this chapter; openChapter
    // would take it as shown and return.
    showChapter(chapter);
}

void CBookVolumeController::refreshBook(T_Book *book)
{
    // Books are compared by local id, so another object for the same book also passes, while a
    // refresh of a book not on the page is ignored.
    if (!book || !m_book || !hasModels() || book->localId != m_book->localId)
        return;
    resetModels(book);
}

// The reset takes every row's editor with it.
void CBookVolumeController::resetModels(T_Book *book)
{
    // The typed name is copied out and cleared first, so nothing that runs during the reset finds
    // the old one; takeTypedName gets it once the book is set again.
    const TypedName typed = m_typedName;
    m_typedName = TypedName();
    m_volumeModel->setBook(book);
    takeTypedName(typed);
}

void CBookVolumeController::setCurrentChapter(T_Chapter *chapter)
{
    if (!chapter || !hasModels() || !m_book)
        return;
    // The mark is set even when the chapter is already open, in which case openChapter does
    // nothing further.
    m_volumeModel->selectChapterById(chapter->localVolumeId, chapter->localId);
    openChapter(chapter);
}

QMap<int, int> CBookVolumeController::volumeChapterMap(int localVolumeId) const
{
    // No models and an unknown volume both end as null here and give an empty map.
    const CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(localVolumeId) : nullptr;
    return chapters ? chapters->orderMap() : QMap<int, int>();
}

bool CBookVolumeController::isShown(const T_Book *book) const
{
    return book && m_book && hasModels() && book->localId == m_book->localId;
}

void CBookVolumeController::applySort(int orderType)
{
    // Volumes and the chapters inside them share the book's one order type.
    m_volumeSortModel->setVolumeSort(orderType);
    m_volumeModel->setChapterSort(orderType);
}

// A path that already shows the chapter does nothing more.
void CBookVolumeController::openChapter(T_Chapter *chapter)
{
    if (m_currentChapter && chapter && m_currentChapter->localId == chapter->localId)
        return;
    showChapter(chapter);
}

// The directory keeps the book's last chapter and the shelf's order; the
// writing window's editor shows the chapter, or none.
void CBookVolumeController::showChapter(T_Chapter *chapter)
{
    m_currentChapter = chapter;
    if (!m_book)
        return;
    // With null the book keeps its last edited chapter and its place on the shelf; only the editor
    // is told to show none.
    if (chapter) {
        m_book->lastEditChapterId = chapter->localId;
        jobs()->book_setLastEditChapter(m_book->localId, chapter->localId);
        jobs()->book_moveToTop(m_book, true);
    }
    CUiManager::instance()->showCreationChapter(m_book, chapter);
}

void CBookVolumeController::onChapterConflict(T_Chapter *chapter)
{
    // A chapter whose volume is not in the model has no row to mark and is passed over.
    CBookChapterModel *chapters = chapter && hasModels() ? m_volumeModel->chapterModel(chapter->localVolumeId) : nullptr;
    if (chapters)
        chapters->setConflict(*chapter);
}

void CBookVolumeController::onBooksAboutToBeFreed()
{
    // Runs while the books still exist. Afterwards the methods that need a book meet null and
    // return, until loadBook sets a new one.
    m_book = nullptr;
    m_currentChapter = nullptr;
    if (m_volumeModel)
        m_volumeModel->clear();
}

int CBookVolumeController::volumeModelRow(int index) const
{
    // Callers check hasModels first, as this does not. The two rows differ once sorting changes
    // the order, and an index out of range gives -1.
    return m_volumeSortModel->mapToSource(m_volumeSortModel->index(index, 0)).row();
}

int CBookVolumeController::chapterModelRow(int localVolumeId, int index) const
{
    const CBookChapterSortModel *sorted = m_volumeModel->chapterSortModel(localVolumeId);
    // Both an unknown volume and an index out of range give -1.
    return sorted ? sorted->mapToSource(sorted->index(index, 0)).row() : -1;
}

CBookChapterModel *CBookVolumeController::getChapterModel(int index)
{
    return hasModels() ? m_volumeModel->chapterModelAt(volumeModelRow(index)) : nullptr;
}

CBookChapterSortModel *CBookVolumeController::getChapterSortModel(int index)
{
    return hasModels() ? m_volumeModel->chapterSortModelAt(volumeModelRow(index)) : nullptr;
}

void CBookVolumeController::openRecycleBin()
{
    emit sigRecycle();
}

// Only 0 and 1 toggle; another stored value is kept and still applied.
void CBookVolumeController::sortChapters()
{
    if (!m_book)
        return;
    if (m_book->orderType == 0 || m_book->orderType == 1)
        m_book->orderType = 1 - m_book->orderType;
    if (!hasModels())
        return;
    applySort(m_book->orderType);
    emit sigSort(m_book->orderType);
    jobs()->book_setOrderType(m_book->localId, m_book->orderType);
}

void CBookVolumeController::expand(int localId, bool expand)
{
    if (hasModels())
        m_volumeModel->setExpand(localId, expand);
}

void CBookVolumeController::expandAll(bool expand)
{
    if (hasModels())
        m_volumeModel->expandAll(expand);
}

void CBookVolumeController::clearVolumeLines()
{
    if (hasModels())
        m_volumeModel->clearMoveLines();
}

void CBookVolumeController::clearChapterLines()
{
    if (hasModels())
        m_volumeModel->clearChapterMoveLines();
}

void CBookVolumeController::selectedVolume(int index)
{
    if (hasModels())
        m_volumeModel->selectRow(volumeModelRow(index));
}

void CBookVolumeController::selectedChapter(int localVolumeId, int index, int localChapterId)
{
    if (!hasModels())
        return;
    // The mark goes by the shown index and the opening by the chapter's id. If the book has no
    // chapter with that id, the mark is still set but nothing opens.
    m_volumeModel->selectChapter(localVolumeId, chapterModelRow(localVolumeId, index));
    T_Chapter *chapter = m_book ? m_book->getChapter(localChapterId) : nullptr;
    if (chapter)
        openChapter(chapter);
}

double CBookVolumeController::scale()
{
    return DPIAdapter::instance()->scale();
}

// The Qt Quick text field inside the widget receives input-method text only
// after the widget itself has taken the focus again.
void CBookVolumeController::clearFocus()
{
    if (!m_page)
        return;
    m_page->clearFocus();
    QTimer::singleShot(kFocusBackMs, this, [this] {
        // The page is tested again because it may go during the 200 ms wait.
        if (m_page)
            m_page->setFocus(Qt::OtherFocusReason);
    });
}

int CBookVolumeController::getTheme()
{
    const int style = CQssManager::instance()->currentStyle();
    for (const ThemeRule &rule : kThemes) {
        if (rule.matches(style))
            return rule.theme;
    }
    // Tells the page that no rule matched; the known themes are 1 to 5.
    return -1;
}

int CBookVolumeController::getSort()
{
    // Without a book the answer is 0, the same as for a book whose order type is 0.
    return m_book ? m_book->orderType : 0;
}

void CBookVolumeController::releasePage()
{
    // An empty source unloads the page's items and their bindings, while the widget and the models
    // stay.
    if (m_page)
        m_page->setSource(QUrl());
}
