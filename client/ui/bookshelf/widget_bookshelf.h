#ifndef WIDGET_BOOKSHELF_H
#define WIDGET_BOOKSHELF_H

#include <QString>
#include <QWidget>

class CIconButton;
class CPixmapContainer;
class CRzHeadButton;
class Dialog_UserInfo;
class NcFramelessHelper;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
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
    // Repaints every tile from the shelf list, after a book moved in it.
    void refreshBookList();
    // Closes the outline side panel of the book grid.
    void hideBookOutline();
    // Margins and move/resize permission for the maximised and locked states.
    void updateWindowState();
    void initUserInfo(TS_Author_Info &author);
    void updateUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &path);
    void showTips(const QString &text, int kind, int milliseconds);
    // The badge of the feedback button: status 0 hides it, 1 shows it.
    void setNotice(int status, int num);

    // True while the goal-based writing lock holds the author at the desk.
    static bool writingLocked();
    // The default head image of a theme; empty for a theme without one.
    static QString defaultHeadImage(int style);

    Widget_Bookshelf_Content *getShelfContent() const { return m_content; }
    Widget_Bookshelf_Top *getShelfTop() const { return m_top; }
    CIconButton *feedbackButton() const { return m_feedback; }
    CRzHeadButton *headButton() const { return m_head; }
    // Null until the head image was first clicked.
    Dialog_UserInfo *userInfoDialog() const { return m_userInfo; }
    QLabel *nameLabel() const { return m_name; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QWidget *buildLeftColumn(QWidget *parent);
    CIconButton *navigationButton(const QString &name, const QString &text, const QString &icon, QWidget *parent);
    void connectSignals();
    void recordGeometry();
    void writeGeometry();
    void openUserInfo();

    NcFramelessHelper *m_frameless = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    QWidget *m_background = nullptr;
    QHBoxLayout *m_layoutMain = nullptr;
    CPixmapContainer *m_theme = nullptr;
    CRzHeadButton *m_head = nullptr;
    QLabel *m_name = nullptr;
    CIconButton *m_bookShelf = nullptr;
    CIconButton *m_userData = nullptr;
    CIconButton *m_feedback = nullptr;
    CIconButton *m_memo = nullptr;
    QButtonGroup *m_group = nullptr;
    Widget_Bookshelf_Top *m_top = nullptr;
    Widget_Bookshelf_Content *m_content = nullptr;
    Dialog_UserInfo *m_userInfo = nullptr;
    bool m_geometryChanged = false;
};

#endif
