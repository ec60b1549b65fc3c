#ifndef WIDGET_CREATION_LEFT_H
#define WIDGET_CREATION_LEFT_H

#include <QWidget>

struct T_Book;
struct T_Chapter;

// The writing window's left panel: the book's directory and its previews.
class Widget_Creation_Left : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Left(QWidget *parent = nullptr);
    ~Widget_Creation_Left() override;

    // A null book changes nothing.
    void setBook(T_Book *book, T_Chapter *chapter);
    void closePreview();
    void closeRecycleBin();
    T_Book *currentBook() const { return m_book; }

private:
    T_Book *m_book = nullptr;
};

#endif
