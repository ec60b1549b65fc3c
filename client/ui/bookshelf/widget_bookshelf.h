#ifndef WIDGET_BOOKSHELF_H
#define WIDGET_BOOKSHELF_H

#include <QString>
#include <QWidget>

class Widget_Bookshelf_Content;
class Widget_Bookshelf_Top;
class Widget_ClientTips;
struct TS_Author_Info;

// The bookshelf: the signed-in author's main window while no book is open
// for writing. The window manager creates it without parent, places it and
// hands it the calls of the managers.
class Widget_Bookshelf : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf(QWidget *parent = nullptr);
    ~Widget_Bookshelf() override;

    void changeSkin();
    void reloadBookList();
    void refreshBookList();
    // Closes the outline side panel of the book grid.
    void hideBookOutline();
    // Margins and move/resize permission for the maximised and locked states.
    void updateWindowState();
    void updateUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &path);
    void showTips(const QString &text, int kind, int milliseconds);

    Widget_Bookshelf_Content *getShelfContent() const { return m_content; }
    Widget_Bookshelf_Top *getShelfTop() const { return m_top; }

private:
    Widget_Bookshelf_Top *m_top = nullptr;
    Widget_Bookshelf_Content *m_content = nullptr;
    Widget_ClientTips *m_tips = nullptr;
};

#endif
