/*
 * Connects the QML outline page to the rest of the program. Calls from the page go to the outline
 * model; entries arriving from outside go to the model when their book is on the page and straight
 * into the book's list otherwise. widget() builds the page and its models on first use, and until
 * then the calls that need a model return at once. makeCurrent sets the shown book and forgetBook
 * drops it before books are freed. A change of ticks, filter or edit state ends in
 * refreshCheckState, which counts the entries the filter lets through.
 */
#include "outline/coutlinecontroller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/records.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "outline/coutlinebookmodel.h"
#include "outline/coutlinemodel.h"
#include "outline/coutlinesortmodel.h"
#include "ui/common/rzmessagebox.h"

namespace {
constexpr int kOkButton = 0;
constexpr int kTipMs = 1000;
constexpr int kFocusReturnMs = 200;
}

COutlineController *COutlineController::instance()
{
    static COutlineController controller;
    return &controller;
}

COutlineController::COutlineController()
    : m_store(CPublicManager::instance())
{
    // Gives QML the enum values under the name Enums while barring it from creating a second
    // controller.
    qmlRegisterUncreatableType<COutlineController>("OutlineEnums", 1, 1, "Enums",
                                                   QStringLiteral("the outline controller is a singleton"));
    // No model may read a freed book.
    connect(m_store, &CPublicManager::sig_booksAboutToBeFreed, this, &COutlineController::forgetBook);
    // The page's bindings go before the controller they call: the controller
    // lives until the program's statics go, after the application.
    qAddPostRoutine([] { instance()->releasePage(); });
}

// Each model is made only if it is missing, so a page built again reuses the models and the book
// they show. The outline model comes first because the sort model takes it as its source.
void COutlineController::ensureModels()
{
    if (!m_model)
        m_model = new COutlineModel(this);
    if (!m_sortModel) {
        m_sortModel = new COutlineSortModel(this);
        m_sortModel->setSourceModel(m_model);
    }
    if (!m_bookModel)
        m_bookModel = new COutlineBookModel;
}

COutlineModel *COutlineController::model() const
{
    return m_model;
}

COutlineSortModel *COutlineController::sortModel() const
{
    return m_sortModel;
}

COutlineBookModel *COutlineController::bookModel() const
{
    return m_bookModel;
}

QWidget *COutlineController::widget()
{
    // m_page is a guarded pointer: if the page was destroyed along with a parent window, it reads
    // as null here and a new one is built.
    if (m_page)
        return m_page;
    // Only a page listens to the skin; the job manager's callers never build
    // the window manager through the controller.
    if (!m_themeRelayed)
        m_themeRelayed = connect(CUiManager::instance(), &CUiManager::sig_changeSkin, this, &COutlineController::sigTheme);
    m_page = new QQuickWidget;
    m_page->setFocusPolicy(Qt::StrongFocus);
    m_page->setClearColor(Qt::transparent);
    m_page->setAttribute(Qt::WA_AlwaysStackOnTop);
    ensureModels();
    QQmlContext *context = m_page->rootContext();
    // The names must exist before setSource loads the page, because its bindings look them up
    // while loading.
    context->setContextProperty(QStringLiteral("outlineCtr"), this);
    context->setContextProperty(QStringLiteral("outlineModel"), m_sortModel.data());
    context->setContextProperty(QStringLiteral("outlineBookModel"), m_bookModel.data());
    m_page->setSource(QUrl(QStringLiteral("qrc:/qml/main.qml")));
    return m_page;
}

// The book must not be null; callers check. The models and m_currentBook are switched before
// sigBookName goes out, so a listener that asks for the current book gets the new one.
void COutlineController::makeCurrent(T_Book *book)
{
    if (m_model)
        m_model->setBook(book);
    if (m_bookModel)
        m_bookModel->refresh();
    m_currentBook = book;
    emit sigBookName(book->bookName);
    qDebug() << "loadOutline" << book->bookName << book->bookId << book->localId << book->outlines.size();
}

void COutlineController::addAllItem(T_Book *book)
{
    if (book)
        makeCurrent(book);
}

void COutlineController::setHeight(int height)
{
    emit sigHeight(height);
}

void COutlineController::reset()
{
    // A page without a parent is no longer destroyed with the window that held it, so the next
    // widget() call can return it again.
    if (m_page)
        m_page->setParent(nullptr);
    forgetBook();
}

void COutlineController::forgetBook()
{
    if (m_model)
        m_model->setBook(nullptr);
    m_currentBook = nullptr;
}

void COutlineController::addOutline(T_Book *book, T_Outline *entry, bool isNew)
{
    if (!entry)
        return;
    if (!book) {
        // Ownership has already passed to this call, so an entry without a book to go to is freed
        // here.
        delete entry;
        return;
    }
    // Books are compared by local id. The model has to make the change for the shown book, since a
    // direct append would leave the view unaware of the new row.
    if (m_model && m_currentBook && m_currentBook->localId == book->localId) {
        m_model->addOutline(book, entry, isNew);
        return;
    }
    book->outlines.append(entry);
}

void COutlineController::removeOutline(T_Book *book, T_Outline *entry, bool remove)
{
    if (!book || !entry)
        return;
    if (m_model && m_currentBook && m_currentBook->localId == book->localId) {
        m_model->removeOutline(book, entry, remove);
        return;
    }
    // The given entry may be a different object with the same local id, so the book's own one is
    // looked up, taken out and freed. If it is the same object, the caller's pointer is dead
    // afterwards.
    T_Outline *held = book->getOutline(entry->localId);
    if (!held)
        return;
    book->outlines.removeAll(held);
    delete held;
}

void COutlineController::refreshOutline(T_Outline *entry)
{
    if (entry && m_model)
        m_model->refreshItem(entry);
}

void COutlineController::onBookRemoved(int localBookId)
{
    if (!m_currentBook || m_currentBook->localId != localBookId)
        return;
    for (T_Book *book : qAsConst(m_store->bookList)) {
        // The removed book may still be in the list at this point, so it is skipped by its id. The
        // first other book becomes the current one.
        if (book->localId != localBookId) {
            makeCurrent(book);
            return;
        }
    }
}

void COutlineController::setCheckState(int state)
{
    m_checkState = state;
    emit checkStateChanged(state);
}

// Must follow whatever can change which entries are ticked or shown, or the select-all box keeps
// its earlier state.
void COutlineController::refreshCheckState()
{
    if (m_model)
        setCheckState(m_model->checkState(shownEntries()));
}

void COutlineController::close()
{
    if (m_page)
        m_page->close();
}

void COutlineController::hide()
{
    if (m_page)
        m_page->hide();
    emit hideBall();
}

void COutlineController::showTip(const QString &tip)
{
    CUiManager::instance()->showSuccessTips(tip, kTipMs);
}

void COutlineController::toggleBook(int localId)
{
    // An id the store does not know leaves the current book as it is.
    if (T_Book *book = m_store->getBook(localId))
        makeCurrent(book);
}

void COutlineController::create(int type)
{
    if (m_model)
        m_model->insertBlankItem(type);
}

void COutlineController::create(int type, const QString &text)
{
    if (m_model)
        m_model->createItem(type, text);
}

void COutlineController::update(int localId, int type, const QString &text)
{
    if (m_model)
        m_model->updateItem(localId, type, text);
}

bool COutlineController::confirmDelete(const QString &text) const
{
    RzMessageBox box(CUiManager::instance()->currentWindow());
    box.setTitle(tr("Delete"));
    box.setText(text);
    box.addButton(tr("Ok"));
    box.addButton(tr("Cancel"));
    box.textLabel()->setObjectName(QStringLiteral("RedContent"));
    // Ok is added first and is matched by kOkButton, 0, so changing the order of the addButton
    // calls would change what counts as consent.
    return box.exec() == kOkButton;
}

void COutlineController::remove(int localId)
{
    if (!m_model)
        return;
    // Local id 0 is the unsaved entry, which is dropped without a question.
    if (localId != 0 && !confirmDelete(tr("Are you sure you want to delete this outline?")))
        return;
    m_model->deleteItem(localId);
    refreshCheckState();
}

void COutlineController::removeAll()
{
    if (!m_model || !confirmDelete(tr("Are you sure you want to delete selected outline?")))
        return;
    m_model->deleteCheckedItems(shownEntries());
    refreshCheckState();
}

void COutlineController::setFilter(int type)
{
    if (!m_sortModel)
        return;
    // A new filter changes which entries count: two ticked out of five shown may become two out of
    // two.
    m_sortModel->setFilterType(type);
    refreshCheckState();
}

// Select all, its box and delete take what the page lists: the author
// cannot see what a filter hides.
std::function<bool(const T_Outline *)> COutlineController::shownEntries() const
{
    // The guarded pointer is captured instead of this, so the returned function can tell when the
    // sort model has gone; it then accepts each entry.
    const QPointer<COutlineSortModel> sortModel = m_sortModel;
    return [sortModel](const T_Outline *entry) { return !sortModel || sortModel->shows(entry->type, entry->isEdit); };
}

// The page counts rows in sorted and filtered order, whereas the outline model needs positions in
// the book's list. Callers check m_sortModel first. An invalid index has row -1, which setMoveLine
// and moveItem answer by clearing the drop line.
int COutlineController::sourceRow(int sortRow) const
{
    return m_sortModel->mapToSource(m_sortModel->index(sortRow, 0)).row();
}

void COutlineController::move(int from, int to, int count)
{
    if (m_model && m_sortModel)
        m_model->moveItem(sourceRow(from), sourceRow(to), count);
}

void COutlineController::moveLine(int index, bool bottom)
{
    if (m_model && m_sortModel)
        m_model->setMoveLine(sourceRow(index), bottom);
}

void COutlineController::moveLine(int index)
{
    moveLine(index, true);
}

void COutlineController::exportAll()
{
    if (m_model)
        m_model->exportAll();
}

void COutlineController::expand(int localId, bool expand)
{
    if (m_model)
        m_model->expandItem(localId, expand);
}

void COutlineController::expandAll(bool expand)
{
    if (m_model)
        m_model->expandAllItems(expand);
}

void COutlineController::check(int localId, bool check)
{
    if (!m_model)
        return;
    m_model->checkItem(localId, check);
    refreshCheckState();
}

void COutlineController::checkAll(bool check)
{
    if (!m_model)
        return;
    m_model->checkAllItems(check, shownEntries());
    refreshCheckState();
}

void COutlineController::edit(int localId, bool edit)
{
    if (!m_model)
        return;
    m_model->editItem(localId, edit);
    // Whether an entry is shown depends on its edit flag as well as its type, so editing can
    // change the count.
    refreshCheckState();
}

QString COutlineController::bookName() const
{
    return m_currentBook ? m_currentBook->bookName : QString();
}

void COutlineController::clearFocus()
{
    // Runs once for the controller's lifetime: the flag starts true and is not set again. Without
    // a page the chance is kept for later.
    if (!m_focusFixPending || !m_page)
        return;
    m_focusFixPending = false;
    m_page->clearFocus();
    QTimer::singleShot(kFocusReturnMs, this, [this] {
        // The page may have been destroyed during the 200 ms wait, so the pointer is tested again.
        if (m_page)
            m_page->setFocus(Qt::OtherFocusReason);
    });
}

// The light skins are matched by equality, then any style sharing a bit with STYLE_DARK counts as
// dark, and only then is green tested. The order matters because the dark test is a bit test and
// would also catch combined values.
int COutlineController::themeOf(int style)
{
    if (style == STYLE_LIGHT || style == STYLE_CUSTOM || style == STYLE_KRAFT)
        return 1;
    if (style & STYLE_DARK)
        return 2;
    if (style == STYLE_GREEN)
        return 3;
    return -1;
}

int COutlineController::getTheme() const
{
    return themeOf(CQssManager::instance()->currentStyle());
}

double COutlineController::scale() const
{
    return DPIAdapter::instance()->scale();
}

void COutlineController::statistics(int len)
{
    T_Statistics &record = m_store->todayStatistics;
    // Writes into the store's shared record for today, so the update sends the other figures of
    // the day along with the new outlineNum.
    record.outlineNum = len;
    // Taken on first use: building the facade starts the job queue, which
    // the book job manager's own callers may not want yet.
    CJobManager::instance()->updateStatictics(m_store->authorInfo.uid, record, STATISTICS_OUTLINE);
}

void COutlineController::releasePage()
{
    // An empty source unloads the page's QML objects while leaving the widget itself in place.
    if (m_page)
        m_page->setSource(QUrl());
}
