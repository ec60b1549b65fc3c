/*
 * Shows a statistics page in an embedded web view and feeds it JSON figures by calling a function
 * in the page's own script. A call with the current theme number runs that script at once. Another
 * theme number reloads the page, and the figures wait in m_data until loadFinished hands them
 * over.
 */
#include "ui/bookshelf/widget_personaldata.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "common/dpiadapter.h"

namespace {
// The data as it goes to the log: without the token, should it carry one.
QString loggedData(const QString &data)
{
    // Text that is not a JSON object parses to an empty object, so it is logged as {}. The page
    // still gets the token, because dataScript works from the original text.
    QJsonObject object = QJsonDocument::fromJson(data.toUtf8()).object();
    object.remove(QStringLiteral("token"));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
}

Widget_PersonalData::Widget_PersonalData(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_PersonalData"));
    resize(713, 513);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("statisticsView"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->page()->profile()->clearHttpCache();
    m_view->setZoomFactor(DPIAdapter::instance()->scale());
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &Widget_PersonalData::onLoadFinished);
}

Widget_PersonalData::~Widget_PersonalData() = default;

QString Widget_PersonalData::dataScript(const QString &data)
{
    // Only a JSON object goes into the script, whatever the text held.
    const QJsonObject object = QJsonDocument::fromJson(data.toUtf8()).object();
    return QStringLiteral("getDataFromQt(%1)")
        .arg(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void Widget_PersonalData::loadPersionData(const QString &url, int theme, const QString &data)
{
    // m_theme starts at -1, so the first call with a real theme number takes the loading branch.
    // Theme 2, for example, loads the address with the query theme=2.
    if (theme == m_theme) {
        m_view->page()->runJavaScript(dataScript(data));
    } else {
        QUrl address(url);
        address.setQuery(QStringLiteral("theme=%1").arg(theme));
        m_view->load(address);
    }
    qDebug().noquote() << "PersionData" << loggedData(data);
    m_data = data;
    m_theme = theme;
}

void Widget_PersonalData::onLoadFinished(bool result)
{
    // After a failed load there is no page function to call, so the script is not run.
    if (!result) {
        qDebug() << "loadError";
        return;
    }
    m_view->page()->runJavaScript(dataScript(m_data));
}
