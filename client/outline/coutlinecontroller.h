#ifndef COUTLINECONTROLLER_H
#define COUTLINECONTROLLER_H

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class COutlineBookModel;
class COutlineModel;
class COutlineSortModel;
class CPublicManager;
class QQuickWidget;
class QWidget;
struct T_Book;
struct T_Outline;

// The object behind the outline page and the page's only way into the rest
// of the system. The book job manager hands it the outline entries it
// creates or that the service deleted, so that the page shows the change
// when it shows the book and the book's list holds it otherwise.
class COutlineController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int checkState READ checkState WRITE setCheckState NOTIFY checkStateChanged)
public:
    enum ENUM_FILECHECK { ENUM_UNCHECKED = 0, ENUM_CHECKED = 1, ENUM_CHECKEDALL = 2 };
    Q_ENUM(ENUM_FILECHECK)

    static COutlineController *instance();

    // Builds the page when it does not exist.
    QWidget *widget();
    void addAllItem(T_Book *book);
    void setHeight(int height);
    // Detaches the page and lets go of its book: the author signs out.
    void reset();
    // Takes ownership of the entry.
    void addOutline(T_Book *book, T_Outline *entry, bool isNew);
    // The book's entry with the entry's local id leaves the book and is freed.
    void removeOutline(T_Book *book, T_Outline *entry, bool remove);
    void refreshOutline(T_Outline *entry);
    // A page showing that book switches to another shelf book.
    void onBookRemoved(int localBookId);

    int checkState() const { return m_checkState; }
    void setCheckState(int state);
    T_Book *currentBook() const { return m_currentBook; }
    COutlineModel *model() const;
    COutlineSortModel *sortModel() const;
    COutlineBookModel *bookModel() const;

    Q_INVOKABLE void close();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void showTip(const QString &tip);
    Q_INVOKABLE void toggleBook(int localId);
    Q_INVOKABLE void create(int type);
    Q_INVOKABLE void create(int type, const QString &text);
    Q_INVOKABLE void update(int localId, int type, const QString &text);
    Q_INVOKABLE void remove(int localId);
    Q_INVOKABLE void removeAll();
    Q_INVOKABLE void setFilter(int type);
    Q_INVOKABLE void move(int from, int to, int count);
    Q_INVOKABLE void moveLine(int index, bool bottom);
    Q_INVOKABLE void moveLine(int index);
    Q_INVOKABLE void exportAll();
    Q_INVOKABLE void expand(int localId, bool expand);
    Q_INVOKABLE void expandAll(bool expand);
    Q_INVOKABLE void check(int localId, bool check);
    Q_INVOKABLE void checkAll(bool check);
    Q_INVOKABLE void edit(int localId, bool edit);
    Q_INVOKABLE QString bookName() const;
    Q_INVOKABLE void clearFocus();
    Q_INVOKABLE int getTheme() const;
    Q_INVOKABLE double scale() const;
    Q_INVOKABLE void statistics(int len);

    // The page theme of a skin: 1 light, 2 dark, 3 green, -1 none.
    static int themeOf(int style);

signals:
    void checkStateChanged(int checkState);
    void sigBookName(const QString &name);
    void sigHeight(int height);
    void hideBall();
    void sigTheme();

private:
    COutlineController();
    void releasePage();
    void ensureModels();
    void forgetBook();
    void makeCurrent(T_Book *book);
    void refreshCheckState();
    std::function<bool(const T_Outline *)> shownEntries() const;
    // Ok of the delete question with the given text.
    bool confirmDelete(const QString &text) const;
    int sourceRow(int sortRow) const;

    QPointer<QQuickWidget> m_page;
    int m_checkState = 0;
    QPointer<COutlineModel> m_model;
    QPointer<COutlineSortModel> m_sortModel;
    QPointer<COutlineBookModel> m_bookModel;
    T_Book *m_currentBook = nullptr;
    CPublicManager *m_store = nullptr;
    bool m_focusFixPending = true;
    bool m_themeRelayed = false;
};

#endif
