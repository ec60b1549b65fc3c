#ifndef WIDGET_BOOKSHELF_CONTENT_H
#define WIDGET_BOOKSHELF_CONTENT_H

#include <QUrl>
#include <QWidget>

class CPublicManager;
class QLabel;
class QStackedWidget;
class QWebEngineView;
class Widget_BookShelfList;
class Widget_PersonalData;
class Widget_Setting;

// The bookshelf's page area: the book grid, the statistics page and the
// feedback page, one at a time, and the settings dialog it runs.
class Widget_Bookshelf_Content : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf_Content(QWidget *parent = nullptr);
    ~Widget_Bookshelf_Content() override;

    // 1 book grid, 2 settings, 3 statistics, 4 feedback; other numbers do nothing.
    void showPage(int page);
    void changeSkin();
    // Hands the feedback page its theme, the author's token and the version,
    // but only while the view shows a page of the configured web site.
    void loadFeedBack();
    void loadStatistics();
    // The program folder's statistics page as a file address.
    static QString statisticsPageUrl();
    // The script that loadFeedBack runs; every text goes in as a JSON value.
    static QString feedbackScript(int skinKind, const QString &token, const QString &versionName);
    // The theme number the web pages take: 0 light, kraft and custom, 1 dark, 2 green.
    static int skinKind(int style);

    Widget_BookShelfList *bookList() const { return m_bookList; }
    Widget_Setting *settingPage() const { return m_setting; }
    QStackedWidget *pages() const { return m_pages; }
    QWebEngineView *feedbackView() const { return m_feedback; }
    Widget_PersonalData *statisticsPage() const { return m_statistics; }
    QWebEngineView *hiddenView() const { return m_hiddenView; }
    int currentPage() const { return m_page; }

private:
    void showFeedback();
    void showStatistics();
    void showFeedbackFailure();
    bool showsFeedbackSite() const;

    CPublicManager *m_store = nullptr;
    QStackedWidget *m_pages = nullptr;
    Widget_BookShelfList *m_bookList = nullptr;
    Widget_Setting *m_setting = nullptr;
    QWebEngineView *m_feedback = nullptr;
    Widget_PersonalData *m_statistics = nullptr;
    QWebEngineView *m_hiddenView = nullptr;
    // Stands in the feedback view's place once its page process ended; the
    // next visit of the page loads it again.
    QLabel *m_feedbackFailure = nullptr;
    bool m_feedbackFailed = false;
    QUrl m_feedbackUrl;
    int m_page = 1;
};

#endif
