#ifndef WIDGET_BOOKSHELF_CONTENT_H
#define WIDGET_BOOKSHELF_CONTENT_H

#include <QWidget>

class QStackedWidget;
class Widget_BookShelfList;

// The bookshelf's page area: the book grid, the statistics page and the
// feedback page, one at a time.
class Widget_Bookshelf_Content : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf_Content(QWidget *parent = nullptr);
    ~Widget_Bookshelf_Content() override;

    // 1 book grid, 2 settings, 3 statistics, 4 feedback; other numbers do nothing.
    void showPage(int page);
    void changeSkin();
    // The book grid page; null until the grid is built.
    Widget_BookShelfList *bookList() const { return m_bookList; }
    int currentPage() const { return m_page; }

private:
    QStackedWidget *m_pages = nullptr;
    Widget_BookShelfList *m_bookList = nullptr;
    int m_page = 1;
};

#endif
