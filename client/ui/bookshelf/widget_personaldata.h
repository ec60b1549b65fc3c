#ifndef WIDGET_PERSONALDATA_H
#define WIDGET_PERSONALDATA_H

#include <QString>
#include <QWidget>

class QWebEngineView;

// The author's writing statistics: the program's own page in the program
// folder, loaded with the theme number as its query and handed the figures
// as one JSON object through its getDataFromQt.
class Widget_PersonalData : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_PersonalData(QWidget *parent = nullptr);
    ~Widget_PersonalData() override;

    // Loads the page again only for another theme; otherwise the page gets
    // the new data at once. Data handed in during a load reaches the page
    // when that load finished.
    void loadPersionData(const QString &url, int theme, const QString &data);
    QWebEngineView *view() const { return m_view; }
    int theme() const { return m_theme; }
    // The call the page gets for data.
    static QString dataScript(const QString &data);

private:
    void onLoadFinished(bool result);

    QWebEngineView *m_view = nullptr;
    int m_theme = -1;
    QString m_data;
};

#endif
