#ifndef WIDGET_BOOKSHELFLIST_H
#define WIDGET_BOOKSHELFLIST_H

#include <QPointer>
#include <QWidget>
#include <functional>

class CBookListDelegate;
class CBookListModel;
class CIconButton;
class CPublicManager;
class QListView;
class QPropertyAnimation;
class QPushButton;
class QStringListModel;
struct T_Book;
struct TC_Books_AddBook;
struct TC_Books_Recycle;

// The bookshelf's first page: the grid of the author's books with the add
// tile, the operations behind the tiles' menus, the book recycle-bin button
// and the outline ball. The window manager changes its rows after the job
// manager changed the shelf list.
class Widget_BookShelfList : public QWidget
{
    Q_OBJECT
public:
    // Asks for the text file of a book import; empty for a cancelled choice.
    using ImportFileChooser = std::function<QString()>;

    explicit Widget_BookShelfList(QWidget *parent = nullptr);
    ~Widget_BookShelfList() override;

    // Rows for the window manager; nothing while the view has no model.
    void initData();
    void addBook(TC_Books_AddBook &request, int row, bool importing);
    void removeBook(int row, const TC_Books_Recycle &request);
    void insertBookRow(int row);
    void updateBookRow(int row);
    // Repaints every tile from the shelf list.
    void refreshRows();
    void hideOutline();

    // The operations behind the menus.
    void createBook();
    void deleteBook(int localBookId, const QString &bookName, int index);
    void importBook();
    void exportBook(int localBookId);
    // The book information dialog; an accepted edit puts the book first.
    void showBookInfo(int localBookId, int index);
    // The book recycle bin, for one exec().
    void openRecycleBin();
    void openBook(int localBookId);
    // The outline side panel with the book's entries.
    void showOutline(int localBookId);
    // A new book whose panel opens with a book-outline entry ready for typing.
    void createOutlineBook();

    static void setImportFileChooser(const ImportFileChooser &chooser);
    // The system covers of the folder, "notebook.png" left out, by name.
    static QStringList systemCovers(const QString &folder);

    QListView *listView() const { return m_list; }
    CBookListModel *model() const { return m_model; }
    CBookListDelegate *delegate() const { return m_delegate; }
    QStringListModel *coverModel() const { return m_covers; }
    QPushButton *outlineBall() const { return m_ball; }
    QWidget *outlinePanel() const { return m_outline; }
    CIconButton *recycleButton() const { return m_recycle; }

signals:
    // A book of the shelf is to open for writing (CUiManager::openCreation).
    void sig_openBook(T_Book *book);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void connectDelegate();
    void slideBall(const QPoint &to);
    // The book the create-book dialog with that title made; null otherwise.
    T_Book *addBookFromDialog(const QString &title);
    void showOutline(T_Book *book);
    void placeOutline();
    void showBall();
    void reopenOutline();
    int px(double value) const { return int(value * m_scale); }

    CPublicManager *m_store = nullptr;
    double m_scale = 1.0;
    QListView *m_list = nullptr;
    CBookListModel *m_model = nullptr;
    CBookListDelegate *m_delegate = nullptr;
    QStringListModel *m_covers = nullptr;
    QPointer<QWidget> m_outline;
    QPushButton *m_ball = nullptr;
    QPropertyAnimation *m_ballSlide = nullptr;
    CIconButton *m_recycle = nullptr;
};

#endif
